#include "core/item_editor.h"

#include <system_error>
#include <thread>

#include "core/entry_template.h"
#include "core/map_catalogue.h"
#include "core/scene_preview.h"
#include "core/scene_text.h"
#include "core/settings.h"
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

void ItemEditor::loadMap() {
    mapId_ = mapIdForIndex(view_.selectedMapIndex());
    releaseText(sceneText_);  // never the old and the new scene at once
    const Text path = sceneFilePath(view_.folderText(), mapId_);
    if (view_.fullPreview() && loadShowingEndsFirst(path)) return;
    sceneText_ = readFileText(path).text;
    objectCount_ = readObjectCount(sceneText_).value_or(0);
    refreshPreview();
}

// Showing a large scene's preview takes the window about as long as reading
// the file again, so the two run side by side: the preview made from the
// file's ends is shown while another thread reads it whole, then checked
// against the whole text (a terminator byte, or a change meanwhile, makes it
// shown again). False, having done nothing, when that is not possible.
bool ItemEditor::loadShowingEndsFirst(const Text& path) {
    const std::optional<FileEnds> ends = readFileEnds(path, kPreviewPartBytes + 4096);
    if (!ends) return false;
    const std::optional<Text> early = previewOfSceneEnds(ends->head, ends->tail, ends->size, objectEntry_);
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
    const Text shown = previewOfAddedScene(sceneText_, objectCount_, objectEntry_);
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
    if (view_.fullPreview())
        view_.setPreviewText(previewOfAddedScene(sceneText_, objectCount_, objectEntry_));
    else
        view_.setPreviewText(objectEntry_);
}

namespace {

// The success message, with a second line when the backup could not be kept.
Text changeMessage(std::string_view done, bool backedUp, std::string_view tail, std::string_view mapId) {
    if (backedUp) return concatTexts({done, tail});
    return concatTexts({done, tail, "\r\n", noBackupLine(mapId)});
}

}  // namespace

void ItemEditor::addEntry() {
    composeEntry();
    // Never an entry with a text lost in conversion: refuse, write nothing.
    if (!view_.boxesFitGbk()) {
        view_.showMessage(Text(kNotGbkMessage));
        return;
    }
    const Text path = sceneFilePath(view_.folderText(), mapId_);
    // The loaded text is not needed meanwhile, and keeping it would make
    // three copies of a large scene.
    releaseText(sceneText_);
    // Read afresh at the path about to be written: a folder changed since the
    // load never receives another copy's text.
    SceneAddOutcome added =
        addEntriesToSceneFile(path, {objectEntry_}, {.write = true, .digest = true, .keepText = true});
    if (added.refusal != AddRefusal::none) {
        view_.showMessage(refusalText(refusalMessage(added.refusal), path, added.error));
        loadMap();
        return;
    }
    // What was written is what the file now holds (no other writer could come
    // in between): shown without reading it again.
    sceneText_ = std::move(added.text);
    objectCount_ = added.count.value_or(0);
    // Without a digest the file could not be checked later: such an add is
    // simply not offered for undo.
    if (added.written) history_.push_back({path, mapId_, *added.written, added.writtenSize, std::move(added.change)});
    view_.showMessage(changeMessage(kAddedMessage, added.backedUp, "", mapId_));
    refreshPreview();  // after the message is closed, as a reload would be
}

void ItemEditor::undoLastAdd() {
    if (history_.empty()) {
        view_.beep();
        return;
    }
    // A refused undo stays first in line: the user can fix the cause and try again.
    const AddRecord& last = history_.back();
    const Text shownPath = resolvedPath(last.path);
    const SceneAddOutcome undone = rewriteSceneFile(
        last.path,
        [&last](FileText& current) {
            SceneEdit made;
            std::optional<Text> before;
            if (current.outcome != ReadOutcome::read || current.text.empty())
                made.refusal = AddRefusal::unreadable;
            else if (current.cut || current.text.size() != last.writtenSize || digestOf(current.text) != last.written ||
                     !(before = textBeforeChange(current.text, last.change)) || before->empty())
                made.refusal = AddRefusal::notAsWritten;  // an empty text was never a scene before an add
            else
                made.text = std::move(*before);
            return made;
        },
        {.write = true, .digest = false});
    std::string_view refusal;
    switch (undone.refusal) {
    case AddRefusal::none: {
        const Text message = changeMessage(kUndoneMessage, undone.backedUp, concatTexts({"\r\n", shownPath}), last.mapId);
        const bool shown = resolvedPath(sceneFilePath(view_.folderText(), mapId_)) == shownPath;
        history_.pop_back();
        view_.showMessage(message);
        if (shown) loadMap();  // count and preview follow the file
        return;
    }
    case AddRefusal::unreadable: refusal = kUnreadableForUndoMessage; break;
    case AddRefusal::notAsWritten: refusal = kChangedSinceAddMessage; break;
    case AddRefusal::busy: refusal = kBusyForUndoMessage; break;
    case AddRefusal::changedMeanwhile: refusal = kChangedMeanwhileForUndoMessage; break;
    default: refusal = kUndoWriteFailedMessage; break;
    }
    view_.showMessage(refusalText(refusal, shownPath, undone.error));
}

void ItemEditor::release() {
    history_.clear();
    sceneText_.clear();
    objectEntry_.clear();
    mapId_.clear();
}

}  // namespace core
