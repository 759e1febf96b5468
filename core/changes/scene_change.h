// Changing a scene file on disk: one locked read, change and safe replace,
// behind every change either front end makes (add, remove, restore, undo),
// with the same reading, refusals and backup for all.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "core/changes/change_history.h"
#include "core/checks/scene_checks.h"
#include "core/history/journal.h"
#include "core/scene/object_edit.h"
#include "core/scene/scene_delta.h"
#include "core/scene/scene_difference.h"
#include "core/scene/scene_text.h"
#include "textfile/digest.h"
#include "textfile/files.h"

namespace core {

// The backup beside a replaced scene file: its name plus this.
inline constexpr std::string_view kBackupSuffix = ".bak";

enum class ChangeRefusal {
    none,
    cut,               // a 0x00 or 0x1A byte: writing back would lose what follows
    unreadable,        // missing, empty, read-only or held by another program
    noCountLine,       // no DummeyObjects count line (for one of the adds, in a batch)
    tooLarge,          // the result would pass the largest file the tool reads
    busy,              // another writer of this tool kept the file past the wait
    lockFailed,        // the writer lock could not be taken at all (the system said why)
    changedMeanwhile,  // another program wrote the file between the read and the write
    notAsWritten,      // (undo) the file no longer holds what was written
    noBackup,          // (restore) the map has no backup file
    backupUnreadable,  // (restore) its backup file could not be read
    notAnObject,       // (remove) a line that does not start a closed object block
    unusualCountLine,  // (remove) no count line an add would raise
    countBelowRemoved, // (remove) the count line's number is lower than the objects taken out
    notTheFileSeen,    // the file is not the one the lines were read from (its digest differs)
    objectRefused,     // (edit, duplicate) an object cannot take the change: see objectRefusal
    noSuchVersion,     // (revert) the history has no version with that id
    versionLost,       // (revert) the version cannot be rebuilt exactly
    historyFailed,     // the history's record could not be written: nothing was
    writeFailed,       // the file keeps its old content
};

struct SceneChangeOutcome {
    ChangeRefusal refusal = ChangeRefusal::none;
    textfile::FileError error;      // the step that failed and the system's error, where one did
    std::optional<int32_t> count;   // the count line's number after the change (written or not)
    bool backedUp = false;          // the previous content is in the backup file
    // Of the bytes written, when asked for (to undo later), always together
    // with the change that leads back to the text before.
    std::optional<textfile::Digest> written;
    uint64_t writtenSize = 0;
    SceneChange change;
    Text text;  // what was written, when asked for: the file as it now is
    uint32_t refusedLine = 0;  // the line refused, for notAnObject and objectRefused
    ObjectChangeRefusal objectRefusal = ObjectChangeRefusal::none;
};

struct SceneChangeOptions {
    bool write = true;    // false: everything is checked, nothing written
    bool digest = false;  // keep a digest of what is written, for undo
    uint32_t lockWaitMilliseconds = 10000;  // how long another writer may keep the file
    bool keepText = false;  // give back what was written (a dry run: what would be), saving a read of it
    // A change by line is made only to the file the lines were read from:
    // refused (notTheFileSeen) unless the text read under the lock has this digest.
    std::optional<textfile::Digest> onlyIfDigest = std::nullopt;
    // The map's history records the version written (and the file as found,
    // when another program wrote it), before the write; refused when that
    // record cannot be made. Off only to measure what the record costs.
    bool history = true;
    // What the history says of the change; each change has its own default.
    std::optional<VersionNote> note = std::nullopt;
};

// What a change makes of the text read: the new text and the way back, or a
// refusal. It leaves the text read as it is: the history takes the
// difference between the two before the write.
struct SceneEdit {
    ChangeRefusal refusal = ChangeRefusal::none;
    Text text;
    // The way back. A change that knows the bytes it replaced keeps them as
    // its delta (change.hunks), which the history keeps too, without
    // comparing two texts.
    SceneChange change;
    std::optional<int32_t> count;
    bool unchanged = false;  // nothing to write
    bool undoable = true;    // false: the way back cannot be made exact (no digest is given)
    uint32_t refusedLine = 0;
    ObjectChangeRefusal objectRefusal = ObjectChangeRefusal::none;
    std::optional<VersionNote> note;  // the change's own default for the history, worked out from the text read
};
using SceneEditor = std::function<SceneEdit(textfile::FileText& read)>;

// Runs one change of the scene file at `path` while holding its writer lock:
// reads it as it is now, lets `edit` make the new text, and writes that once,
// keeping the previous content under path + ".bak", unless another program
// wrote the file in between.
SceneChangeOutcome rewriteSceneFile(std::string_view path, const SceneEditor& edit, SceneChangeOptions options);

// Adds the entries as that many adds in a row would, in one write. All or
// nothing. No entries: nothing is written.
SceneChangeOutcome addEntriesToSceneFile(std::string_view path, const std::vector<Text>& entries,
                                         SceneChangeOptions options);

// Puts the backup's bytes back (path + ".bak"), through the same locked,
// safe replace: the file replaced becomes the new backup, so a second
// restore takes it back. Also a file that is missing or holds a terminator
// byte is restored (it just cannot be undone exactly then).
SceneChangeOutcome restoreSceneFromBackup(std::string_view path, SceneChangeOptions options);

// Takes a change back: the text before it, written only while the file holds
// exactly what the change wrote (notAsWritten otherwise).
SceneChangeOutcome undoSceneChange(const ChangeRecord& change, SceneChangeOptions options);

// Writes back the bytes of version `id` of the map's history (a revert, or
// with an undo's note an undo after a restart), refused when the history has
// no such version or cannot rebuild it exactly.
SceneChangeOutcome revertSceneToVersion(std::string_view path, uint64_t id, SceneChangeOptions options);

// What writing back the backup, or version `id`, would change, as the file
// is now; a refusal (the one the write would meet) when it cannot be had.
// Reads only: nothing is locked or written.
struct WriteBackPreview {
    ChangeRefusal refusal = ChangeRefusal::none;
    ObjectDifference difference;
    bool unchanged = false;  // the file already holds those bytes
};
WriteBackPreview previewRestore(std::string_view path);
WriteBackPreview previewRevert(std::string_view path, uint64_t id);

// Makes the same change to each object named (each once), in one write with
// the same lock, refusals and backup as an add. `took`: what each object took
// of it (without what it already held), as read under the lock.
SceneChangeOutcome changeObjectsInSceneFile(std::string_view path, const std::vector<uint32_t>& lines,
                                            const ObjectChange& change, SceneChangeOptions options,
                                            std::vector<TakenChange>* took = nullptr);

// Each object's own change (withEachObjectChanged), in one write; nothing is
// written (no backup either) when no object takes any change. `made` tells
// what each took.
SceneChangeOutcome changeEachObjectInSceneFile(std::string_view path, const ObjectChangeRows& rows,
                                               SceneChangeOptions options, std::vector<TakenChange>* made = nullptr);

// Appends `copies` copies of each object's block (the objects in the order
// given, each object's copies together), copy i changed with the change's
// offset and turn taken i times, as that many adds would append entries (the
// count raised by as many), in one write. `numbered`: each copy named after
// its object with a number (lamp_6_1, lamp_6_2, ...), skipping names the
// file already has.
SceneChangeOutcome duplicateObjectsInSceneFile(std::string_view path, const std::vector<uint32_t>& lines,
                                               uint32_t copies, const ObjectChange& change,
                                               SceneChangeOptions options, bool numbered = false);

// Appends the objects whose blocks start on `lines` of `source` (a text
// holding object blocks, such as the clipboard's), each changed by `change`
// (an offset, with exact decimal sums), as that many adds would append
// entries, in one write. With `copies` above one, a row of each object as
// duplicate makes it: copy i changed i times. A refused object is named by
// its line in `source`.
SceneChangeOutcome pasteObjectsIntoSceneFile(std::string_view path, std::string_view source,
                                             const std::vector<uint32_t>& lines, const ObjectChange& change,
                                             SceneChangeOptions options, uint32_t copies = 1);

// Fixes what the checks find now of these kinds (doubled: the later object
// taken out; model spacing: the model trimmed; model case: the spelling used
// more often written; count mismatch: the count line made the number of
// objects), only on `onlyLine` when given, in one write. Nothing found:
// nothing written (unchanged). `fixed` tells what was fixed, kind by kind.
SceneChangeOutcome fixFindingsInSceneFile(std::string_view path, const std::vector<FindingKind>& kinds,
                                          const ModelSpellings* spellings, SceneChangeOptions options,
                                          std::optional<uint32_t> onlyLine = std::nullopt, FixedFindings* fixed = nullptr);

// Takes out the objects whose blocks start on the given lines (each once), in
// one write with the same lock, refusals and backup as an add.
SceneChangeOutcome removeObjectsFromSceneFile(std::string_view path, const std::vector<uint32_t>& lines,
                                              SceneChangeOptions options);

}  // namespace core
