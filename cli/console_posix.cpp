#include <cstdio>

#include "cli/console.h"

namespace cli {

namespace {

// Flushed at once, so a failed write shows here and not at exit, unseen.
bool write(std::FILE* stream, std::string_view utf8) {
    return std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size() && std::fflush(stream) == 0;
}

}  // namespace

void ProcessConsole::out(std::string_view utf8) { failed_ = !write(stdout, utf8) || failed_; }

void ProcessConsole::err(std::string_view utf8) { failed_ = !write(stderr, utf8) || failed_; }

}  // namespace cli
