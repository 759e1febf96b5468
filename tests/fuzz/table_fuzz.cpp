// The object table reader over any bytes, in each encoding setting: bad
// quoting, bad encodings, huge fields. It never crashes or throws; a table it
// takes gives one well-formed entry per row, and one it refuses gives no
// entries and says why.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cli/object_table.h"
#include "core/scene/scene_text.h"

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const cli::TableEncoding given = size > 0 ? static_cast<cli::TableEncoding>(data[size - 1] % 3)
                                              : cli::TableEncoding::undecided;
    const cli::ObjectTable table = cli::readObjectTable(bytes, given, "t.csv");
    check(table.entries.size() == table.rows.size());
    if (!table.problems.empty()) {
        check(table.entries.empty());
        return 0;
    }
    check(!table.wrongUsage);
    size_t lines = 1;
    for (const char c : bytes) lines += c == '\n';
    // The header takes a line (UTF-16 has its line breaks in two bytes).
    check(table.entries.size() < lines || (size >= 2 && (data[0] == 0xFF || data[0] == 0xFE)));
    for (const auto& entry : table.entries) {
        // An entry never holds a count line of its own or a terminator byte.
        check(entry.find('\0') == std::string::npos && entry.find('\x1A') == std::string::npos);
        check(core::readObjectCount(entry) == std::nullopt);
    }
    return 0;
}
