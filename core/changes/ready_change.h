// The one locked replace in its two steps, for the changes of this room
// only: a change made ready under its writer lock (read, checked, edited,
// nothing written), then written (the history first, then the file). A change
// across maps makes every map ready before it writes any.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>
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

// Locks and reads (and checks the digest asked for); false, with `out`
// saying why, when refused.
bool lockAndRead(std::string_view path, const SceneChangeOptions& options, ReadyChange& ready, SceneChangeOutcome& out);
// Makes the change of what was read; false, with `out` saying why, when refused.
bool editRead(const SceneEditor& edit, ReadyChange& ready, SceneChangeOutcome& out);

// Writes what was made ready; `out` says how it went. `keepRead`: the text
// read and the text written stay in `ready` (to put the file back).
void writeReady(ReadyChange& ready, const SceneChangeOptions& options, SceneChangeOutcome& out, bool keepRead);

// What every change of objects refuses before it looks at them.
std::optional<SceneEdit> unchangeable(const textfile::FileText& current);

// The entries appended as that many adds in a row would append them.
SceneEdit withEntriesAppended(textfile::FileText& current, const std::vector<Text>& entries);

// The text before `record`'s change, while the file holds exactly what it
// wrote (notAsWritten otherwise), as an undo takes it back.
SceneEdit withChangeTakenBack(const textfile::FileText& current, const ChangeRecord& record);

// What the history says of entries added: "添加 lamp_2", or a batch of N.
VersionNote noteOfAdding(const std::vector<Text>& entries);

// The objects whose blocks start on the lines taken out (with the way back
// when `keepWayBack`), as remove takes them.
SceneEdit withLinesRemoved(textfile::FileText& current, const std::vector<uint32_t>& lines, bool keepWayBack);

// Each row's own change (withEachObjectChanged), named for the history;
// `made` tells what each took.
SceneEdit withEachOfRowsChanged(textfile::FileText& current, const ObjectChangeRows& rows,
                                std::vector<TakenChange>* made);

// An object that cannot take the change, said with its line.
SceneEdit refusedFor(SceneEdit made, ObjectChangeRefusal why, uint32_t line);

// The objects a change by line concerns, as the history names them.
Text subjectOfLines(std::string_view text, const std::vector<uint32_t>& lines, uint32_t copies);

// The text the objects' changes made, in place of the text read, with their
// delta as the way back, or the refusal of the object that would not take it.
SceneEdit changedText(textfile::FileText& current, ChangedObjects& changed);

}  // namespace core
