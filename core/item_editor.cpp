#include "core/item_editor.h"

#include "core/entry_template.h"
#include "core/map_catalogue.h"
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
    sceneText_ = readFileText(sceneFilePath(view_.folderText(), mapId_)).text;
    objectCount_ = readObjectCount(sceneText_).value_or(0);
    refreshPreview();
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
        view_.setPreviewText(withEntryAdded(sceneText_, objectCount_, objectEntry_));
    else
        view_.setPreviewText(objectEntry_);
}

void ItemEditor::addEntry() {
    composeEntry();
    const Text path = sceneFilePath(view_.folderText(), mapId_);
    // The file as it is now, at the path about to be written: another
    // program's edits since the load are kept, and a folder changed since the
    // load never receives another copy's text.
    const FileText current = readFileText(path);
    const std::optional<int32_t> count = readObjectCount(current.text);
    std::string_view refusal;
    if (current.cut)
        refusal = kTerminatorMessage;  // writing back would lose the rest of the file
    else if (current.text.empty())
        refusal = kUnreadableSceneMessage;
    else if (!count)
        refusal = kNoCountLineMessage;

    if (refusal.empty()) {
        sceneText_ = withEntryAdded(current.text, *count, objectEntry_);
        if (writeWholeFile(path, textToBytes(sceneText_)))
            view_.showMessage(Text(kAddedMessage));
        else
            refusal = kWriteFailedMessage;
    }
    if (!refusal.empty()) view_.showMessage(concatTexts({refusal, "\r\n", path}));
    loadMap();
}

void ItemEditor::release() {
    sceneText_.clear();
    objectEntry_.clear();
    mapId_.clear();
}

}  // namespace core
