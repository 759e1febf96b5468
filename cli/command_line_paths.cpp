// Kept apart from the program's own entry: a path object would bring the
// standard library's locales into the program, a sixth of its size.
#include <filesystem>

#include "cli/command_line.h"

namespace cli {

int runCommandLine(const std::vector<std::string>& args, const std::filesystem::path& startedIn, Console& console) {
    const std::u8string folder = startedIn.u8string();
    return runCommandLine(args, std::string(folder.begin(), folder.end()), console);
}

}  // namespace cli
