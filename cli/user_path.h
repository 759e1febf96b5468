// Paths the user typed, in UTF-8: taken from the folder the program was
// started in when relative, by the system's own path rules (a drive or a
// share on Windows, "\" and "/" alike there).
#pragma once

#include <string>
#include <string_view>

namespace cli {

// `given` as seen from `startedIn`: itself when absolute, else joined to it
// (a path from the root keeps the start's drive or share).
std::string pathFromStart(std::string_view startedIn, std::string_view given);

// "." and ".." worked out by the text alone, separators made one each (and
// "\" on Windows).
std::string normalPath(std::string_view path);

}  // namespace cli
