/*
 * Carries out changes to a scene file along one path: lock, read, edit in memory, record in the
 * history, replace the file. rewriteSceneFile runs lockAndRead, editRead and writeReady in that
 * order over one ReadyChange, which holds the lock, the text read and the text made. The
 * operations on entries, objects, backups and versions supply only an editor, which turns the text
 * read into a SceneEdit with a new text or a refusal. The two previews stand apart: they do the
 * same lookups without the writer lock and write nothing.
 */
#include "core/changes/scene_change.h"

#include "core/changes/ready_change.h"

#include <algorithm>
#include <set>
#include <map>

#include "core/checks/finding_text.h"
#include "core/history/journal.h"
#include "core/history/rebuilding.h"
#include "core/history/recording.h"
#include "core/scene/object_text.h"
#include "core/scene/scene_objects.h"
#include "core/texts/messages.h"

namespace core {

using namespace textfile;

// True means only that the lock is held and the digest, if one was checked, agreed. A missing,
// empty or cut file also passes; it is for the editor to refuse it, since a restore can work
// without the present text.
bool lockAndRead(std::string_view path, const SceneChangeOptions& options, ReadyChange& ready, SceneChangeOutcome& out) {
    ready.path = Text(path);
    // Held from the read until the new content is in place: two writers never
    // both read the old file and lose one of their changes.
    if (const FileError e = lockForWriting(path, ready.lock, options.lockWaitMilliseconds); e.failed()) {
        // A missing folder has nothing to lock and nothing to change: the
        // read says so as for a missing file. Any other failure writes nothing.
        const FileText read = readFileText(path);
        // A failure in the lock step itself means another writer holds it, so it is busy whatever
        // the read says. After a failure in another step, an absent file is reported as unreadable
        // with the read's error, and a file that is there as lockFailed with the lock's error.
        const bool absent = e.step != FileStep::lock && read.outcome == ReadOutcome::absent;
        out.refusal = absent ? ChangeRefusal::unreadable
                      : e.step == FileStep::lock ? ChangeRefusal::busy
                                                 : ChangeRefusal::lockFailed;
        out.error = absent ? read.error : e;
        return false;
    }
    // What a writer that died left of the backup is put right first, so
    // nothing read below (a restore's backup above all) is a version behind.
    // A check that writes nothing leaves it too.
    if (options.write) settleLeftBackup(path, concatTexts({path, kBackupSuffix}));
    ready.read = readFileText(path);
    const FileText& read = ready.read;
    // A failed read is not refused here. Its error waits in `out` to go with the editor's refusal,
    // and editRead clears it when the editor accepts.
    out.error = read.error;
    // A text cut at a terminator byte cannot be compared; every change by
    // line refuses such a file for that reason below, which says more.
    const bool whole = read.outcome == ReadOutcome::read && !read.cut;
    // The history's digest of the text read waits for the write: a map a
    // change across maps only reads is never hashed for it.
    if (whole && options.onlyIfDigest) ready.readDigest = digestOf(read.text);
    // The digest is compared only for a whole text. For others the check is passed over and the
    // editor decides.
    if (options.onlyIfDigest && whole && ready.readDigest != *options.onlyIfDigest) {
        out.refusal = ChangeRefusal::notTheFileSeen;
        out.error = {};
        return false;
    }
    return true;
}

// Runs the editor on the text read and copies its verdict to `out`. The count, the refused line
// and the object's reason are copied before the refusal is looked at, so a refused change can
// still name its line.
bool editRead(const SceneEditor& edit, ReadyChange& ready, SceneChangeOutcome& out) {
    ready.made = edit(ready.read);
    const SceneEdit& made = ready.made;
    out.count = made.count;
    out.refusal = made.refusal;
    out.refusedLine = made.refusedLine;
    out.objectRefusal = made.objectRefusal;
    if (out.refusal != ChangeRefusal::none) return false;
    // The editor accepted, so an error from the read no longer counts: a restore over a missing
    // scene goes on from here without it.
    out.error = {};
    // A text of exactly kMaxFileSize passes. A dry run meets this limit too, since it is checked
    // before anything asks whether to write.
    if (made.text.size() > kMaxFileSize) {
        out.refusal = ChangeRefusal::tooLarge;
        return false;
    }
    return true;
}

// Needs a `ready` that lockAndRead and editRead have both accepted, its lock still held. Without
// `keepRead` the text read is released and the text made may be moved out, so `ready` cannot be
// written or put back a second time.
void writeReady(ReadyChange& ready, const SceneChangeOptions& options, SceneChangeOutcome& out, bool keepRead) {
    const std::string_view path = ready.path;
    FileText& read = ready.read;
    SceneEdit& made = ready.made;
    // An edit marked as not undoable reports no digest, size or change, so the caller gets nothing
    // to build an undo from.
    const bool wantDigest = options.digest && made.undoable;
    // Hashed here only if lockAndRead had no reason to do it. A missing or cut file goes into the
    // history without a digest of the version before.
    if (options.history && !ready.readDigest && read.outcome == ReadOutcome::read && !read.cut)
        ready.readDigest = digestOf(read.text);
    std::optional<Digest> writtenDigest;
    // One digest serves both the history and the undo, so the new text is hashed once.
    if (wantDigest || options.history) writtenDigest = digestOf(made.text);
    // The history knows the version before the file holds it: a kill at any
    // step after this leaves a record of the old version and of the new.
    VersionRecording recorded;
    if (options.history) {
        // The caller's note wins over the editor's, and with neither the note is empty.
        const VersionNote note = options.note ? *options.note : made.note ? *made.note : VersionNote{};
        // The count is tested for presence, not for zero, so a scene with 0 objects keeps its 0.
        // An editor that set none, such as withChangeTakenBack, has it read from the new text.
        recorded = recordVersionBeforeWrite(path, read, ready.readDigest, made.text, *writtenDigest,
                                            made.count ? made.count : readObjectCount(made.text), note,
                                            made.change.hunks);
        // Returning here leaves the scene file untouched: a version the history could not record
        // is not written.
        if (recorded.error.failed()) {
            out.refusal = ChangeRefusal::historyFailed;
            out.error = recorded.error;
            return;
        }
    }
    const FileStamp stamp = read.stamp;
    const ReadOutcome readOutcome = read.outcome;
    if (!keepRead) releaseText(read.text);  // at most two copies of a large scene at once

    // A file that was not there has no stamp; one that appears meanwhile makes
    // the rename refuse all the same (the probe sees it).
    const ReplaceResult result = writeWholeFileKeepingBackup(path, made.text, concatTexts({path, kBackupSuffix}),
                                                             readOutcome == ReadOutcome::read ? &stamp : nullptr);
    if (!result.written) {
        // The history was told of the new version before the write, so it has to hear that this
        // version never reached the file.
        if (options.history) recordVersionNotWritten(path, recorded);
        // Code 0 in the checkUnchanged step means the check worked and found another file than the
        // one read. With a system code the check itself failed, and that counts as a failed write.
        out.refusal = result.error.step == FileStep::checkUnchanged && result.error.code == 0
                          ? ChangeRefusal::changedMeanwhile
                          : ChangeRefusal::writeFailed;
        out.error = result.error;
        return;
    }
    out.backedUp = result.backedUp;
    // Has to come before the moves below: this call and writtenSize both still need made.text,
    // which keepText may hand over to `out`.
    if (options.history) recordVersionWritten(path, recorded.id, made.text, *writtenDigest);
    if (wantDigest) {
        out.written = writtenDigest;
        out.writtenSize = made.text.size();
        out.change = keepRead ? made.change : std::move(made.change);
    }
    if (options.keepText) out.text = keepRead ? made.text : std::move(made.text);
}

// The lock lives in `ready`, so it is held while the editor runs and through the write, and is let
// go on return. Editors may therefore read other files, such as the backup or the history, without
// another writer of this scene coming between.
SceneChangeOutcome rewriteSceneFile(std::string_view path, const SceneEditor& edit, SceneChangeOptions options) {
    SceneChangeOutcome out;
    ReadyChange ready;
    if (!lockAndRead(path, options, ready, out) || !editRead(edit, ready, out)) return out;
    // A dry run kept the text it would write, when asked.
    if (!options.write && options.keepText && !ready.made.unchanged) out.text = std::move(ready.made.text);
    // An unchanged edit returns without a refusal and without a write: the history gets no entry
    // and the backup is not replaced.
    if (!options.write || ready.made.unchanged) return out;
    writeReady(ready, options, out, false);
    return out;
}

namespace {

// The name on an object's "Object" line, found by its line number alone
// (no read of the whole scene for a name in the history).
std::string_view nameAtLine(std::string_view text, uint32_t line) {
    size_t at = 0;
    for (uint32_t n = 1; n < line; ++n) {
        const size_t lf = text.find('\n', at);
        if (lf == std::string_view::npos) return {};
        at = lf + 1;
    }
    // On a last line without a line feed, find gives npos; the length is then larger than what is
    // left, and substr stops at the end of the text.
    std::string_view rest = text.substr(at, text.find('\n', at) - at);
    if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    // "Object lamp_2" gives "lamp_2": six letters and one separator are dropped. The length must
    // exceed 7, so "Object" alone or with a single blank after it gives no name.
    return rest.size() > 7 && rest.substr(0, 6) == "Object" ? rest.substr(7) : std::string_view{};
}

}  // namespace

// The objects a change by line concerns, as the history names them.
Text subjectOfLines(std::string_view text, const std::vector<uint32_t>& lines, uint32_t copies) {
    // The name is looked up only for a single line; for several, the subject is made from their
    // number and the copies.
    return objectsSubject(lines.size(), lines.size() == 1 ? nameAtLine(text, lines[0]) : std::string_view{}, copies);
}

namespace {

// A note set here also outranks one an editor makes, because writeReady looks at the options
// first. It suits the restore, undo and revert, whose editors make none.
SceneChangeOptions withDefaultNote(SceneChangeOptions options, VersionNote note) {
    if (!options.note) options.note = std::move(note);
    return options;
}

}  // namespace

// The entries appended as that many adds in a row would append them.
SceneEdit withEntriesAppended(FileText& current, const std::vector<Text>& entries) {
    SceneEdit made;
    // The file as it is now, at the path about to be written: another
    // program's edits since it was shown are kept.
    const std::optional<int32_t> count = readObjectCount(current.text);
    // Set before the refusals, so a refused add can still report the count the file has.
    made.count = count;
    made.unchanged = entries.empty();
    if (current.cut) made.refusal = ChangeRefusal::cut;
    else if (current.text.empty()) made.refusal = ChangeRefusal::unreadable;
    else if (!count) made.refusal = ChangeRefusal::noCountLine;
    // Refusals are settled before `unchanged` counts: adding no entries to a cut file is refused,
    // while on a good file it is a success that writes nothing.
    if (made.refusal != ChangeRefusal::none || made.unchanged) return made;
    std::optional<AddedScene> added = entries.size() == 1
                                          ? AddedScene(withEntryAddedAndChange(current.text, *count, entries[0]))
                                          : withEntriesAddedAndChange(current.text, entries);
    if (!added) {
        made.refusal = ChangeRefusal::noCountLine;
        return made;
    }
    made.text = std::move(added->text);
    made.change = std::move(added->change);
    // Read back from the new text rather than worked out, so the outcome reports what the file's
    // count line will say.
    made.count = readObjectCount(made.text);
    return made;
}

// A single entry is parsed as a small scene to get its object's name, which stays empty when no
// object is found. Three entries become a batch of 3 with no name.
VersionNote noteOfAdding(const std::vector<Text>& entries) {
    const SceneObjects one = entries.size() == 1 ? readSceneObjects(entries[0]) : SceneObjects{};
    return {entries.size() == 1 ? VersionKind::add : VersionKind::batch,
            objectsSubject(entries.size(), one.objects.empty() ? "" : one.objects[0].name, 1)};
}

SceneChangeOutcome addEntriesToSceneFile(std::string_view path, const std::vector<Text>& entries,
                                         SceneChangeOptions options) {
    if (!options.note) options.note = noteOfAdding(entries);
    return rewriteSceneFile(
        path, [&entries](FileText& current) { return withEntriesAppended(current, entries); }, options);
}

// The present scene may be missing, empty or cut and is still replaced; only a backup that cannot
// be read is refused. Such a restore is marked as not undoable.
SceneChangeOutcome restoreSceneFromBackup(std::string_view path, SceneChangeOptions options) {
    const Text backupPath = concatTexts({path, kBackupSuffix});
    return rewriteSceneFile(
        path,
        [&backupPath](FileText& current) {
            SceneEdit made;
            // Read under the lock: no other writer can turn it over meanwhile.
            WholeFile backup = readWholeFile(backupPath);
            if (backup.outcome != ReadOutcome::read) {
                made.refusal =
                    backup.outcome == ReadOutcome::absent ? ChangeRefusal::noBackup : ChangeRefusal::backupUnreadable;
                return made;
            }
            made.text.assign(backup.bytes.begin(), backup.bytes.end());
            // Swapping with an empty buffer frees the bytes at once. Clearing would keep the
            // memory while the two texts are compared below.
            Bytes().swap(backup.bytes);
            made.count = readObjectCount(made.text);
            // A missing or cut file, or an empty backup, cannot be given back exactly.
            made.undoable = current.outcome == ReadOutcome::read && !current.cut && !current.text.empty() &&
                            !made.text.empty();
            if (made.undoable) made.change = changeBetween(current.text, made.text);
            return made;
        },
        withDefaultNote(options, {VersionKind::restore, ""}));
}

SceneChangeOutcome undoSceneChange(const ChangeRecord& last, SceneChangeOptions options) {
    return rewriteSceneFile(
        last.path, [&last](FileText& current) { return withChangeTakenBack(current, last); },
        withDefaultNote(options, {VersionKind::undo, ""}));
}

// The tests run from cheap to costly: the size, then the digest, then rebuilding the text before.
// A file of another size is refused without being hashed.
SceneEdit withChangeTakenBack(const FileText& current, const ChangeRecord& record) {
    SceneEdit made;
    // Assigned inside the condition below; the last branch is reached only when it holds a text
    // that is not empty.
    std::optional<Text> before;
    if (current.outcome != ReadOutcome::read || current.text.empty())
        made.refusal = ChangeRefusal::unreadable;
    else if (current.cut || current.text.size() != record.writtenSize || digestOf(current.text) != record.written ||
             !(before = textBeforeChange(current.text, record.change)) || before->empty())
        made.refusal = ChangeRefusal::notAsWritten;  // an empty text was never a scene before a change
    else
        made.text = std::move(*before);
    // A change kept as its delta is taken back by the same delta turned
    // round, which the history keeps as it is (a move of every object of a
    // large map differs on every object: no two texts compared).
    if (made.refusal == ChangeRefusal::none && !record.change.hunks.empty())
        if (const std::optional<SceneDelta> delta = deltaFromFileText(record.change.hunks)) {
            // For the undo the file as it stands is the old side, so the size is that of the text
            // being replaced, not of the text given back.
            made.change.oldSize = current.text.size();
            made.change.hunks = deltaFileText(turnedRound(*delta));
        }
    return made;
}

// Cut is reported ahead of unreadable, so a file whose text is empty because of the cut gets the
// more exact reason.
std::optional<SceneEdit> unchangeable(const FileText& current) {
    if (!current.cut && !current.text.empty()) return std::nullopt;
    SceneEdit made;
    made.refusal = current.cut ? ChangeRefusal::cut : ChangeRefusal::unreadable;
    return made;
}

SceneEdit refusedFor(SceneEdit made, ObjectChangeRefusal why, uint32_t line) {
    made.refusal = why == ObjectChangeRefusal::notAnObject ? ChangeRefusal::notAnObject : ChangeRefusal::objectRefused;
    made.objectRefusal = why;
    made.refusedLine = line;
    return made;
}

// The text the objects' changes made, in place of the text read; the way
// back is their delta, which the history keeps as it is.
SceneEdit changedText(FileText& current, ChangedObjects& changed) {
    SceneEdit made;
    made.count = readObjectCount(current.text);
    if (changed.refusal != ObjectChangeRefusal::none) return refusedFor(made, changed.refusal, changed.line);
    // An empty delta means no object differs, and rewriteSceneFile then writes nothing. It has to
    // be asked before the delta is moved out two lines below.
    made.unchanged = changed.delta.empty();
    made.change.oldSize = current.text.size();
    made.change.hunks = std::move(changed.delta);
    made.text = std::move(changed.text);
    return made;
}

// A missing or cut scene is not refused in itself; what counts is that the history knows `id` and
// that its text can be rebuilt. The history is read under the lock, like the scene.
SceneChangeOutcome revertSceneToVersion(std::string_view path, uint64_t id, SceneChangeOptions options) {
    return rewriteSceneFile(
        path,
        [&path, id](FileText& current) {
            SceneEdit made;
            const bool whole = current.outcome == ReadOutcome::read && !current.cut;
            const std::optional<Digest> digest = whole ? std::optional<Digest>(digestOf(current.text)) : std::nullopt;
            const SceneHistory history = readSceneHistory(path, digest);
            if (!versionWithId(history, id)) {
                made.refusal = ChangeRefusal::noSuchVersion;
                return made;
            }
            std::optional<Text> text = rebuiltVersion(path, history, id, {current.text, digest});
            if (!text) {
                made.refusal = ChangeRefusal::versionLost;
                return made;
            }
            made.text = std::move(*text);
            made.count = readObjectCount(made.text);
            // When the file already holds the bytes of that version, their digests agree and
            // nothing is written, so the history gains no entry.
            made.unchanged = digest && *digest == versionWithId(history, id)->digest;
            made.undoable = whole && !current.text.empty();
            if (made.undoable) made.change = changeBetween(current.text, made.text);
            return made;
        },
        withDefaultNote(options, {VersionKind::revert, std::to_string(id), id}));
}

namespace {

WriteBackPreview previewOf(const FileText& now, const std::string_view then) {
    WriteBackPreview out;
    out.difference = objectDifference(now.text, then);
    // A cut text is never called unchanged, because the part that was read could equal the version
    // while the file holds more.
    out.unchanged = !now.cut && now.text == then;
    return out;
}

}  // namespace

// Takes no writer lock, so either file may change before a restore follows. The restore reads both
// again and does not rely on this answer.
WriteBackPreview previewRestore(std::string_view path) {
    WholeFile backup = readWholeFileShared(concatTexts({path, kBackupSuffix}));
    if (backup.outcome != ReadOutcome::read)
        return {backup.outcome == ReadOutcome::absent ? ChangeRefusal::noBackup : ChangeRefusal::backupUnreadable, {}};
    const Text then(backup.bytes.begin(), backup.bytes.end());
    Bytes().swap(backup.bytes);
    return previewOf(readFileText(path), then);
}

// Does the same lookups as revertSceneToVersion and gives the same two refusals, so a version that
// cannot be found or rebuilt is already reported here.
WriteBackPreview previewRevert(std::string_view path, uint64_t id) {
    const FileText now = readFileText(path);
    const bool whole = now.outcome == ReadOutcome::read && !now.cut;
    const std::optional<Digest> digest = whole ? std::optional<Digest>(digestOf(now.text)) : std::nullopt;
    const SceneHistory history = readSceneHistory(path, digest);
    if (!versionWithId(history, id)) return {ChangeRefusal::noSuchVersion, {}};
    const std::optional<Text> then = rebuiltVersion(path, history, id, {now.text, digest});
    if (!then) return {ChangeRefusal::versionLost, {}};
    return previewOf(now, *then);
}

SceneChangeOutcome changeObjectsInSceneFile(std::string_view path, const std::vector<uint32_t>& lines,
                                            const ObjectChange& change, SceneChangeOptions options,
                                            std::vector<TakenChange>* took) {
    return rewriteSceneFile(
        path,
        [&](FileText& current) {
            if (std::optional<SceneEdit> refused = unchangeable(current)) return *refused;
            const SceneObjects read = readSceneObjectsOnLines(current.text, lines);
            ChangedObjects changed = withObjectsChanged(current.text, read, lines, change);
            if (took) {
                took->clear();
                for (size_t k = 0; k < lines.size(); ++k)
                    if (const SceneObject* o = objectOnLine(read, lines[k]))
                        took->push_back({lines[k], static_cast<uint32_t>(k),
                                         changedFields(onlyWhatDiffers(current.text, *o, change))});
            }
            SceneEdit made = changedText(current, changed);
            // The history calls it a move only if `by` is the sole field given, and a turn only if
            // there is nothing besides yaw or turn. An offset together with a yaw is an edit.
            const bool moveOnly = change.by && !change.name && !change.x && !change.y && !change.z && !change.model &&
                                  !change.yaw && !change.turn;
            const bool turnOnly = (change.yaw || change.turn) && !change.name && !change.x && !change.y &&
                                  !change.z && !change.by && !change.model;
            // The name comes from the text read, so a renamed object appears in the history under
            // its old name.
            made.note = {moveOnly ? VersionKind::move : turnOnly ? VersionKind::turn : VersionKind::edit,
                         subjectOfLines(current.text, lines, 1)};
            return made;
        },
        options);
}

SceneEdit withEachOfRowsChanged(FileText& current, const ObjectChangeRows& rows, std::vector<TakenChange>* made) {
    if (std::optional<SceneEdit> refused = unchangeable(current)) return *refused;
    ChangedObjects changed = withEachObjectChanged(current.text, rows);
    std::vector<uint32_t> lines;
    lines.reserve(changed.made.size());
    // The lines are gathered before the rows are moved to the caller, since the note below needs
    // them.
    for (const TakenChange& row : changed.made) lines.push_back(row.line);
    if (made) *made = std::move(changed.made);
    SceneEdit edited = changedText(current, changed);
    edited.note = {VersionKind::edit, subjectOfLines(current.text, lines, 1)};
    return edited;
}

SceneChangeOutcome changeEachObjectInSceneFile(std::string_view path, const ObjectChangeRows& rows,
                                               SceneChangeOptions options, std::vector<TakenChange>* made) {
    return rewriteSceneFile(
        path, [&](FileText& current) { return withEachOfRowsChanged(current, rows, made); }, options);
}

SceneChangeOutcome duplicateObjectsInSceneFile(std::string_view path, const std::vector<uint32_t>& lines,
                                               uint32_t copies, const ObjectChange& change,
                                               SceneChangeOptions options, bool numbered) {
    return rewriteSceneFile(
        path,
        [&](FileText& current) {
            if (std::optional<SceneEdit> refused = unchangeable(current)) return *refused;
            std::vector<Text> entries;
            // The names the file has, and those given to copies so far.
            std::set<std::string, std::less<>> taken;
            // Numbered copies skip every name the map has: then all objects are read.
            const SceneObjects read =
                numbered ? readSceneObjects(current.text) : readSceneObjectsOnLines(current.text, lines);
            if (numbered)
                for (const SceneObject& o : read.objects) taken.emplace(o.name);
            for (const uint32_t line : lines) {
                std::vector<std::string> names;
                if (const SceneObject* o = numbered ? objectOnLine(read, line) : nullptr)
                    names = numberedNames(o->name, copies, taken);
                DuplicatedObject duplicated =
                    copiesOfObject(current.text, read, line, copies, change, numbered ? &names : nullptr);
                // One refused line refuses the whole change. The copies made so far are only in
                // `entries`, so nothing of them reaches the file.
                if (duplicated.refusal != ObjectChangeRefusal::none) return refusedFor({}, duplicated.refusal, line);
                for (Text& copy : duplicated.copies) entries.push_back(std::move(copy));
            }
            SceneEdit made = withEntriesAppended(current, entries);
            made.note = {VersionKind::duplicate, subjectOfLines(current.text, lines, copies)};
            return made;
        },
        options);
}

// `lines` are lines of `source`, not of the scene at `path`, so the refused line and the name in
// the note belong to `source` as well.
SceneChangeOutcome pasteObjectsIntoSceneFile(std::string_view path, std::string_view source,
                                             const std::vector<uint32_t>& lines, const ObjectChange& change,
                                             SceneChangeOptions options, uint32_t copies) {
    return rewriteSceneFile(
        path,
        [&](FileText& current) {
            if (std::optional<SceneEdit> refused = unchangeable(current)) return *refused;
            std::vector<Text> entries;
            // A single copy takes all lines in one call; several copies go line by line, which
            // keeps the copies of one object next to each other.
            if (copies == 1) {
                CopiedObjects copied = copiesOfObjects(source, lines, change);
                if (copied.refusal != ObjectChangeRefusal::none) return refusedFor({}, copied.refusal, copied.line);
                entries = std::move(copied.copies);
            } else {
                for (const uint32_t line : lines) {
                    DuplicatedObject row = copiesOfObject(source, line, copies, change);
                    if (row.refusal != ObjectChangeRefusal::none) return refusedFor({}, row.refusal, line);
                    for (Text& copy : row.copies) entries.push_back(std::move(copy));
                }
            }
            SceneEdit made = withEntriesAppended(current, entries);
            made.note = {VersionKind::paste, subjectOfLines(source, lines, copies)};
            return made;
        },
        options);
}

namespace {

// What the file refuses a removal for, as every change says it.
ChangeRefusal removeRefusal(RemoveRefusal r) {
    switch (r) {
    case RemoveRefusal::notAnObject: return ChangeRefusal::notAnObject;
    case RemoveRefusal::unusualCountLine: return ChangeRefusal::unusualCountLine;
    case RemoveRefusal::countBelowRemoved: return ChangeRefusal::countBelowRemoved;
    case RemoveRefusal::none: break;
    }
    return ChangeRefusal::none;
}

}  // namespace

// An empty list of lines is marked unchanged, but a cut or empty file is refused first.
SceneEdit withLinesRemoved(FileText& current, const std::vector<uint32_t>& lines, bool keepWayBack) {
    SceneEdit made;
    if (current.cut) made.refusal = ChangeRefusal::cut;
    else if (current.text.empty()) made.refusal = ChangeRefusal::unreadable;
    if (made.refusal != ChangeRefusal::none) return made;
    RemovedObjects removed = withObjectsRemoved(current.text, lines);
    if (removed.refusal != RemoveRefusal::none) {
        made.refusal = removeRefusal(removed.refusal);
        made.refusedLine = removed.line;
        return made;
    }
    // The way back keeps what follows the first change: only made for undo.
    if (keepWayBack) made.change = changeBetween(current.text, removed.text);
    made.text = std::move(removed.text);
    made.count = removed.count;
    made.unchanged = lines.empty();
    // Named from the text read, because the objects are no longer in the new one.
    made.note = {VersionKind::remove, subjectOfLines(current.text, lines, 1)};
    return made;
}

SceneChangeOutcome removeObjectsFromSceneFile(std::string_view path, const std::vector<uint32_t>& lines,
                                              SceneChangeOptions options) {
    // The flag that makes writeReady report the digest for an undo also decides whether the way
    // back is worked out, so a removal nobody will undo skips the comparison.
    return rewriteSceneFile(
        path, [&lines, &options](FileText& current) { return withLinesRemoved(current, lines, options.digest); },
        options);
}

namespace {

// Strips blanks and tabs at both ends only; those inside stay. The result points into `text`, so
// the caller copies it.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The findings of those kinds fixed in the text, in the order a reader
// would expect: models first (no line moves), then the objects taken out,
// then the count line.
SceneEdit withFindingsFixed(const FileText& current, const std::vector<FindingKind>& kinds,
                            const ModelSpellings* spellings, std::optional<uint32_t> onlyLine, FixedFindings* fixed) {
    SceneEdit made;
    const SceneObjects read = readSceneObjects(current.text);
    // The pointers lead into `read`, which must stay unaltered while they are used.
    std::map<uint32_t, const SceneObject*> byLine;
    for (const SceneObject& o : read.objects) byLine[o.line] = &o;
    std::map<uint32_t, Text> models;
    std::vector<uint32_t> removed;
    bool count = false;
    FixedFindings found;
    for (const Finding& f : checkScene(current.text, read, spellings)) {
        if (std::find(kinds.begin(), kinds.end(), f.kind) == kinds.end() || (onlyLine && f.line != *onlyLine)) continue;
        const auto object = byLine.find(f.line);
        // Settled before the object lookup is consulted, since a wrong count needs no object on
        // its line.
        if (f.kind == FindingKind::countMismatch) {
            count = true;
            found.countLine = 1;
        } else if (object == byLine.end()) continue;
        else if (f.kind == FindingKind::doubled) {
            removed.push_back(f.line);
            ++found.doubled;
        } else if (f.kind == FindingKind::modelSpacing) {
            // A model can have both findings. If its case came first, the corrected spelling is
            // trimmed; if its spacing came first, the spelling below replaces the trimmed text.
            const auto already = models.find(f.line);
            models[f.line] = Text(trimmed(already == models.end() ? object->second->model : already->second));
            ++found.modelSpacing;
        } else if (f.kind == FindingKind::modelCase) {
            models[f.line] = f.spelling;
            ++found.modelCase;
        }
    }
    // Handed over before the fixes are tried, so after a refusal it tells what was found, not what
    // was written.
    if (fixed) *fixed = found;
    made.count = read.count;
    made.unchanged = found.total() == 0;
    if (made.unchanged) return made;
    Text text = current.text;
    if (!models.empty()) {
        std::vector<ObjectChangeRow> rows;
        for (const auto& [line, model] : models) rows.push_back({line, {.model = model}});
        ChangedObjects changed = withEachObjectChanged(text, rows);
        if (changed.refusal != ObjectChangeRefusal::none) return refusedFor(made, changed.refusal, changed.line);
        text = std::move(changed.text);
    }
    // These line numbers were taken from the text read. They still fit because the model fixes
    // above move no line.
    if (!removed.empty()) {
        RemovedObjects taken = withObjectsRemoved(text, removed);
        if (taken.refusal != RemoveRefusal::none) {
            made.refusal = removeRefusal(taken.refusal);
            made.refusedLine = taken.line;
            return made;
        }
        text = std::move(taken.text);
    }
    if (count) {
        // Looked up in the text as it is now, since the fixes above can shift where the number
        // stands.
        const CountLine line = findCountLine(text);
        if (!line.raisable) {
            made.refusal = ChangeRefusal::unusualCountLine;
            return made;
        }
        // Counted after the removals: with 10 objects read and one doubled taken out, 9 is
        // written. Only the digits are replaced, and the rest of the count line stays.
        const size_t objects = readSceneObjects(text).objects.size();
        text.replace(line.numberAt, line.numberSize, std::to_string(objects));
    }
    made.count = readObjectCount(text);
    made.text = std::move(text);
    made.note = {VersionKind::fix, fixedFindingsText(found)};
    return made;
}

}  // namespace

SceneChangeOutcome fixFindingsInSceneFile(std::string_view path, const std::vector<FindingKind>& kinds,
                                          const ModelSpellings* spellings, SceneChangeOptions options,
                                          std::optional<uint32_t> onlyLine, FixedFindings* fixed) {
    return rewriteSceneFile(
        path,
        [&](FileText& current) {
            if (std::optional<SceneEdit> refused = unchangeable(current)) return *refused;
            SceneEdit made = withFindingsFixed(current, kinds, spellings, onlyLine, fixed);
            // The two texts are compared only when the caller wants an undo and something was
            // fixed.
            if (made.refusal == ChangeRefusal::none && !made.unchanged && options.digest)
                made.change = changeBetween(current.text, made.text);
            return made;
        },
        options);
}

}  // namespace core
