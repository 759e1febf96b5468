// A 3-way merge of scene files by objects, as git's merge driver calls it:
// each side's changes from the common version are found by aligning objects
// (object_diff) and applied together. Every byte neither side changed is the
// common version's; the count line is the common count plus both sides'
// changes to it. Where the sides changed the same thing two ways, our
// version is kept (the file stays a scene the game loads) and the conflict
// is reported.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "textfile/text.h"

namespace core {

struct MergeConflict {
    textfile::Text name;   // the object's (ours, else the common one's); empty outside objects
    uint32_t line = 0;     // where it stands in the result (where it would stand, when removed)
    enum class Field { name, position, model, turn, line, block, removed, head, tail } field;
    textfile::Text what;   // for a line: its label
    textfile::Text base, ours, theirs;  // the three values (for a removal, empty on that side)
};

struct SceneMerge {
    textfile::Text text;
    std::vector<MergeConflict> conflicts;
};

// The texts are scenes with a count line and no 0x00 or 0x1A (the caller
// refuses others).
SceneMerge mergeScenes(std::string_view base, std::string_view ours, std::string_view theirs);

}  // namespace core
