// The models of all the maps of a game folder, counted by spelling, for the
// letter-case check. Each map is read once and read again only when its file
// has changed since.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "core/checks/scene_checks.h"
#include "core/scene/map_catalogue.h"
#include "textfile/files.h"

namespace core {

class GameModels {
public:
    // The spellings over every map of the folder but `leftOut` (an index, or
    // -1 for none): the caller counts that one from what it has read.
    ModelSpellings spellings(std::string_view folder, int32_t leftOut = -1);

private:
    struct Counted {
        textfile::Text path;
        std::optional<textfile::FileStamp> stamp;
        std::unordered_map<textfile::Text, int64_t> models;
    };
    std::array<Counted, kMapCount> maps_;
};

}  // namespace core
