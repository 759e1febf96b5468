#include "core/history/recording.h"

#include <algorithm>

#include "core/history/history_time.h"
#include "core/history/journal_format.h"
#include "core/history/pruning.h"
#include "core/history/version_text.h"
#include "core/scene/scene_objects.h"
#include "core/texts/messages.h"
#include "textfile/files.h"

namespace core {

using namespace textfile;

VersionRecording recordVersionBeforeWrite(std::string_view scenePath, const FileText& read,
                                          const std::optional<Digest>& readDigest, std::string_view newText,
                                          const Digest& newDigest, std::optional<int32_t> newCount,
                                          const VersionNote& note, std::string_view delta) {
    VersionRecording out;
    const Text folder = historyFolderOf(scenePath);
    if (!makeFolder(folder)) {
        out.error = {FileStep::appendRecord, 3};  // the path was not found
        return out;
    }
    // A file cut at a terminator byte is still kept whole, by its bytes: a
    // revert or a restore over it must not leave it nowhere.
    std::optional<Digest> fileDigest = readDigest;
    uint64_t fileSize = read.text.size();
    if (!fileDigest && read.outcome == ReadOutcome::read && read.cut) {
        WholeFile whole = readWholeFileShared(scenePath);
        if (whole.outcome != ReadOutcome::read) {
            out.error = {FileStep::read, 0};
            return out;
        }
        fileDigest = digestOf(std::string_view(reinterpret_cast<const char*>(whole.bytes.data()), whole.bytes.size()));
        fileSize = whole.bytes.size();
    }
    const Text journal = inFolder(scenePath, kJournalName);
    SceneHistory history = readSceneHistory(scenePath, fileDigest);
    // A journal that cannot be read is no empty history: numbering from 1
    // again would write over the versions it names.
    const std::optional<std::vector<Text>> names = filesInFolder(folder);
    if (!history.readable || !names) {
        out.error = {FileStep::read, 0};
        return out;
    }
    // Ids never take the number of a file already in the folder, named or not.
    for (const Text& name : *names)
        if (const std::optional<VersionFile> f = versionFileNamed(name)) history.nextId = std::max(history.nextId, f->id + 1);
    // A last record torn by a kill must not run into this one.
    Text lead;
    {
        const Text before = readText(journal);
        if (!before.empty() && before.back() != '\n') lead = "\r\n";
    }
    const Text time = journalTime(historyNow());
    uint64_t from = 0;
    const bool known = !history.versions.empty() && fileDigest && history.versions.back().digest == *fileDigest;
    if (known) {
        from = history.versions.back().id;
    } else if (fileDigest) {
        // Another program's version (or the file before the first change):
        // kept whole before it is written over.
        SceneVersion found;
        found.id = history.nextId++;
        found.time = time;
        found.kind = VersionKind::found;
        found.objects = Text(history.versions.empty() ? kFirstFoundWhat : kOutsideFoundWhat);
        found.count = readObjectCount(read.text);
        found.size = fileSize;
        found.digest = *fileDigest;
        found.whole = true;
        if ((out.error = keepCopyOf(scenePath, versionPath(scenePath, found.id, true))).failed()) return out;
        out.foundId = found.id;
        if ((out.error = appendAndFlush(journal, concatTexts({lead, versionLine(found)}))).failed()) return out;
        lead.clear();
        from = found.id;
    }
    SceneVersion made;
    made.id = history.nextId++;
    made.time = time;
    made.kind = note.kind;
    made.objects = note.objects;
    made.to = note.to;
    made.change = note.change;
    made.changeMaps = note.changeMaps;
    if ((note.kind == VersionKind::undo || note.kind == VersionKind::revert) && !made.to) {
        // The version whose bytes go back: for an undo the one before the
        // change it takes back, else the newest the history holds with them.
        const SceneVersion* undone = known ? standsFor(history, &history.versions.back()) : nullptr;
        const SceneVersion* before = undone ? versionWithId(history, undone->from) : nullptr;
        if (note.kind == VersionKind::undo && before && before->digest == newDigest) {
            made.to = before->id;
            if (made.objects.empty()) made.objects = versionWhat(*undone);
        }
        for (auto it = history.versions.rbegin(); it != history.versions.rend() && !made.to; ++it)
            if (it->digest == newDigest) made.to = it->id;
    }
    made.count = newCount;
    made.size = newText.size();
    made.digest = newDigest;
    made.from = from;
    // Without a version to start from (the file was missing), or from one
    // whose bytes are not the text read (cut at a terminator byte), the new
    // one is kept whole.
    made.whole = from == 0 || read.cut;
    const Text worked = made.whole || !delta.empty() ? Text() : deltaFileText(deltaBetween(read.text, newText));
    const std::string_view stored = made.whole ? newText : delta.empty() ? std::string_view(worked) : delta;
    if ((out.error = appendAndFlush(versionPath(scenePath, made.id, made.whole), stored)).failed()) return out;
    if ((out.error = appendAndFlush(journal, concatTexts({lead, versionLine(made)}))).failed()) return out;
    out.id = made.id;
    return out;
}

void recordVersionWritten(std::string_view scenePath, uint64_t id, std::string_view newText, const Digest& newDigest) {
    if (appendAndFlush(inFolder(scenePath, kJournalName), doneLine(id)).failed()) return;
    const SceneHistory history = pruneOldVersions(scenePath, newText, newDigest);
    if (history.readable) removeUnnamedFiles(scenePath, history);
}

void recordVersionNotWritten(std::string_view scenePath, const VersionRecording& recorded) {
    if (!recorded.foundId) return;
    const Text path = versionPath(scenePath, recorded.foundId, true);
    WholeFile found = readWholeFileShared(path);
    // Replaced by its own bytes, a file of its own: no longer the scene file.
    if (found.outcome == ReadOutcome::read &&
        writeWholeFileKeepingBackup(path, Text(found.bytes.begin(), found.bytes.end()), {}).written)
        return;
    const Text journal = inFolder(scenePath, kJournalName);
    Text kept;
    for (const TextList& record : journalRecords(readText(journal))) {
        const std::optional<SceneVersion> v = versionOf(record);
        if (v && v->id >= recorded.foundId) continue;
        kept += journalLine(record);
    }
    if (writeWholeFileKeepingBackup(journal, kept, {}).written) removeFileAt(path);
}

}  // namespace core
