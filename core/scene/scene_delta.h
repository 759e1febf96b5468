// The difference between two versions of a scene text, kept both ways: the
// byte ranges that differ, with what each version holds there. A few hundred
// bytes for an add to any size of scene, so a history can keep every version
// the tool wrote without a copy of the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "textfile/text.h"

namespace core {

using textfile::Text;

struct DeltaHunk {
    uint64_t at = 0;  // where `before` stands in the earlier version
    Text before;      // the earlier version's bytes there
    Text after;       // the later version's bytes in their place
    bool operator==(const DeltaHunk&) const = default;
};

// In the order of the text, never overlapping.
struct SceneDelta {
    std::vector<DeltaHunk> hunks;
    bool operator==(const SceneDelta&) const = default;
};

// A delta that leads from `before` to `after` (and back). It follows lines:
// the equal stretches are found again after each difference, so changes in
// a few places give a few small hunks; for texts that have nothing in common
// it is one hunk of both.
SceneDelta deltaBetween(std::string_view before, std::string_view after);

// The later version from the earlier one, and the earlier from the later;
// nothing when the text does not hold the bytes the delta says it holds.
std::optional<Text> appliedForward(Text before, const SceneDelta& delta);
std::optional<Text> appliedBackward(Text after, const SceneDelta& delta);

// The delta that leads from the later version to the earlier one: what an
// undo of a change kept as a delta records, without comparing two texts.
SceneDelta turnedRound(const SceneDelta& delta);

// As a file: for each hunk a line "@ at before-size after-size", then the
// earlier bytes, CR LF, the later bytes, CR LF. Plain enough to read in a
// text editor; the bytes are the scene's own (GBK).
Text deltaFileText(const SceneDelta& delta);
// One hunk of that file appended: for a change that writes its delta as it goes.
void appendDeltaHunk(Text& file, uint64_t at, std::string_view before, std::string_view after);
// Nothing when the text is not such a file, whole.
std::optional<SceneDelta> deltaFromFileText(std::string_view text);

}  // namespace core
