// How two versions of a scene differ object by object, for `diff` and the
// 3-way merge. The tool never reorders objects, so the versions' objects
// align by their order and bytes: a longest common run of whole blocks
// (found by blocks that stand once on each side, then exactly in what is
// left between them), then, in each stretch that does not align, by name in
// order; what is left in a stretch pairs one to one where both sides left
// as many (an object renamed), and is otherwise added or removed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/scene/scene_objects.h"
#include "textfile/text.h"

namespace core {

struct ObjectAlignment {
    // Per object of the old text: its object in the new one (the same bytes
    // or changed), or none (removed). Pairs keep the order of both texts.
    std::vector<std::optional<uint32_t>> newOfOld;
    std::vector<std::optional<uint32_t>> oldOfNew;  // none: added
    std::vector<bool> sameBytes;                    // per old object
};
ObjectAlignment alignObjects(std::string_view oldText, const SceneObjects& oldRead, std::string_view newText,
                             const SceneObjects& newRead);

// What changed in an object found on both sides.
struct ObjectFieldChanges {
    std::optional<std::array<textfile::Text, 3>> moved;  // ΔX ΔY ΔZ, exact decimal differences
    std::optional<std::array<textfile::Text, 2>> turned; // the yaw before and after, as lists show it
    std::optional<std::array<textfile::Text, 2>> renamed, model;
    bool otherLines = false;                             // a line of the block besides these
};
ObjectFieldChanges fieldChanges(std::string_view oldText, const SceneObject& was, std::string_view newText,
                                const SceneObject& is);

// One difference: an object added, removed, or changed (with its fields);
// or text outside objects (old and new lines where it begins).
struct ObjectDifferenceEntry {
    enum class Kind { added, removed, changed, outside } kind;
    textfile::Text name;  // the new name, or the old one of an object removed
    uint32_t oldLine = 0, newLine = 0;  // 0 where there is none
    ObjectFieldChanges fields;
};
struct SceneObjectDiff {
    std::vector<ObjectDifferenceEntry> entries;  // in the order of the files
    std::optional<int32_t> oldCount, newCount;
    bool same() const { return entries.empty() && oldCount == newCount; }
};
SceneObjectDiff diffSceneObjects(std::string_view oldText, std::string_view newText);
// The same, of texts already read.
SceneObjectDiff diffSceneObjects(std::string_view oldText, const SceneObjects& oldRead, std::string_view newText,
                                 const SceneObjects& newRead);

// The text a block keeps between its objects (the "gaps"): before the first
// object (with the count line), between each two, after the last.
std::vector<std::string_view> textBetweenObjects(std::string_view text, const SceneObjects& read);

// The block's lines (without their line breaks).
std::vector<std::string_view> blockLines(std::string_view block);

// The text with the count line's number left out, for comparing what else
// the text outside objects holds.
textfile::Text withoutCountNumber(std::string_view text);

}  // namespace core
