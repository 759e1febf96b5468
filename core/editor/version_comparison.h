// The objects window's comparison of a version from the map's history with
// the file as the window read it: a row for each difference, as the command
// line's diff says it, and what the plan marks (objects added or changed,
// where removed ones stood and where moved ones came from). Portable: the
// window only shows it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/scene/object_diff.h"
#include "core/scene/scene_objects.h"
#include "textfile/text.h"

namespace core {

struct ComparedRow {
    ObjectDifferenceEntry::Kind kind;
    textfile::Text line, name, what;  // as shown (GBK): "120" or "原 120" for what only the version has
    std::optional<uint32_t> object;   // the object in the file now (added, changed)
    // Where the object stood in the version: one removed, or one that moved.
    std::optional<std::array<double, 3>> was;
};

enum class ComparedMark : uint8_t { none, added, changed };

struct VersionComparison {
    std::vector<ComparedRow> rows;
    std::vector<ComparedMark> marks;  // per object of the file now
    textfile::Text count;             // "物品数：10 → 12", empty when the same
};

VersionComparison compareWithVersion(std::string_view versionText, const SceneObjects& versionRead,
                                     std::string_view nowText, const SceneObjects& nowRead);

}  // namespace core
