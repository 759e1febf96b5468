// The scenes the benchmarks work on: the count line near the top, then
// ordinary entries up to the size asked for.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/scene/entry_template.h"
#include "textfile/files.h"
#include "textfile/text.h"

inline textfile::Text benchScene(size_t bytes, int32_t count) {
    textfile::Text s = "SceneName bench\r\nDummeyObjects " + std::to_string(count) + "\r\n";
    s.reserve(bytes + 256);
    for (int i = 0; s.size() < bytes; ++i) {
        s += "\r\n";
        s += core::composeObjectEntry("obj" + std::to_string(i), std::to_string(i % 4096), "12",
                                      std::to_string(-i % 977), "tree.mdl");
    }
    return s;
}

// root/program as the program folder, with a settings file naming root/game
// as the game folder. Plain ASCII temporary paths: their GBK form is the same
// bytes.
inline void useProgramAndGameFolders(const std::filesystem::path& root) {
    std::filesystem::create_directories(root / "program");
    std::string program = (root / "program").string(), game = (root / "game").string() + "\\";
    std::replace(program.begin(), program.end(), '/', '\\');
    std::replace(game.begin(), game.end(), '/', '\\');
    textfile::overrideProgramFolder(program);
    std::ofstream(root / "program" / std::filesystem::path(L"\u914D\u7F6E.cfg"), std::ios::binary) << game;
}

inline void writeBenchScene(const std::filesystem::path& file, size_t bytes, int32_t count) {
    std::filesystem::create_directories(file.parent_path());
    const textfile::Text s = benchScene(bytes, count);
    std::ofstream(file, std::ios::binary).write(s.data(), static_cast<std::streamsize>(s.size()));
}
