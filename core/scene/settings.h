// The remembered game folder: the raw bytes of one text in the settings file
// beside the executable.
#pragma once

#include <string_view>

#include "textfile/text.h"

namespace core {

// The settings file's name, GBK ("pei zhi .cfg").
inline constexpr std::string_view kSettingsFileName = "\xC5\xE4\xD6\xC3.cfg";

// The program folder, "\", and the settings file's name.
textfile::Text settingsFilePath();

struct LoadedGameFolder {
    textfile::Text folder;  // up to the first zero byte, trailing CR and LF dropped; empty when none
    bool unreadable;        // the file is there but could not be read
};

LoadedGameFolder loadGameFolder();

// Creates or replaces the settings file with exactly the folder's bytes.
bool storeGameFolder(std::string_view folder);

// Every "\"-separated member of the path but the last, each followed by "\".
textfile::Text gameFolderFromPath(std::string_view path);

}  // namespace core
