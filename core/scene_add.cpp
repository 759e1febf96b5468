#include "core/scene_add.h"

#include "core/scene_objects.h"

namespace core {

using namespace textfile;

SceneAddOutcome rewriteSceneFile(std::string_view path, const SceneEditor& edit, SceneAddOptions options) {
    SceneAddOutcome out;
    // Held from the read until the new content is in place: two writers never
    // both read the old file and lose one of their changes.
    WriterLock lock;
    // A lock that cannot be had at all (a missing folder, say) leaves the
    // read to say what is wrong.
    if (const FileError e = lockForWriting(path, lock, options.lockWaitMilliseconds); e.step == FileStep::lock) {
        out.refusal = AddRefusal::busy;
        out.error = e;
        return out;
    }
    FileText read = readFileText(path);
    const FileStamp stamp = read.stamp;
    const ReadOutcome readOutcome = read.outcome;
    out.error = read.error;
    SceneEdit made = edit(read);
    releaseText(read.text);
    out.count = made.count;
    out.refusal = made.refusal;
    out.refusedLine = made.refusedLine;
    if (out.refusal != AddRefusal::none) return out;
    out.error = {};
    if (made.text.size() > kMaxFileSize) {
        out.refusal = AddRefusal::tooLarge;
        return out;
    }
    if (!options.write || made.unchanged) return out;

    // A file that was not there has no stamp; one that appears meanwhile makes
    // the rename refuse all the same (the probe sees it).
    const ReplaceResult result = writeWholeFileKeepingBackup(path, made.text, concatTexts({path, kBackupSuffix}),
                                                             readOutcome == ReadOutcome::read ? &stamp : nullptr);
    if (!result.written) {
        out.refusal = result.error.step == FileStep::checkUnchanged && result.error.code == 0
                          ? AddRefusal::changedMeanwhile
                          : AddRefusal::writeFailed;
        out.error = result.error;
        return out;
    }
    out.backedUp = result.backedUp;
    if (options.digest && made.undoable) {
        out.written = digestOf(made.text);
        out.writtenSize = made.text.size();
        out.change = std::move(made.change);
    }
    if (options.keepText) out.text = std::move(made.text);
    return out;
}

SceneAddOutcome addEntriesToSceneFile(std::string_view path, const std::vector<Text>& entries,
                                      SceneAddOptions options) {
    return rewriteSceneFile(
        path,
        [&entries](FileText& current) {
            SceneEdit made;
            // The file as it is now, at the path about to be written: another
            // program's edits since it was shown are kept.
            const std::optional<int32_t> count = readObjectCount(current.text);
            made.count = count;
            made.unchanged = entries.empty();
            if (current.cut) made.refusal = AddRefusal::cut;
            else if (current.text.empty()) made.refusal = AddRefusal::unreadable;
            else if (!count) made.refusal = AddRefusal::noCountLine;
            if (made.refusal != AddRefusal::none || made.unchanged) return made;
            std::optional<AddedScene> added = entries.size() == 1
                                                  ? AddedScene(withEntryAddedAndChange(current.text, *count, entries[0]))
                                                  : withEntriesAddedAndChange(current.text, entries);
            if (!added) {
                made.refusal = AddRefusal::noCountLine;
                return made;
            }
            // At most two copies of a large scene at once: the file read and the new text.
            releaseText(current.text);
            made.text = std::move(added->text);
            made.change = std::move(added->change);
            made.count = readObjectCount(made.text);
            return made;
        },
        options);
}

SceneAddOutcome restoreSceneFromBackup(std::string_view path, SceneAddOptions options) {
    const Text backupPath = concatTexts({path, kBackupSuffix});
    WholeFile backup = readWholeFile(backupPath);
    SceneAddOutcome out;
    if (backup.outcome != ReadOutcome::read) {
        out.refusal = backup.outcome == ReadOutcome::absent ? AddRefusal::noBackup : AddRefusal::backupUnreadable;
        return out;
    }
    return rewriteSceneFile(
        path,
        [&backup](FileText& current) {
            SceneEdit made;
            made.text.assign(backup.bytes.begin(), backup.bytes.end());
            Bytes().swap(backup.bytes);
            made.count = readObjectCount(made.text);
            // A missing or cut file, or an empty backup, cannot be given back exactly.
            made.undoable = current.outcome == ReadOutcome::read && !current.cut && !current.text.empty() &&
                            !made.text.empty();
            if (made.undoable) made.change = changeBetween(current.text, made.text);
            return made;
        },
        options);
}

SceneAddOutcome removeObjectsFromSceneFile(std::string_view path, const std::vector<uint32_t>& lines,
                                           SceneAddOptions options) {
    return rewriteSceneFile(
        path,
        [&lines, &options](FileText& current) {
            SceneEdit made;
            if (current.cut) made.refusal = AddRefusal::cut;
            else if (current.text.empty()) made.refusal = AddRefusal::unreadable;
            if (made.refusal != AddRefusal::none) return made;
            RemovedObjects removed = withObjectsRemoved(current.text, lines);
            if (removed.refusal == RemoveRefusal::notAnObject) {
                made.refusal = AddRefusal::notAnObject;
                made.refusedLine = removed.line;
                return made;
            }
            if (removed.refusal == RemoveRefusal::unusualCountLine) {
                made.refusal = AddRefusal::unusualCountLine;
                return made;
            }
            // The way back keeps what follows the first change: only made for undo.
            if (options.digest) made.change = changeBetween(current.text, removed.text);
            releaseText(current.text);
            made.text = std::move(removed.text);
            made.count = removed.count;
            made.unchanged = lines.empty();
            return made;
        },
        options);
}

}  // namespace core
