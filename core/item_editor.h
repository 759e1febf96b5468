// The controller: one operation per window event, over an EditorView.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/add_history.h"
#include "core/scene_add.h"
#include "core/editor_view.h"
#include "core/messages.h"

namespace core {

class ItemEditor {
public:
    explicit ItemEditor(EditorView& view) : view_(view) {}
    ItemEditor(const ItemEditor&) = delete;
    ItemEditor& operator=(const ItemEditor&) = delete;

    void start();
    void saveGameFolder();
    void chooseGameFolder();
    void loadMap();
    void fillEmptyCoordinate(Axis axis);
    void composeEntry();
    void refreshPreview();
    void addEntry();
    // Takes back the newest add of this run not yet taken back, if the file
    // still holds exactly what that add wrote.
    void undoLastAdd();
    bool canUndo() const { return !history_.empty(); }
    void release();

    const Text& sceneText() const { return sceneText_; }
    const Text& objectEntry() const { return objectEntry_; }
    int32_t objectCount() const { return objectCount_; }
    const Text& mapId() const { return mapId_; }

private:
    bool loadShowingEndsFirst(const Text& path);

    EditorView& view_;
    Text sceneText_;
    Text objectEntry_;
    int32_t objectCount_ = 0;
    Text mapId_;
    bool folderSaved_ = false;  // how the latest saveGameFolder went
    AddHistory history_;
};

}  // namespace core
