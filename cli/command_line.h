// The command-line front end: parses, calls the core's operations, prints.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cli/console.h"

namespace cli {

// Exit statuses.
inline constexpr int kDone = 0;
inline constexpr int kRefused = 1;     // a file or a table row; nothing written
inline constexpr int kWrongUsage = 2;  // including a bad argument value; nothing written
inline constexpr int kFailed = 3;      // an internal error, or the output could not be written

// args: UTF-8, without the program's name. Relative paths among them are
// taken from startedIn (UTF-8). The settings file is read beside the
// program, never written. Never throws.
int runCommandLine(const std::vector<std::string>& args, const std::string& startedIn, Console& console);
// What a usage error says: why, then the command's usage lines (every
// command's forms when none is given), then where the whole usage is.
std::string usageErrorText(const std::string& why, std::string_view command = {});
// The same from a folder kept as a path (the tests' and benchmarks' way).
int runCommandLine(const std::vector<std::string>& args, const std::filesystem::path& startedIn, Console& console);

}  // namespace cli
