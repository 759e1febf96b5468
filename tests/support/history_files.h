// What a map's history folder may hold: its journal, its limit and the file
// of each version the journal names, nothing else (a refused write's or a
// stopped prune's leftovers are gone after the next change).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/history/journal.h"
#include "support/temp_folder.h"

namespace testsupport {

inline void expectOnlyNamedFiles(const fs::path& file, const textfile::Text& path) {
    const core::SceneHistory history = core::readSceneHistory(path, textfile::digestOf(readRaw(file)));
    const auto named = [&history](const std::string& name) {
        if (name == "versions.txt" || name == "keep-days.txt") return true;
        for (const core::SceneVersion& v : history.versions) {
            std::string id = std::to_string(v.id);
            id.insert(0, id.size() < 6 ? 6 - id.size() : 0, '0');
            if (name == id + (v.whole ? ".des" : ".diff")) return true;
        }
        return false;
    };
    fs::path folder = file;
    folder += ".history";
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        EXPECT_TRUE(named(e.path().filename().string())) << "a file nothing names: " << e.path().filename();
}

}  // namespace testsupport
