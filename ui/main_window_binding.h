// The main window built from its description, and the editor's view over it.
// One class, its concerns in files of their own: main_window_binding.cpp
// (events), window_controls.cpp (building the window), window_layout.cpp
// (places, DPI, font), message_loop.cpp (keyboard), edit_filter.cpp (what the
// edit boxes take), main_window_view.cpp (the EditorView over the controls).
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <string>

#include "core/editor/editor_view.h"
#include "core/editor/item_editor.h"
#include "ui/find_window.h"
#include "ui/objects_window.h"
#include "ui/window_description.h"

namespace ui {

class MainWindowBinding : public core::EditorView {
public:
    MainWindowBinding();
    // Destroys the window if it is still there: no message reaches this
    // object once it is gone.
    ~MainWindowBinding() override;
    MainWindowBinding(const MainWindowBinding&) = delete;
    MainWindowBinding& operator=(const MainWindowBinding&) = delete;

    // Builds the window hidden, runs the editor's start, then shows it with the
    // focus in the folder box. False when the window could not be built.
    bool create(HINSTANCE instance);
    // The event loop, with Tab and Esc handled for every control; returns at close.
    int run();
    core::ItemEditor& editor() { return *editor_; }
    // The objects window (F2), created on first use.
    ObjectsWindow& objectsWindow() { return *objects_; }
    void openObjectsWindow();
    // The find window (Ctrl+F), created on first use.
    FindObjectsWindow& findWindow() { return *find_; }
    void openFindWindow();
    HWND window() const { return window_; }
    // The balloon shown on a coordinate box that refused a key or a paste
    // (for the window tests); nothing until the first refusal.
    HWND refusedTip() const { return refusedTip_; }
    HWND control(int index) const { return controls_[static_cast<size_t>(index)]; }

    // EditorView over the controls.
    core::Text folderText() override;
    void setFolderText(const core::Text& text) override;
    int32_t selectedMapIndex() override;
    void selectMap(int32_t index) override;
    void clearMapList() override;
    void addMapName(const core::Text& name) override;
    core::Text objectName() override;
    void setObjectName(const core::Text& text) override;
    core::Text coordinateText(core::Axis axis) override;
    void setCoordinateText(core::Axis axis, const core::Text& text) override;
    core::Text modelName() override;
    void setModelName(const core::Text& text) override;
    bool boxesFitGbk() override;
    bool fullPreview() override;
    void setPreviewText(const core::Text& text) override;
    size_t previewRowBytes() override;
    void showMessage(const core::Text& text) override;
    void beep() override;
    bool askYesNo(const core::Text& text) override;
    core::ExecutablePathChoice askExecutablePath() override;

private:
    static LRESULT CALLBACK windowProc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK editProc(HWND, UINT, WPARAM, LPARAM);
    static void filterEdit(HWND edit, MainWindowBinding* owner);  // nullptr: let go of it
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT editMessage(HWND edit, UINT msg, WPARAM wp, LPARAM lp);
    bool createControls(HINSTANCE instance);
    void onCommand(int index, int code);
    void undo();
    void restore();
    // The history window, modal over the main window or the objects window.
    void showHistoryOver(HWND owner);
    void showFound(int32_t map, uint32_t line);
    // The system menu's undo and restore items: captions and greyed states.
    void updateUndoItem();
    void writeEdit(HWND edit, const std::wstring& text);
    void contentChanged(int index);
    void normaliseCoordinate(HWND edit);
    // What Windows' own number boxes do with a key they refuse: a beep and a
    // balloon on the box saying what it takes; gone when the box is left,
    // or after a while.
    void showRefusedTip(HWND edit);
    void hideRefusedTip();
    // The answer (IDOK, IDYES, IDNO).
    int showWideMessage(const std::wstring& text, UINT buttons = MB_OK);
    HWND nextInTabOrder(HWND from, bool backwards) const;
    bool focusInEditableBox() const;
    int indexOf(HWND h) const;
    int32_t scaled(int32_t v) const;
    void layOut();
    void centreLine(HWND edit, NCCALCSIZE_PARAMS& sizes) const;
    void paintLineMargins(HWND edit) const;
    static int windowDpi(HWND window, int fallback);

    std::unique_ptr<core::ItemEditor> editor_;
    std::unique_ptr<ObjectsWindow> objects_;
    std::unique_ptr<FindObjectsWindow> find_;
    HWND window_ = nullptr;
    std::array<HWND, kControlCount> controls_{};
    HFONT font_ = nullptr;
    int lineHeight_ = 0;         // the font's line height, for centring one-line boxes
    int dpi_ = 96;
    int systemDpi_ = 96;
    bool eventsHeld_ = true;     // while building and after closing began
    HWND writing_ = nullptr;     // the box our own write is changing
    core::Text folderBytes_;     // the folder box's exact bytes, as the program wrote them
    std::wstring dialogFileName_ = L"Zarvok.exe";
    int indexAtDropDown_ = -1;
    bool pickConfirmed_ = false;
    HWND focusBeforeDeactivate_ = nullptr;
    HWND refusedTip_ = nullptr;
    HWND tipOn_ = nullptr;  // the box the balloon stands on
};

}  // namespace ui
