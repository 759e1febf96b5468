/*
 * Makes edits of several scene files into one change that goes through on all of them or is put
 * back. rewriteSceneFiles is the core: it locks and reads every map, runs the edits in memory, and
 * writes only when none was refused. The other functions build the edits and the history notes and
 * pass them to it. Versions written together carry one change id and the number of maps changed;
 * mapsOfChange and revertChangeAcrossMaps use that id to find the change again.
 */
#include "core/changes/change_across_maps.h"

#include <algorithm>
#include <memory>
#include <numeric>

#include "core/changes/ready_change.h"
#include "core/history/journal.h"
#include "core/history/rebuilding.h"
#include "core/history/version_text.h"
#include "core/scene/object_edit.h"
#include "core/scene/scene_text.h"
#include "core/texts/messages.h"

namespace core {

using namespace textfile;

namespace {

// Writes back the text a map held before this change, while its lock is
// still held, when the file still holds what the change wrote.
bool putBack(ReadyChange& written, const SceneChangeOptions& options) {
    // The file is read afresh and compared with what the change wrote; if anything differs, it is
    // left as it is and false is returned. The old text is moved out of written, so this can be
    // called only once for each map.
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
    // The undo names the same objects as the change did, but its note is built new, without the
    // change id or the number of maps.
    undo.note = VersionNote{VersionKind::undo, written.made.note ? written.made.note->objects : Text(), 0};
    SceneChangeOutcome out;
    writeReady(back, undo, out, false);
    return out.refusal == ChangeRefusal::none;
}

// Used when the caller of rewriteSceneFiles gives no note function. The number of maps is added
// only when there are several and the note already has text.
VersionNote partOfMaps(VersionNote note, size_t maps) {
    if (maps > 1 && !note.objects.empty())
        note.objects = concatTexts({note.objects, kAcrossMapsOpening, numberToText(static_cast<int32_t>(maps)),
                                    kReplaceModelMapsClosing});
    return note;
}

// "sn03" of "…\sn03\sn03.des": the file's name without its extension.
std::string_view mapIdOfPath(std::string_view path) {
    // Both separators are looked for on every system, and the dot only after the last of them, so
    // a dot in a folder's name is never taken for the extension. The result points into path,
    // which has to outlive it.
    const size_t slash = path.find_last_of("\\/");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

}  // namespace

// Maps are handled in two orders: sorted by path for locking and writing, and as given for
// editing. Results are always stored under the caller's index. A refusal found before writing sets
// refused and leaves every file untouched; a write that fails sets failedAt instead, and the maps
// already written are put back.
AcrossMapsOutcome rewriteSceneFiles(std::vector<MapEdit> edits, SceneChangeOptions options, const AcrossMapsNote& note) {
    AcrossMapsOutcome out;
    out.maps.resize(edits.size());
    std::vector<size_t> order(edits.size());
    std::iota(order.begin(), order.end(), 0);
    // Two runs over the same maps ask for the locks in the same sequence, however each was given
    // them. For sn05 then sn03, order becomes 1, 0.
    std::sort(order.begin(), order.end(), [&edits](size_t a, size_t b) { return edits[a].path < edits[b].path; });
    // Every map locked and read, then each edited in the order given (an
    // edit may use what an earlier one read), each refusal known, before
    // anything is written.
    std::vector<ReadyChange> ready(edits.size());
    std::vector<bool> read(edits.size(), false);
    for (const size_t k : order) {
        // Each map has its own expected digest, so the shared options are copied before it is set.
        SceneChangeOptions own = options;
        own.onlyIfDigest = edits[k].onlyIfDigest;
        // A map that could not be locked or read does not end the loop: the others are still
        // tried, so the caller gets all the refusals at once.
        read[k] = lockAndRead(edits[k].path, own, ready[k], out.maps[k]);
        if (!read[k]) out.refused = true;
    }
    for (size_t k = 0; k < edits.size(); ++k)
        if (read[k] && !editRead(edits[k].edit, ready[k], out.maps[k])) out.refused = true;
    // A dry run ends here, with every map's outcome filled in and no change id.
    if (out.refused || !options.write) return out;
    // Maps whose edit changed nothing do not count: three maps with one unchanged give 2, and that
    // is the number the history records.
    const size_t changing = static_cast<size_t>(
        std::count_if(ready.begin(), ready.end(), [](const ReadyChange& r) { return !r.made.unchanged; }));
    if (options.history) out.changeId = newChangeId();
    std::vector<size_t> written;
    for (const size_t k : order) {
        if (ready[k].made.unchanged) continue;
        SceneChangeOptions own = options;
        // A note in the options wins over the one the edit made; with neither, an empty note is
        // used.
        const VersionNote mapNote = options.note ? *options.note : ready[k].made.note.value_or(VersionNote{});
        // k is the map's place in the caller's list, not in path order; copyObjectsBetweenMaps
        // relies on this to tell source from target.
        own.note = note ? note(changing, k, mapNote) : partOfMaps(mapNote, changing);
        own.note->change = out.changeId;
        own.note->changeMaps = static_cast<uint32_t>(changing);
        // Kept with the change because putBack reads the objects' text from it if a later map
        // fails.
        ready[k].made.note = own.note;
        writeReady(ready[k], own, out.maps[k], true);
        if (out.maps[k].refusal == ChangeRefusal::none) {
            written.push_back(k);
            continue;
        }
        out.failedAt = k;
        // Maps already written go into putBack or notPutBack, according to whether their old text
        // could be restored. Those after the failed one were never touched.
        for (const size_t w : written) (putBack(ready[w], options) ? out.putBack : out.notPutBack).push_back(w);
        break;
    }
    return out;
}

AcrossMapsOutcome replaceModels(const std::vector<Text>& paths, const FindQuery& query, const Text& oldModel,
                                const Text& newModel, SceneChangeOptions options,
                                std::vector<std::vector<uint32_t>>* replaced) {
    // Sized once before the edits are built, because each edit keeps a pointer to its own element
    // and a later resize would leave it dangling.
    if (replaced) replaced->assign(paths.size(), {});
    std::vector<MapEdit> edits;
    for (size_t k = 0; k < paths.size(); ++k) {
        std::vector<uint32_t>* lines = replaced ? &(*replaced)[k] : nullptr;
        // The query and the model are captured by reference, which holds because the edits run
        // before this function returns.
        edits.push_back({paths[k], [&query, &newModel, lines](FileText& current) {
                             if (std::optional<SceneEdit> refused = unchangeable(current)) return *refused;
                             const SceneObjects read = readSceneObjects(current.text);
                             std::vector<uint32_t> found;
                             for (const SceneObject* o : findObjects(current.text, read, query)) found.push_back(o->line);
                             if (lines) *lines = found;
                             // Reporting the map as unchanged keeps it from being written and from
                             // getting a version, while its object count still reaches the caller.
                             if (found.empty()) {
                                 SceneEdit unchanged;
                                 unchanged.unchanged = true;
                                 unchanged.count = read.count;
                                 return unchanged;
                             }
                             ObjectChange change;
                             change.model = newModel;
                             ChangedObjects changed = withObjectsChanged(current.text, read, found, change);
                             return changedText(current, changed);
                         },
                         std::nullopt});
    }
    // Every map gets the same note, naming both models and the number of maps that really change,
    // so the place in the list and the map's own note are ignored.
    return rewriteSceneFiles(std::move(edits), options, [&oldModel, &newModel](size_t maps, size_t, const VersionNote&) {
        return VersionNote{VersionKind::replace,
                           concatTexts({oldModel, kReplaceModelArrow, newModel,
                                        kReplaceModelMapsOpening, numberToText(static_cast<int32_t>(maps)),
                                        kReplaceModelMapsClosing}),
                           0};
    });
}

// The entries are moved into the editor, which can therefore outlive the caller's list. The note
// is made here from the same entries that were appended.
SceneEditor entriesAppender(std::vector<Text> entries) {
    return [entries = std::move(entries)](FileText& current) {
        SceneEdit made = withEntriesAppended(current, entries);
        made.note = noteOfAdding(entries);
        return made;
    };
}

SceneEditor linesRemover(std::vector<uint32_t> lines, bool keepWayBack) {
    return [lines = std::move(lines), keepWayBack](FileText& current) {
        return withLinesRemoved(current, lines, keepWayBack);
    };
}

// The rows belong to the editor, but made is the caller's and must still exist when the editor
// runs.
SceneEditor rowsChanger(ObjectChangeRows rows, std::vector<TakenChange>* made) {
    return [rows = std::move(rows), made](FileText& current) { return withEachOfRowsChanged(current, rows, made); };
}

// Converts the rows to the kept form first, so that both overloads share one editor.
SceneEditor rowsChanger(std::vector<ObjectChangeRow> rows, std::vector<TakenChange>* made) {
    return rowsChanger(rowsKept(std::move(rows)), made);
}

// Two edits are built, source first and target second, joined by shared storage: the first fills
// copies and subject, the second reads them. This works because rewriteSceneFiles edits in the
// order given, even where path order locks the target first. If the source is refused, the
// target's edit may still run with no copies, but nothing is written.
AcrossMapsOutcome copyObjectsBetweenMaps(const Text& fromPath, const std::vector<uint32_t>& lines, const Text& toPath,
                                         const ObjectChange& change, bool move,
                                         std::optional<textfile::Digest> ifDigest, SceneChangeOptions options) {
    // The first map's edit runs first and leaves the copies for the other's.
    auto copies = std::make_shared<std::vector<Text>>();
    auto subject = std::make_shared<Text>();
    MapEdit from{fromPath,
                 [&lines, &change, move, &options, copies, subject](FileText& current) {
                     if (std::optional<SceneEdit> refused = unchangeable(current)) return *refused;
                     // The copies are taken before any removal, since lines refers to the text as
                     // it was read.
                     CopiedObjects copied = copiesOfObjects(current.text, lines, change);
                     if (copied.refusal != ObjectChangeRefusal::none) return refusedFor({}, copied.refusal, copied.line);
                     *copies = std::move(copied.copies);
                     *subject = subjectOfLines(current.text, lines, 1);
                     // Only a move changes the source. A plain copy reports it unchanged, so just
                     // the target is written and the change counts one map.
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
    // Each map's history says where the objects went or came from.
    const std::string_view fromId = mapIdOfPath(fromPath), toId = mapIdOfPath(toPath);
    // Index 0 is the source, which gets a note only when it is written, so its opening can always
    // speak of a move. The ids are views into fromPath and toPath, which last as long as this
    // call.
    return rewriteSceneFiles(std::move(edits), options, [=](size_t, size_t k, VersionNote own) {
        const std::string_view opening = k == 0 ? kMovedToOpening : move ? kMovedFromOpening : kCopiedFromOpening;
        own.objects = concatTexts({own.objects, opening, k == 0 ? toId : fromId, kMapNoteClosing});
        return own;
    });
}

AcrossMapsOutcome undoAcrossMaps(const std::vector<ChangeRecord>& parts, const Text& what, SceneChangeOptions options) {
    std::vector<MapEdit> edits;
    // Each edit refers to its record in parts, and the range loop runs by reference, so that
    // record is the caller's and not a copy gone after the turn.
    for (const ChangeRecord& part : parts)
        edits.push_back({part.path,
                         [&part, &what](FileText& current) {
                             SceneEdit made = withChangeTakenBack(current, part);
                             made.note = VersionNote{VersionKind::undo, what};
                             return made;
                         },
                         std::nullopt});
    return rewriteSceneFiles(std::move(edits), options, [](size_t, size_t, const VersionNote& own) { return own; });
}

// Gives indexes into paths, each at most once even if several versions of a map carry the id.
// mapsChanged gets the number of maps the change recorded about itself: 3 told with 2 found means
// one of its maps is not among paths. It is 0 when nothing is found.
std::vector<size_t> mapsOfChange(const std::vector<Text>& paths, std::string_view changeId, uint32_t* mapsChanged) {
    std::vector<size_t> out;
    uint32_t told = 0;
    for (size_t k = 0; k < paths.size(); ++k) {
        const SceneHistory history = readSceneHistory(paths[k], std::nullopt);
        for (const SceneVersion& v : history.versions)
            if (v.change == changeId) {
                told = std::max(told, v.changeMaps);
                out.push_back(k);
                break;
            }
    }
    if (mapsChanged) *mapsChanged = told;
    return out;
}

// Takes the change back on all the given maps or on none. A map whose history lacks the id refuses
// the whole call, so paths should hold only maps that took part, as mapsOfChange finds them.
AcrossMapsOutcome revertChangeAcrossMaps(const std::vector<Text>& paths, std::string_view changeId,
                                         SceneChangeOptions options, std::vector<ObjectDifference>* differences) {
    if (differences) differences->assign(paths.size(), {});
    std::vector<MapEdit> edits;
    for (size_t k = 0; k < paths.size(); ++k) {
        ObjectDifference* difference = differences ? &(*differences)[k] : nullptr;
        edits.push_back({paths[k],
                         [path = paths[k], id = Text(changeId), difference](FileText& current) {
                             SceneEdit made;
                             const bool whole = current.outcome == ReadOutcome::read && !current.cut;
                             // Without a whole read there is no digest, and the comparison further
                             // down then refuses the map.
                             const std::optional<Digest> digest =
                                 whole ? std::optional<Digest>(digestOf(current.text)) : std::nullopt;
                             const SceneHistory history = readSceneHistory(path, digest);
                             if (!history.readable) {
                                 made.refusal = ChangeRefusal::historyFailed;
                                 return made;
                             }
                             // Searched from the back, so the last version in the list that
                             // carries the id is the one used.
                             const auto part = std::find_if(history.versions.rbegin(), history.versions.rend(),
                                                            [&id](const SceneVersion& v) { return v.change == id; });
                             // A from of 0 names no earlier version, so there would be no text to
                             // go back to.
                             if (part == history.versions.rend() || !part->from) {
                                 made.refusal = ChangeRefusal::noSuchVersion;
                                 return made;
                             }
                             // Only the bytes this change wrote are taken back, never a later edit.
                             if (!digest || *digest != part->digest) {
                                 made.refusal = ChangeRefusal::notAsWritten;
                                 return made;
                             }
                             std::optional<Text> before =
                                 rebuiltVersion(path, history, part->from, {current.text, digest});
                             if (!before) {
                                 made.refusal = ChangeRefusal::versionLost;
                                 return made;
                             }
                             // Filled only once all checks have passed, on a dry run too; a
                             // refused map keeps the blank difference it was given at the start.
                             if (difference) *difference = objectDifference(current.text, *before);
                             made.text = std::move(*before);
                             made.count = readObjectCount(made.text);
                             made.change = changeBetween(current.text, made.text);
                             made.note = VersionNote{VersionKind::undo, versionWhat(*part), part->from};
                             return made;
                         },
                         std::nullopt});
    }
    // The taking back names the change it takes back, whole.
    return rewriteSceneFiles(std::move(edits), options, [](size_t, size_t, const VersionNote& own) { return own; });
}

}  // namespace core
