// Objects on the clipboard, as text: their blocks exactly as a scene file
// holds them, one after another. What is pasted is read by the reader's
// rules, so text from a text editor or a teammate pastes too when it holds
// whole object blocks.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "core/editor/plan_view.h"
#include "core/scene/scene_objects.h"
#include "textfile/text.h"

namespace core {

// The blocks of the objects (indexes into `read`), in the file's order,
// each followed by "\r\n".
textfile::Text copiedObjectsText(std::string_view text, const SceneObjects& read, const std::set<uint32_t>& objects);

// What a text holds to paste.
struct ObjectsToPaste {
    std::vector<uint32_t> lines;  // where each object's block starts in the text
    // The middle of the objects' positions (of the bounds on each axis);
    // none when no object has a position.
    std::optional<std::array<double, 3>> middle;
};
ObjectsToPaste objectsToPaste(std::string_view text);

// The offset, in whole units, that brings the objects' middle on the plan's
// two axes onto `target` (a point of the plan, in the world's units); the
// third axis is kept. Whole units keep each object's own decimals exact.
std::array<textfile::Text, 3> pasteOffset(const std::array<double, 3>& middle, int rightAxis, int upAxis,
                                          PlanPoint target);

}  // namespace core
