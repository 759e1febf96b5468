#include <cstdio>

#include "cli/console.h"

namespace cli {

void ProcessConsole::out(std::string_view utf8) { std::fwrite(utf8.data(), 1, utf8.size(), stdout); }

void ProcessConsole::err(std::string_view utf8) { std::fwrite(utf8.data(), 1, utf8.size(), stderr); }

}  // namespace cli
