// The object table reader over any bytes: bad quoting, bad encodings, huge
// fields. It never crashes or throws; a table it takes gives one well-formed
// entry per row, and one it refuses gives no entries and says why.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cli/object_table.h"
#include "core/scene_text.h"

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const cli::ObjectTable table = cli::readObjectTable(bytes);
    if (!table.problem.empty()) {
        check(table.entries.empty());
        return 0;
    }
    size_t lines = 1;
    for (const char c : bytes) lines += c == '\n';
    check(table.entries.size() < lines);  // the header takes a line
    for (const auto& entry : table.entries) {
        // An entry never holds a count line of its own or a terminator byte.
        check(entry.find('\0') == std::string::npos && entry.find('\x1A') == std::string::npos);
        check(core::readObjectCount(entry) == std::nullopt);
    }
    return 0;
}
