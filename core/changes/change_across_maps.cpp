#include "core/changes/change_across_maps.h"

#include <algorithm>
#include <memory>
#include <numeric>

#include "core/changes/ready_change.h"
#include "core/history/journal.h"
#include "core/scene/object_edit.h"
#include "core/scene/scene_text.h"
#include "core/texts/messages.h"

namespace core {

using namespace textfile;

namespace {

// Writes back the text a map held before this change, while its lock is
// still held, when the file still holds what the change wrote.
bool putBack(ReadyChange& written, const SceneChangeOptions& options) {
    ReadyChange back;
    back.path = written.path;
    back.read = readFileText(back.path);
    if (back.read.outcome != ReadOutcome::read || back.read.cut || back.read.text != written.made.text) return false;
    if (options.history) back.readDigest = digestOf(back.read.text);
    back.made.text = std::move(written.read.text);
    back.made.count = readObjectCount(back.made.text);
    SceneChangeOptions undo = options;
    undo.digest = false;
    undo.keepText = false;
    undo.note = VersionNote{VersionKind::undo, written.made.note ? written.made.note->objects : Text(), 0};
    SceneChangeOutcome out;
    writeReady(back, undo, out, false);
    return out.refusal == ChangeRefusal::none;
}

}  // namespace

AcrossMapsOutcome rewriteSceneFiles(std::vector<MapEdit> edits, SceneChangeOptions options, const AcrossMapsNote& note) {
    AcrossMapsOutcome out;
    out.maps.resize(edits.size());
    std::vector<size_t> order(edits.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&edits](size_t a, size_t b) { return edits[a].path < edits[b].path; });
    // Every map locked and read, then each edited in the order given (an
    // edit may use what an earlier one read), each refusal known, before
    // anything is written.
    std::vector<ReadyChange> ready(edits.size());
    std::vector<bool> read(edits.size(), false);
    for (const size_t k : order) {
        SceneChangeOptions own = options;
        own.onlyIfDigest = edits[k].onlyIfDigest;
        read[k] = lockAndRead(edits[k].path, own, ready[k], out.maps[k]);
        if (!read[k]) out.refused = true;
    }
    for (size_t k = 0; k < edits.size(); ++k)
        if (read[k] && !editRead(edits[k].edit, ready[k], out.maps[k])) out.refused = true;
    if (out.refused || !options.write) return out;
    if (note) {
        const size_t changing = static_cast<size_t>(
            std::count_if(ready.begin(), ready.end(), [](const ReadyChange& r) { return !r.made.unchanged; }));
        for (ReadyChange& r : ready) r.made.note = note(changing);
    }
    std::vector<size_t> written;
    for (const size_t k : order) {
        if (ready[k].made.unchanged) continue;
        writeReady(ready[k], options, out.maps[k], true);
        if (out.maps[k].refusal == ChangeRefusal::none) {
            written.push_back(k);
            continue;
        }
        out.failedAt = k;
        for (const size_t w : written) (putBack(ready[w], options) ? out.putBack : out.notPutBack).push_back(w);
        break;
    }
    return out;
}

AcrossMapsOutcome replaceModels(const std::vector<Text>& paths, const FindQuery& query, const Text& oldModel,
                                const Text& newModel, SceneChangeOptions options,
                                std::vector<std::vector<uint32_t>>* replaced) {
    if (replaced) replaced->assign(paths.size(), {});
    std::vector<MapEdit> edits;
    for (size_t k = 0; k < paths.size(); ++k) {
        std::vector<uint32_t>* lines = replaced ? &(*replaced)[k] : nullptr;
        edits.push_back({paths[k], [&query, &newModel, &options, lines](FileText& current) {
                             if (std::optional<SceneEdit> refused = unchangeable(current)) return *refused;
                             const SceneObjects read = readSceneObjects(current.text);
                             std::vector<uint32_t> found;
                             for (const SceneObject* o : findObjects(current.text, read, query)) found.push_back(o->line);
                             if (lines) *lines = found;
                             if (found.empty()) {
                                 SceneEdit unchanged;
                                 unchanged.unchanged = true;
                                 unchanged.count = read.count;
                                 return unchanged;
                             }
                             ObjectChange change;
                             change.model = newModel;
                             ChangedObjects changed = withObjectsChanged(current.text, read, found, change);
                             return changedText(current, changed, options.digest);
                         },
                         std::nullopt});
    }
    return rewriteSceneFiles(std::move(edits), options, [&oldModel, &newModel](size_t maps) {
        return VersionNote{VersionKind::replace,
                           concatTexts({oldModel, kReplaceModelArrow, newModel,
                                        kReplaceModelMapsOpening, numberToText(static_cast<int32_t>(maps)),
                                        kReplaceModelMapsClosing}),
                           0};
    });
}

SceneEditor linesRemover(std::vector<uint32_t> lines) {
    return [lines = std::move(lines)](FileText& current) { return withLinesRemoved(current, lines, false); };
}

SceneEditor rowsChanger(std::vector<ObjectChangeRow> rows, std::vector<ObjectChangeRow>* made) {
    return [rows = std::move(rows), made](FileText& current) { return withEachOfRowsChanged(current, rows, false, made); };
}

AcrossMapsOutcome copyObjectsBetweenMaps(const Text& fromPath, const std::vector<uint32_t>& lines, const Text& toPath,
                                         const ObjectChange& change, bool move,
                                         std::optional<textfile::Digest> ifDigest, SceneChangeOptions options) {
    // The first map's edit runs first and leaves the copies for the other's.
    auto copies = std::make_shared<std::vector<Text>>();
    auto subject = std::make_shared<Text>();
    MapEdit from{fromPath,
                 [&lines, &change, move, &options, copies, subject](FileText& current) {
                     if (std::optional<SceneEdit> refused = unchangeable(current)) return *refused;
                     CopiedObjects copied = copiesOfObjects(current.text, lines, change);
                     if (copied.refusal != ObjectChangeRefusal::none) return refusedFor({}, copied.refusal, copied.line);
                     *copies = std::move(copied.copies);
                     *subject = subjectOfLines(current.text, lines, 1);
                     if (move) return withLinesRemoved(current, lines, options.digest);
                     SceneEdit unchanged;
                     unchanged.unchanged = true;
                     unchanged.count = readObjectCount(current.text);
                     return unchanged;
                 },
                 ifDigest};
    MapEdit to{toPath,
               [copies, subject](FileText& current) {
                   SceneEdit made = withEntriesAppended(current, *copies);
                   made.note = VersionNote{VersionKind::add, *subject, 0};
                   return made;
               },
               std::nullopt};
    std::vector<MapEdit> edits;
    edits.push_back(std::move(from));
    edits.push_back(std::move(to));
    return rewriteSceneFiles(std::move(edits), options);
}

}  // namespace core
