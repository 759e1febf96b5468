// How a difference between two versions of a scene is said, the same in the
// command line's diff and the window's comparison (GBK).
#pragma once

#include "core/scene/object_diff.h"
#include "textfile/text.h"

namespace core {

// What changed, after the object's name: "添加", "删除", or the fields
// changed, "移动 ΔX 2 ΔY 0 ΔZ -1；转向 0.0 → 90.0"; for text outside
// objects, that it changed.
textfile::Text differenceText(const ObjectDifferenceEntry& entry);

// Where it is: "第 120 行" in the new text, or "原第 120 行" for what only
// the old one has.
textfile::Text differenceLineText(const ObjectDifferenceEntry& entry);

// The count line's change, "物品数：10 → 12"; empty when it did not change.
textfile::Text countChangeText(const SceneObjectDiff& diff);

}  // namespace core
