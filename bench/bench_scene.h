// The scenes the benchmarks work on: the count line near the top, then
// ordinary entries up to the size asked for.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/entry_template.h"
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

inline void writeBenchScene(const std::filesystem::path& file, size_t bytes, int32_t count) {
    std::filesystem::create_directories(file.parent_path());
    const textfile::Text s = benchScene(bytes, count);
    std::ofstream(file, std::ios::binary).write(s.data(), static_cast<std::streamsize>(s.size()));
}
