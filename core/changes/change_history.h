// What the editor remembers of each add made in this run, to take it back:
// where it wrote, a digest of exactly what it wrote, and the few bytes that
// lead back to the text before it. Never a copy of the file.
#pragma once

#include <cstdint>
#include <vector>

#include "core/scene/scene_text.h"
#include "textfile/digest.h"

namespace core {

// What a change that can be taken back was.
enum class ChangeKind { add, restore, remove, edit, move, turn, duplicate, revert, fix, paste, cut, acrossMaps };

struct ChangeRecord {
    Text path;                  // the scene file the add wrote, as the editor named it
    Text mapId;                 // its map, for the backup's name
    ChangeKind kind = ChangeKind::add;
    Text what;                  // what the undo menu names: the map and the object
    textfile::Digest written;   // of the whole content written
    uint64_t writtenSize = 0;
    SceneChange change;
    // A part of a change across maps: the change's id, which every part
    // shares; they are taken back together, as one step.
    Text group = {};
    // The file was seen holding other bytes than these since (the window read
    // it again): the undo is greyed and says why, before it is tried.
    bool seenChangedSince = false;
};

// Newest last.
using ChangeHistory = std::vector<ChangeRecord>;

}  // namespace core
