#include "core/editor/item_editor.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include "core/changes/refusal_text.h"
#include "core/checks/finding_text.h"
#include "core/editor/object_list.h"
#include "core/history/history_time.h"
#include "core/history/journal.h"
#include "core/history/rebuilding.h"
#include "core/history/version_text.h"
#include "core/scene/coordinate.h"
#include "core/scene/entry_template.h"
#include "core/scene/map_catalogue.h"
#include "core/scene/object_text.h"
#include "core/scene/scene_objects.h"
#include "core/scene/scene_preview.h"
#include "core/scene/scene_text.h"
#include "core/scene/settings.h"
#include "textfile/files.h"

namespace core {

using namespace textfile;

void ItemEditor::start() {
    const LoadedGameFolder loaded = loadGameFolder();
    // Writing the box stores it straight back. A settings file that is there
    // but cannot be read is left alone: the write-back would erase it.
    if (!loaded.unreadable) view_.setFolderText(loaded.folder);
    view_.clearMapList();
    const TextList names = splitText(MapCatalogue, "\r\n");
    for (int32_t n = 1; n <= kMapCount; ++n) view_.addMapName(member(names, n));
    view_.selectMap(0);
    loadMap();  // selecting raised nothing: this is the one load at start-up
}

void ItemEditor::saveGameFolder() { folderSaved_ = storeGameFolder(view_.folderText()); }

void ItemEditor::chooseGameFolder() {
    const ExecutablePathChoice choice = view_.askExecutablePath();
    // A cancel keeps the folder; the dialog's old name would give another one.
    if (!choice.confirmed) return;
    folderSaved_ = false;
    view_.setFolderText(gameFolderFromPath(choice.path));  // saves it, nested
    // The box keeps the folder for this run either way; say that the next
    // start will not know it. (The start-up write-back stays silent.)
    if (!folderSaved_) view_.showMessage(concatTexts({kSettingsNotSavedMessage, "\r\n", settingsFilePath()}));
    // What is shown must be the file an add would now write.
    loadMap();
}

Text ItemEditor::currentPath() const { return sceneFilePath(view_.folderText(), mapId_); }

void ItemEditor::loadMap() {
    mapId_ = mapIdForIndex(view_.selectedMapIndex());
    releaseText(sceneText_);  // never the old and the new scene at once
    loadProblem_.clear();
    const Text path = currentPath();
    if (!view_.fullPreview() || !loadShowingEndsFirst(path)) {
        FileText read = readFileText(path);
        sceneText_ = std::move(read.text);
        objectCount_ = readObjectCount(sceneText_).value_or(0);
        noteLoadProblem(path, {read.outcome, read.cut, read.error});
        if (!loadProblem_.empty()) view_.setPreviewText(loadProblem_);
        else refreshPreview();
    }
    findHistoryUndo();
}

void ItemEditor::findHistoryUndo() {
    historyUndo_.reset();
    historyChangedElsewhere_ = false;
    // A text cut at a terminator byte is no version the history holds.
    if (sceneText_.empty() || !loadProblem_.empty()) return;
    const Digest digest = digestOf(sceneText_);
    noteFileSeen(currentPath(), digest);
    const SceneHistory history = readSceneHistory(currentPath(), digest);
    historyUndo_ = historyUndoOffer(history, digest);
    historyChangedElsewhere_ = !historyUndo_ && !history.versions.empty() && history.versions.back().digest != digest;
}

bool ItemEditor::canUndo() const {
    return undoesThisRun() ? !lastStepSeenChanged() : historyUndo_.has_value();
}

bool ItemEditor::lastStepSeenChanged() const {
    if (history_.empty()) return false;
    // A change across maps is taken back whole: any part seen changed stops it.
    const ChangeRecord& last = history_.back();
    if (last.group.empty()) return last.seenChangedSince;
    for (auto r = history_.rbegin(); r != history_.rend() && r->group == last.group; ++r)
        if (r->seenChangedSince) return true;
    return false;
}

bool ItemEditor::noteFileSeen(const Text& path, const Digest& seen) {
    // Only the newest step on that file: an older one is refused anyway when
    // its turn comes, by the newer one's check or its own.
    const Text file = resolvedPath(path);
    for (auto r = history_.rbegin(); r != history_.rend(); ++r)
        if (resolvedPath(r->path) == file) {
            const bool was = r->seenChangedSince;
            r->seenChangedSince = r->written != seen;
            return r->seenChangedSince != was;
        }
    return false;
}

bool ItemEditor::undoesThisRun() const {
    if (history_.empty()) return false;
    if (!historyUndo_) return true;
    const Text shown = resolvedPath(currentPath());
    return std::any_of(history_.begin(), history_.end(),
                       [&shown](const ChangeRecord& r) { return resolvedPath(r.path) == shown; });
}

// The reason an add would give, said at once; with no game folder set and no
// scene file found, what to do first.
void ItemEditor::noteLoadProblem(const Text& path, const FileTextSummary& read) {
    loadProblem_.clear();
    if (read.outcome == ReadOutcome::absent && compareText(view_.folderText(), "") == 0)
        loadProblem_ = Text(kNoGameFolderHint);
    else if (read.cut)
        loadProblem_ = refusalText(kTerminatorMessage, resolvedPath(path), {});
    else if (read.outcome != ReadOutcome::read || sceneText_.empty())
        loadProblem_ = refusalText(kUnreadableSceneMessage, resolvedPath(path), read.error);
    else if (!readObjectCount(sceneText_))
        loadProblem_ = refusalText(kNoCountLineMessage, resolvedPath(path), {});
}

// Showing a large scene's preview takes the window about as long as reading
// the file again, so the two run side by side: the preview made from the
// file's ends is shown while another thread reads it whole, then checked
// against the whole text (a terminator byte, or a change meanwhile, makes it
// shown again). False, having done nothing, when that is not possible.
bool ItemEditor::loadShowingEndsFirst(const Text& path) {
    const std::optional<FileEnds> ends = readFileEnds(path, kPreviewPartBytes + 4096);
    if (!ends) return false;
    const std::optional<Text> early =
        previewOfSceneEnds(ends->head, ends->tail, ends->size, objectEntry_, view_.previewRowBytes());
    if (!early) return false;
    FileText whole;
    std::thread reader;
    try {
        reader = std::thread([&whole, &path] { whole = readFileText(path); });
    } catch (const std::system_error&) {
        return false;  // no thread: the plain way
    }
    view_.setPreviewText(*early);
    reader.join();
    sceneText_ = std::move(whole.text);
    objectCount_ = readObjectCount(sceneText_).value_or(0);
    noteLoadProblem(path, {whole.outcome, whole.cut, whole.error});
    const Text shown = loadProblem_.empty()
                           ? previewOfAddedScene(sceneText_, objectCount_, objectEntry_, view_.previewRowBytes())
                           : loadProblem_;
    if (shown != *early) view_.setPreviewText(shown);
    return true;
}

void ItemEditor::fillEmptyCoordinate(Axis axis) {
    if (compareText(view_.coordinateText(axis), "") == 0) view_.setCoordinateText(axis, "0");
}

void ItemEditor::composeEntry() {
    const Text name = view_.objectName();
    const Text x = view_.coordinateText(Axis::X);
    const Text y = view_.coordinateText(Axis::Y);
    const Text z = view_.coordinateText(Axis::Z);
    const Text model = view_.modelName();
    objectEntry_ = composeObjectEntry(name, x, y, z, model);
    refreshPreview();
}

void ItemEditor::refreshPreview() {
    if (view_.fullPreview() && !loadProblem_.empty())
        view_.setPreviewText(loadProblem_);
    else if (view_.fullPreview())
        view_.setPreviewText(previewOfAddedScene(sceneText_, objectCount_, objectEntry_, view_.previewRowBytes()));
    else
        view_.setPreviewText(objectEntry_);
}

namespace {

// The success message, with a second line when the backup could not be kept.
Text changeMessage(std::string_view done, bool backedUp, std::string_view tail, std::string_view mapId) {
    if (backedUp) return concatTexts({done, tail});
    return concatTexts({done, tail, "\r\n", noBackupLine(mapId)});
}

// The map's name and, when given, the object's: what the undo menu names.
Text changeDescription(std::string_view mapId, std::string_view objectName) {
    const TextList names = splitText(MapCatalogue, "\r\n");
    const int32_t index = textToInt(Text(mapId.substr(2)));
    const Text out = member(names, index);
    if (objectName.empty()) return out;
    return concatTexts({out, " ", shortObjectName(objectName)});
}

// Where the first entry an append wrote begins: after the text before and its
// line break, moved by the count line's change where that stood before it
// (it may stand in the entry).
uint64_t appendedAt(const SceneChange& change) {
    return static_cast<uint64_t>(
        static_cast<int64_t>(change.oldSize + 2) +
        (change.at < change.oldSize ? static_cast<int64_t>(change.replacementSize) - static_cast<int64_t>(change.replaced.size())
                                    : 0));
}

std::string_view undoCaptionOpening(ChangeKind kind) {
    switch (kind) {
    case ChangeKind::add: return kUndoAddCaption;
    case ChangeKind::restore: return kUndoRestoreCaption;
    case ChangeKind::remove: return kUndoRemoveCaption;
    case ChangeKind::edit: return kUndoEditCaption;
    case ChangeKind::move: return kUndoMoveCaption;
    case ChangeKind::turn: return kUndoTurnCaption;
    case ChangeKind::duplicate: return kUndoDuplicateCaption;
    case ChangeKind::revert: return kUndoRevertCaption;
    case ChangeKind::fix: return kUndoFixCaption;
    case ChangeKind::paste: return kUndoPasteCaption;
    case ChangeKind::cut: return kUndoCutCaption;
    case ChangeKind::acrossMaps: return kUndoAcrossMapsCaption;
    }
    return kUndoAddCaption;
}

std::string_view undoneMessage(ChangeKind kind) {
    switch (kind) {
    case ChangeKind::add: return kUndoneMessage;
    case ChangeKind::restore: return kUndoneRestoreMessage;
    case ChangeKind::remove: return kUndoneRemoveMessage;
    case ChangeKind::edit: return kUndoneEditMessage;
    case ChangeKind::move: return kUndoneMoveMessage;
    case ChangeKind::turn: return kUndoneTurnMessage;
    case ChangeKind::duplicate: return kUndoneDuplicateMessage;
    case ChangeKind::revert: return kUndoneRevertMessage;
    case ChangeKind::fix: return kUndoneFixMessage;
    case ChangeKind::paste: return kUndonePasteMessage;
    case ChangeKind::cut: return kUndoneCutMessage;
    case ChangeKind::acrossMaps: return kUndoneAcrossMapsMessage;
    }
    return kUndoneMessage;
}

// The step's own word, as the undo item has it between "撤销" and "：" (移动,
// 回到版本, ...).
std::string_view stepWord(ChangeKind kind) {
    std::string_view word = undoCaptionOpening(kind);
    const std::string_view undo = kUndoAcrossMapsCaption, colon = kColonClosing;  // "撤销", "："
    if (word.substr(0, undo.size()) == undo) word.remove_prefix(undo.size());
    if (word.size() >= colon.size() && word.substr(word.size() - colon.size()) == colon) word.remove_suffix(colon.size());
    return word;
}

// What a step changed, with its map where the words do not name it already
// (an add's, a restore's and a removal's do): "3 个物品（钟乳洞）".
Text whatOnMap(const ChangeRecord& step) {
    if (step.kind == ChangeKind::add || step.kind == ChangeKind::restore || step.kind == ChangeKind::remove ||
        step.kind == ChangeKind::acrossMaps)
        return step.what;
    return concatTexts({step.what, kStepMapOpening, changeDescription(step.mapId, ""), kStepMapClosing});
}

// The refusal of an undo whose file changed since, naming the step.
Text changedSinceStep(ChangeKind kind) {
    return concatTexts({kChangedSinceStepOpening, stepWord(kind), kChangedSinceStepClosing});
}

// The change of this run a version of the history was made by.
ChangeKind changeKindOf(VersionKind kind) {
    switch (kind) {
    case VersionKind::restore: return ChangeKind::restore;
    case VersionKind::remove: return ChangeKind::remove;
    case VersionKind::edit:
    case VersionKind::replace: return ChangeKind::edit;
    case VersionKind::move: return ChangeKind::move;
    case VersionKind::turn: return ChangeKind::turn;
    case VersionKind::duplicate: return ChangeKind::duplicate;
    case VersionKind::revert: return ChangeKind::revert;
    case VersionKind::fix: return ChangeKind::fix;
    case VersionKind::paste: return ChangeKind::paste;
    case VersionKind::cut: return ChangeKind::cut;
    default: return ChangeKind::add;
    }
}

VersionKind versionKindOf(ChangeKind kind) {
    switch (kind) {
    case ChangeKind::add: return VersionKind::add;
    case ChangeKind::restore: return VersionKind::restore;
    case ChangeKind::remove: return VersionKind::remove;
    case ChangeKind::edit: return VersionKind::edit;
    case ChangeKind::move: return VersionKind::move;
    case ChangeKind::turn: return VersionKind::turn;
    case ChangeKind::duplicate: return VersionKind::duplicate;
    case ChangeKind::revert: return VersionKind::revert;
    case ChangeKind::fix: return VersionKind::fix;
    case ChangeKind::paste: return VersionKind::paste;
    case ChangeKind::cut: return VersionKind::cut;
    case ChangeKind::acrossMaps: return VersionKind::replace;
    }
    return VersionKind::edit;
}

// The digest of a text read whole, for finding it in the history.
std::optional<Digest> digestIfWhole(const FileText& read) {
    if (read.outcome != ReadOutcome::read || read.cut) return std::nullopt;
    return digestOf(read.text);
}

}  // namespace

void ItemEditor::addEntry() {
    composeEntry();
    // Never an entry with a text lost in conversion: refuse, write nothing.
    if (!view_.boxesFitGbk()) {
        view_.showMessage(Text(kNotGbkMessage));
        return;
    }
    // An empty box or a lone "-" would write a Position line the game cannot read.
    for (const Axis axis : {Axis::X, Axis::Y, Axis::Z})
        if (!coordinateIsComplete(view_.coordinateText(axis))) {
            view_.showMessage(Text(kIncompleteCoordinatesMessage));
            return;
        }
    const Text path = sceneFilePath(view_.folderText(), mapId_);
    // The loaded text is not needed meanwhile, and keeping it would make
    // three copies of a large scene.
    releaseText(sceneText_);
    // Read afresh at the path about to be written: a folder changed since the
    // load never receives another copy's text.
    SceneChangeOutcome added =
        addEntriesToSceneFile(path, {objectEntry_}, {.write = true, .digest = true, .keepText = true});
    if (added.refusal != ChangeRefusal::none) {
        view_.showMessage(refusalText(refusalMessage(added.refusal), path, added.error));
        loadMap();
        return;
    }
    ++addsMade_;
    // What was written is what the file now holds (no other writer could come
    // in between): shown without reading it again.
    sceneText_ = std::move(added.text);
    lastAddedEntryAt_ = appendedAt(added.change);
    objectCount_ = added.count.value_or(0);
    // Without a digest the file could not be checked later: such an add is
    // simply not offered for undo.
    if (added.written)
        history_.push_back({path, mapId_, ChangeKind::add, changeDescription(mapId_, view_.objectName()),
                            *added.written, added.writtenSize, std::move(added.change)});
    // Written as typed, and then said: an empty field, spaces around the
    // model, or the same object twice (a second click on the button).
    const SceneObjects read = readSceneObjects(sceneText_);
    std::vector<uint32_t> addedLines;
    if (!read.objects.empty()) addedLines.push_back(read.objects.back().line);
    const Text hints = hintLines(writtenObjectHints(sceneText_, read, addedLines), read, added.written.has_value());
    const Text done = changeMessage(kAddedMessage, added.backedUp, "", mapId_);
    view_.showMessage(hints.empty() ? done : concatTexts({done, "\r\n", hints}));
    refreshPreview();  // after the message is closed, as a reload would be
}

Text ItemEditor::undoCaption() const {
    if (!undoesThisRun()) {
        if (historyUndo_ && !historyUndo_->change.change.empty()) {
            // A part of a change across maps: the whole change, named whole.
            const SceneVersion& change = historyUndo_->change;
            return concatTexts({kUndoAcrossMapsCaption, versionWhat(change), kWhenOpening,
                                versionWhen(change.time, historyNow()), kWhenClosing, kUndoCaptionClosing});
        }
        if (historyUndo_) {
            // The step, its objects, the map and the time: "撤销添加：rock（钟乳洞，昨天 14:03）".
            const SceneVersion& change = historyUndo_->change;
            const Text when = versionWhen(change.time, historyNow());
            if (change.objects.empty())
                return concatTexts({undoCaptionOpening(changeKindOf(change.kind)), changeDescription(mapId_, ""),
                                    kWhenOpening, when, kWhenClosing, kUndoCaptionClosing});
            return concatTexts({undoCaptionOpening(changeKindOf(change.kind)), change.objects, kWhenOpening,
                                changeDescription(mapId_, ""), kMapWhenSeparator, when, kWhenClosing,
                                kUndoCaptionClosing});
        }
        return Text(historyChangedElsewhere_ ? std::string_view(kUndoChangedElsewhereCaption)
                                             : std::string_view(kUndoPlainCaption));
    }
    const ChangeRecord& last = history_.back();
    if (lastStepSeenChanged())
        return last.kind == ChangeKind::acrossMaps
                   ? Text(kUndoChangedElsewhereCaption)
                   : concatTexts({undoCaptionOpening(last.kind), kChangedSinceStepOpening, stepWord(last.kind),
                                  kChangedSinceCaptionClosing, kUndoCaptionClosing});
    return concatTexts({undoCaptionOpening(last.kind), whatOnMap(last), kUndoCaptionClosing});
}

void ItemEditor::undoLastChange() {
    if (!undoesThisRun()) {
        if (historyUndo_) undoFromHistory();
        else view_.beep();
        return;
    }
    const ChangeRecord& last = history_.back();
    if (!last.group.empty()) {
        undoAcrossMapsThisRun();
        return;
    }
    const Text shownPath = resolvedPath(last.path);
    // A step on another map than the one shown is taken back only when meant.
    if (!mapId_.empty() && last.mapId != mapId_ &&
        !view_.askYesNo(concatTexts({kUndoOtherMapOpening, changeDescription(last.mapId, ""), kUndoOtherMapOn,
                                     stepWord(last.kind), kUndoOtherMapShown, changeDescription(mapId_, ""),
                                     kUndoOtherMapClosing})))
        return;
    const SceneChangeOutcome undone = undoSceneChange(last, {.write = true, .digest = false});
    if (undone.refusal == ChangeRefusal::none) {
        // An add's message stays as it was; any other step's names what and where.
        const Text done = last.kind == ChangeKind::add ? Text(undoneMessage(last.kind))
                                                       : concatTexts({undoneMessage(last.kind), whatOnMap(last)});
        const Text message = changeMessage(done, undone.backedUp, concatTexts({"\r\n", shownPath}), last.mapId);
        const bool shown = resolvedPath(currentPath()) == shownPath;
        history_.pop_back();
        view_.showMessage(message);
        if (shown) loadMap();  // count and preview follow the file
        return;
    }
    const Text refusal = undone.refusal == ChangeRefusal::notAsWritten
                             ? changedSinceStep(last.kind)
                             : Text(refusalMessageFor(RefusedChange::undo, undone.refusal));
    // One refusal must not block every older undo: the user may drop it.
    if (view_.askYesNo(concatTexts({refusalText(refusal, shownPath, undone.error), "\r\n\r\n", kDropUndoQuestion})))
        history_.pop_back();
}

void ItemEditor::undoAcrossMapsThisRun() {
    const Text group = history_.back().group;
    std::vector<ChangeRecord> parts;
    while (!history_.empty() && history_.back().group == group) {
        parts.push_back(std::move(history_.back()));
        history_.pop_back();
    }
    const Text what = parts.front().what;
    releaseText(sceneText_);
    std::vector<Text> paths;
    for (const ChangeRecord& part : parts) paths.push_back(part.path);
    const AcrossMapsOutcome undone = undoAcrossMaps(parts, what, {});
    if (undone.done()) {
        view_.showMessage(concatTexts({kUndoneAcrossMapsMessage, what}));
    } else {
        view_.showMessage(acrossMapsRefusal(undone, paths, RefusedChange::undo));
        // Not taken back: every map holds the change again, and the step stays.
        for (auto it = parts.rbegin(); it != parts.rend(); ++it) history_.push_back(std::move(*it));
    }
    loadMap();
}

Text ItemEditor::acrossMapsRefusal(const AcrossMapsOutcome& outcome, const std::vector<Text>& paths,
                                   RefusedChange kind) const {
    Text said;
    for (size_t k = 0; k < outcome.maps.size() && k < paths.size(); ++k) {
        const SceneChangeOutcome& m = outcome.maps[k];
        if (m.refusal == ChangeRefusal::none) continue;
        said = concatTexts({said, refusalText(refusalMessageFor(kind, m.refusal), resolvedPath(paths[k]), m.error),
                            "\r\n"});
    }
    if (!outcome.failedAt) return concatTexts({said, kNoMapChangedMessage});
    // A write failed after others: those were put back.
    for (const size_t k : outcome.putBack)
        said = concatTexts({said, kPutBackOpening, resolvedPath(paths[k]), "\r\n"});
    for (const size_t k : outcome.notPutBack)
        said = concatTexts({said, kNotPutBackOpening, resolvedPath(paths[k]), "\r\n"});
    return said;
}

void ItemEditor::undoChangeAcrossMapsFromHistory(const SceneVersion& change) {
    std::vector<Text> all;
    for (int32_t m = 0; m < kMapCount; ++m) all.push_back(sceneFilePath(view_.folderText(), mapIdForIndex(m)));
    uint32_t told = 0;
    const std::vector<size_t> found = mapsOfChange(all, change.change, &told);
    // A map whose history no longer holds its part would be left changed.
    if (found.empty() || found.size() < told) {
        view_.showMessage(Text(kAcrossMapsPartsLostMessage));
        return;
    }
    std::vector<Text> paths;
    for (const size_t k : found) paths.push_back(all[k]);
    releaseText(sceneText_);
    const AcrossMapsOutcome undone = revertChangeAcrossMaps(paths, change.change, {});
    if (undone.done()) view_.showMessage(concatTexts({kUndoneAcrossMapsMessage, versionWhat(change)}));
    else view_.showMessage(acrossMapsRefusal(undone, paths, RefusedChange::changeUndo));
    loadMap();
}

WindowChange ItemEditor::changeAcrossMaps(std::vector<MapEdit> edits, const VersionNote& note) {
    if (edits.empty()) return WindowChange::unchanged;
    std::vector<Text> paths;
    for (const MapEdit& e : edits) paths.push_back(e.path);
    releaseText(sceneText_);
    AcrossMapsOutcome out = rewriteSceneFiles(std::move(edits), {.write = true, .digest = true},
                                              [&note](size_t, size_t, const VersionNote&) { return note; });
    if (!out.done()) {
        const bool stale = std::any_of(out.maps.begin(), out.maps.end(), [](const SceneChangeOutcome& m) {
            return m.refusal == ChangeRefusal::notTheFileSeen;
        });
        view_.showMessage(stale ? Text(kFileChangedElsewhereMessage)
                                : acrossMapsRefusal(out, paths, RefusedChange::objects));
        loadMap();
        return stale ? WindowChange::fileChanged : WindowChange::refused;
    }
    // Named in this run as the history names it after a restart.
    SceneVersion named;
    named.kind = note.kind;
    named.objects = note.objects;
    const Text what = versionWhat(named);
    bool wrote = false;
    for (size_t k = 0; k < paths.size(); ++k) {
        SceneChangeOutcome& m = out.maps[k];
        if (!m.written) continue;
        wrote = true;
        history_.push_back({paths[k], Text(), ChangeKind::acrossMaps, what, *m.written, m.writtenSize, std::move(m.change),
                            out.changeId});
    }
    loadMap();
    return wrote ? WindowChange::done : WindowChange::unchanged;
}

void ItemEditor::undoFromHistory() {
    const HistoryUndo offer = *historyUndo_;
    if (!offer.change.change.empty()) {
        undoChangeAcrossMapsFromHistory(offer.change);
        return;
    }
    const Text path = currentPath();
    releaseText(sceneText_);
    // Only while the file still holds the change taken back.
    const SceneChangeOutcome undone = revertSceneToVersion(
        path, offer.backTo,
        {.onlyIfDigest = offer.change.digest,
         .note = VersionNote{VersionKind::undo, versionWhat(offer.change), offer.backTo}});
    if (undone.refusal == ChangeRefusal::none) {
        view_.showMessage(changeMessage(undoneMessage(changeKindOf(offer.change.kind)), undone.backedUp,
                                        concatTexts({"\r\n", resolvedPath(path)}), mapId_));
        loadMap();
        return;
    }
    const std::string_view refusal = refusalMessageFor(RefusedChange::historyUndo, undone.refusal);
    view_.showMessage(refusalText(refusal, resolvedPath(path), undone.error));
    loadMap();
}

MapHistory ItemEditor::mapHistory() const {
    const Text path = currentPath();
    const FileText now = readFileText(path);
    const std::optional<Digest> digest = digestIfWhole(now);
    const SceneHistory history = readSceneHistory(path, digest);
    const std::vector<bool> rebuilt = versionsRebuildable(path, history, {now.text, digest});
    const SceneVersion* current = currentVersion(history, digest);
    const LocalTime today = historyNow();
    MapHistory out;
    out.keepDays = history.keepDays;
    // The file as another program left it: the list always has a current row.
    if (!current && digest && !history.versions.empty()) {
        const std::optional<int32_t> count = readObjectCount(now.text);
        out.rows.push_back({0, fileModifiedTime(path).value_or(Text()), Text(kChangedElsewhereRow),
                            count ? numberToText(*count) : Text(kNoCountWord), std::to_string(now.text.size()), true,
                            false});
    }
    for (size_t k = history.versions.size(); k-- > 0;) {
        const SceneVersion& v = history.versions[k];
        out.rows.push_back({v.id, versionWhen(v.time, today), versionWhat(v),
                            v.count ? numberToText(*v.count) : Text(kNoCountWord), std::to_string(v.size),
                            &v == current, !rebuilt[k]});
    }
    return out;
}

std::optional<Text> ItemEditor::versionText(uint64_t id) const {
    const Text path = currentPath();
    const FileText now = readFileText(path);
    const std::optional<Digest> digest = digestIfWhole(now);
    const SceneHistory history = readSceneHistory(path, digest);
    if (!versionWithId(history, id)) {
        view_.showMessage(refusalText(kNoSuchVersionMessage, resolvedPath(path), {}));
        return std::nullopt;
    }
    std::optional<Text> then = rebuiltVersion(path, history, id, {now.text, digest});
    if (!then) view_.showMessage(refusalText(kVersionLostMessage, resolvedPath(path), {}));
    return then;
}

bool ItemEditor::setKeepDays(uint32_t days) { return storeKeepDays(currentPath(), days); }

// At most this many changes named in the question before going back.
constexpr size_t kChangesNamed = 10;

bool ItemEditor::revertToVersion(uint64_t id) {
    const Text path = currentPath();
    const Text shownPath = resolvedPath(path);
    std::optional<ObjectDifference> difference;
    Text question;
    // The file the question describes: going back writes over that one only.
    std::optional<Digest> described;
    {
        const FileText now = readFileText(path);
        const std::optional<Digest> digest = digestIfWhole(now);
        described = digest;
        const SceneHistory history = readSceneHistory(path, digest);
        const SceneVersion* version = versionWithId(history, id);
        if (!version) {
            view_.showMessage(refusalText(kNoSuchVersionMessage, shownPath, {}));
            return false;
        }
        const std::optional<Text> then = rebuiltVersion(path, history, id, {now.text, digest});
        if (!then) {
            view_.showMessage(refusalText(kVersionLostMessage, shownPath, {}));
            return false;
        }
        if (digest && *digest == version->digest) {
            view_.showMessage(concatTexts({kRevertUnchangedMessage, "\r\n", shownPath}));
            return false;
        }
        // What going back undoes: each later version, newest first.
        std::vector<const SceneVersion*> later;
        for (const SceneVersion& v : history.versions)
            if (v.id > id) later.insert(later.begin(), &v);
        question = concatTexts({kRevertQuestion, "\r\n", kVersionWord, std::to_string(id), kWhenOpening,
                                versionWhen(version->time, historyNow()), kNamesSeparator, versionWhat(*version),
                                kWhenClosing, "\r\n\r\n"});
        if (later.empty()) question = concatTexts({question, kRevertUndoesNothing});
        else {
            question = concatTexts({question, kRevertUndoesOpening, numberToText(static_cast<int32_t>(later.size())),
                                    kRevertUndoesClosing});
            for (size_t k = 0; k < later.size() && k < kChangesNamed; ++k)
                question = concatTexts({question, "\r\n  ", versionWhen(later[k]->time, historyNow()), "  ",
                                        versionWhat(*later[k])});
            if (later.size() > kChangesNamed)
                question = concatTexts({question, "\r\n  ", kMoreChangesOpening,
                                        numberToText(static_cast<int32_t>(later.size() - kChangesNamed)),
                                        kMoreChangesClosing});
        }
        // What another program saved since the last version goes too: kept first.
        if (digest && !currentVersion(history, digest))
            question = concatTexts({question, "\r\n  ", kRevertOutsideOpening, fileModifiedTime(path).value_or(Text()),
                                    kRevertOutsideMiddle, std::to_string(history.nextId), kRevertOutsideClosing});
        question = concatTexts({question, "\r\n\r\n", differenceText(objectDifference(now.text, *then)), "\r\n\r\n",
                                shownPath});
    }
    if (!view_.askYesNo(question)) return false;
    releaseText(sceneText_);
    SceneChangeOutcome reverted =
        revertSceneToVersion(path, id, {.write = true, .digest = true, .onlyIfDigest = described});
    const bool done = reverted.refusal == ChangeRefusal::none;
    if (done) {
        if (reverted.written)
            history_.push_back({path, mapId_, ChangeKind::revert, std::to_string(id), *reverted.written,
                                reverted.writtenSize, std::move(reverted.change)});
        view_.showMessage(changeMessage(
            concatTexts({kRevertedOpening, std::to_string(id), kColonClosing}), reverted.backedUp,
            concatTexts({"\r\n", shownPath}), mapId_));
    } else if (reverted.refusal == ChangeRefusal::notTheFileSeen) {
        view_.showMessage(concatTexts({kRevertChangedMeanwhileMessage, "\r\n", shownPath}));
    } else {
        view_.showMessage(refusalText(refusalMessage(reverted.refusal), shownPath, reverted.error));
    }
    loadMap();
    return done;
}

bool ItemEditor::canRestore() const {
    if (mapId_.empty()) return false;
    return fileModifiedTime(concatTexts({currentPath(), kBackupSuffix})).has_value();
}

void ItemEditor::restoreFromBackup() {
    const Text path = currentPath();
    const Text backupPath = concatTexts({path, kBackupSuffix});
    const std::optional<Text> time = fileModifiedTime(backupPath);
    if (!time) {
        view_.showMessage(concatTexts({kNoBackupFileMessage, "\r\n", resolvedPath(backupPath)}));
        return;
    }
    // What the backup would bring back and take away, by name.
    const WriteBackPreview preview = previewRestore(path);
    const Text difference = preview.refusal == ChangeRefusal::none
                                ? concatTexts({"\r\n\r\n", differenceText(preview.difference)})
                                : Text();
    if (!view_.askYesNo(concatTexts(
            {kRestoreQuestion, "\r\n", resolvedPath(path), "\r\n", kBackupTimeOpening, *time, difference})))
        return;
    releaseText(sceneText_);
    SceneChangeOutcome restored = restoreSceneFromBackup(path, {.write = true, .digest = true});
    if (restored.refusal == ChangeRefusal::none) {
        if (restored.written)
            history_.push_back({path, mapId_, ChangeKind::restore, changeDescription(mapId_, ""), *restored.written,
                                restored.writtenSize, std::move(restored.change)});
        view_.showMessage(changeMessage(kRestoredMessage, restored.backedUp, concatTexts({"\r\n", resolvedPath(path)}),
                                        mapId_));
    } else {
        const bool aboutBackup = restoreRefusalIsAboutTheBackup(restored.refusal);
        view_.showMessage(refusalText(restoreRefusalMessage(restored.refusal),
                                      resolvedPath(aboutBackup ? backupPath : path), restored.error));
    }
    loadMap();
}

Text ItemEditor::mapName() const { return changeDescription(mapId_.empty() ? "sn01" : mapId_, ""); }

void ItemEditor::useAsTemplate(std::string_view name, std::string_view x, std::string_view y, std::string_view z,
                               std::string_view model) {
    // A box holding some other value would make an object this one is not.
    if (!fitsCoordinateBox(x) || !fitsCoordinateBox(y) || !fitsCoordinateBox(z)) {
        view_.showMessage(concatTexts({kTemplateBeyondBoxesMessage, "\r\n", name, "  (", x, ", ", y, ", ", z, ")"}));
        return;
    }
    view_.setObjectName(Text(name));
    view_.setCoordinateText(Axis::X, roundedCoordinate(x));
    view_.setCoordinateText(Axis::Y, roundedCoordinate(y));
    view_.setCoordinateText(Axis::Z, roundedCoordinate(z));
    view_.setModelName(Text(model));
    composeEntry();
}

void ItemEditor::placeAt(Axis first, std::string_view firstValue, Axis second, std::string_view secondValue) {
    view_.setCoordinateText(first, roundedCoordinate(firstValue));
    view_.setCoordinateText(second, roundedCoordinate(secondValue));
    composeEntry();
}

// At most this many objects named in the question before a remove.
constexpr size_t kObjectsNamed = 10;

void ItemEditor::removeObjects(const std::vector<uint32_t>& lines) {
    if (lines.empty()) return;
    const Text path = currentPath();
    // Named as the file holds them now.
    const FileText now = readFileText(path);
    const SceneObjects read = readSceneObjects(now.text);
    Text question = concatTexts({kRemoveQuestion, "\r\n"});
    size_t named = 0;
    Text first;
    std::vector<uint32_t> sorted(lines);
    std::sort(sorted.begin(), sorted.end());
    for (const SceneObject& o : read.objects) {
        if (!std::binary_search(sorted.begin(), sorted.end(), o.line)) continue;
        if (first.empty()) first = Text(o.name);
        if (named++ >= kObjectsNamed) continue;
        question = concatTexts({question, "\r\n", o.name});
        if (o.hasPosition) question = concatTexts({question, "  (", o.x, ", ", o.y, ", ", o.z, ")"});
    }
    if (named > kObjectsNamed)
        question = concatTexts({question, "\r\n", kMoreObjectsOpening, numberToText(static_cast<int32_t>(named - kObjectsNamed)),
                                kMoreObjectsClosing});
    question = concatTexts({question, "\r\n\r\n", resolvedPath(path)});
    if (!view_.askYesNo(question)) return;
    releaseText(sceneText_);
    SceneChangeOutcome removed = removeObjectsFromSceneFile(path, lines, {.write = true, .digest = true});
    if (removed.refusal == ChangeRefusal::none) {
        if (removed.written)
            history_.push_back({path, mapId_, ChangeKind::remove, changeDescription(mapId_, first), *removed.written,
                                removed.writtenSize, std::move(removed.change)});
        view_.showMessage(changeMessage(kRemovedFromMessage, removed.backedUp, concatTexts({"\r\n", resolvedPath(path)}), mapId_));
    } else {
        view_.showMessage(refusalText(removeRefusalMessage(removed.refusal, removed.refusedLine), resolvedPath(path), removed.error));
    }
    loadMap();
}

WindowChange ItemEditor::changeObjects(const std::vector<uint32_t>& lines, const ObjectChange& change, ChangeKind kind,
                                       const textfile::Digest& seen, std::string_view oneName) {
    if (lines.empty() || change.empty()) return WindowChange::unchanged;
    const Text path = currentPath();
    releaseText(sceneText_);
    const Text subject = objectsSubject(lines.size(), oneName, 1);
    SceneChangeOutcome changed =
        changeObjectsInSceneFile(path, lines, change,
                                 {.write = true, .digest = true, .keepText = true, .onlyIfDigest = seen,
                                  .note = VersionNote{versionKindOf(kind), subject}});
    return afterWindowChange(path, changed, kind, subject);
}

WindowChange ItemEditor::changeEachObject(const std::vector<ObjectChangeRow>& rows, const textfile::Digest& seen,
                                          std::string_view oneName) {
    if (rows.empty()) return WindowChange::unchanged;
    const Text path = currentPath();
    releaseText(sceneText_);
    const Text subject = objectsSubject(rows.size(), oneName, 1);
    std::vector<TakenChange> made;
    SceneChangeOutcome changed = changeEachObjectInSceneFile(
        path, rowsOf(rows),
        {.write = true, .digest = true, .keepText = true, .onlyIfDigest = seen,
         .note = VersionNote{VersionKind::edit, subject}},
        &made);
    const WindowChange outcome = afterWindowChange(path, changed, ChangeKind::edit, subject);
    if (outcome != WindowChange::done) return outcome;
    // The strip's own change writes what was typed, and then says what the
    // checks would warn about in it (the only message a change here gives).
    std::vector<uint32_t> lines;
    for (const TakenChange& row : made) lines.push_back(row.line);
    const SceneObjects read = readSceneObjects(sceneText_);
    const Text hints = hintLines(writtenObjectHints(sceneText_, read, lines), read, true);
    if (!hints.empty()) view_.showMessage(hints);
    return outcome;
}

WindowChange ItemEditor::duplicateObjects(const std::vector<uint32_t>& lines, uint32_t copies,
                                          const ObjectChange& change, const textfile::Digest& seen,
                                          std::string_view oneName, bool numbered) {
    if (lines.empty() || copies == 0) return WindowChange::unchanged;
    const Text path = currentPath();
    releaseText(sceneText_);
    const Text subject = objectsSubject(lines.size(), oneName, copies);
    SceneChangeOutcome copied = duplicateObjectsInSceneFile(
        path, lines, copies, change,
        {.write = true, .digest = true, .keepText = true, .onlyIfDigest = seen,
         .note = VersionNote{VersionKind::duplicate, subject}},
        numbered);
    if (copied.refusal == ChangeRefusal::none && copied.written) lastAddedEntryAt_ = appendedAt(copied.change);
    return afterWindowChange(path, copied, ChangeKind::duplicate, subject);
}

WindowChange ItemEditor::pasteObjects(std::string_view source, const std::vector<uint32_t>& lines,
                                      const ObjectChange& change, std::string_view oneName, uint32_t copies) {
    if (lines.empty() || copies == 0) return WindowChange::unchanged;
    const Text path = currentPath();
    releaseText(sceneText_);
    const Text subject = objectsSubject(lines.size(), oneName, copies);
    SceneChangeOutcome pasted = pasteObjectsIntoSceneFile(
        path, source, lines, change,
        {.write = true, .digest = true, .keepText = true, .note = VersionNote{VersionKind::paste, subject}}, copies);
    if (pasted.refusal == ChangeRefusal::objectRefused) {
        // The line refused is the clipboard's, not the file's: said so.
        view_.showMessage(concatTexts({kPasteRefusedOpening, "\r\n",
                                       objectChangeRefusalMessage(pasted.refusal, pasted.objectRefusal, pasted.refusedLine)}));
        loadMap();
        return WindowChange::refused;
    }
    if (pasted.refusal == ChangeRefusal::none && pasted.written) lastAddedEntryAt_ = appendedAt(pasted.change);
    return afterWindowChange(path, pasted, ChangeKind::paste, subject);
}

WindowChange ItemEditor::cutObjects(const std::vector<uint32_t>& lines, const textfile::Digest& seen,
                                    std::string_view oneName) {
    if (lines.empty()) return WindowChange::unchanged;
    const Text path = currentPath();
    releaseText(sceneText_);
    const Text subject = objectsSubject(lines.size(), oneName, 1);
    SceneChangeOutcome cut = removeObjectsFromSceneFile(
        path, lines,
        {.write = true, .digest = true, .keepText = true, .onlyIfDigest = seen,
         .note = VersionNote{VersionKind::cut, subject}});
    return afterWindowChange(path, cut, ChangeKind::cut, subject);
}

WindowChange ItemEditor::afterWindowChange(const Text& path, SceneChangeOutcome& outcome, ChangeKind kind,
                                           const Text& subject) {
    if (outcome.refusal == ChangeRefusal::notTheFileSeen) {
        view_.showMessage(Text(kFileChangedElsewhereMessage));
        loadMap();
        return WindowChange::fileChanged;
    }
    if (outcome.refusal != ChangeRefusal::none) {
        view_.showMessage(refusalText(
            objectChangeRefusalMessage(outcome.refusal, outcome.objectRefusal, outcome.refusedLine),
            resolvedPath(path), outcome.error));
        loadMap();
        return WindowChange::refused;
    }
    if (!outcome.written) {  // nothing differed: nothing written
        loadMap();
        return WindowChange::unchanged;
    }
    // No message on success: a drag or a nudge is seen on the plan, and the
    // undo item names it.
    history_.push_back({path, mapId_, kind, subject, *outcome.written, outcome.writtenSize, std::move(outcome.change)});
    sceneText_ = std::move(outcome.text);
    objectCount_ = outcome.count.value_or(0);
    refreshPreview();
    return WindowChange::done;
}

ModelSpellings ItemEditor::otherMapsSpellings() {
    return gameModels_.spellings(view_.folderText(), view_.selectedMapIndex());
}

WindowChange ItemEditor::fixFindings(const std::vector<FindingKind>& kinds, std::optional<uint32_t> line,
                                     const ModelSpellings& spellings, const textfile::Digest& seen) {
    if (kinds.empty()) return WindowChange::unchanged;
    const Text path = currentPath();
    releaseText(sceneText_);
    FixedFindings fixed;
    SceneChangeOutcome outcome = fixFindingsInSceneFile(
        path, kinds, &spellings, {.write = true, .digest = true, .keepText = true, .onlyIfDigest = seen}, line, &fixed);
    return afterWindowChange(path, outcome, ChangeKind::fix, fixedFindingsText(fixed));
}

void ItemEditor::release() {
    history_.clear();
    historyUndo_.reset();
    sceneText_.clear();
    objectEntry_.clear();
    mapId_.clear();
}

}  // namespace core
