// The one locked replace in its two steps, for the changes of this room
// only: a change made ready under its writer lock (read, checked, edited,
// nothing written), then written (the history first, then the file). A change
// across maps makes every map ready before it writes any.
#pragma once

#include <optional>
#include <string_view>

#include "core/changes/scene_change.h"
#include "textfile/digest.h"
#include "textfile/files.h"

namespace core {

struct ReadyChange {
    Text path;
    textfile::WriterLock lock;  // held until this is dropped
    textfile::FileText read;
    std::optional<textfile::Digest> readDigest;
    SceneEdit made;
};

// Locks, reads, checks and edits; false, with `out` saying why, when refused.
bool makeReady(std::string_view path, const SceneEditor& edit, const SceneChangeOptions& options, ReadyChange& ready,
               SceneChangeOutcome& out);

// Writes what was made ready; `out` says how it went. `keepRead`: the text
// read and the text written stay in `ready` (to put the file back).
void writeReady(ReadyChange& ready, const SceneChangeOptions& options, SceneChangeOutcome& out, bool keepRead);

// What every change of objects refuses before it looks at them.
std::optional<SceneEdit> unchangeable(const textfile::FileText& current);

// The text the objects' changes made, in place of the text read (with the
// way back when `keepWayBack`), or the refusal of the object that would not take it.
SceneEdit changedText(textfile::FileText& current, ChangedObjects& changed, bool keepWayBack);

}  // namespace core
