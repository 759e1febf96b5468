// The objects window: a second, modeless window showing what the map picked
// in the main window holds, as a list (owner-data, so hundreds of thousands
// of rows open at once) and as a plan, and changing it: the strip under the
// list edits the selected objects' fields, the plan moves them by dragging,
// the keyboard nudges and turns them, and they can be copied, one step away
// or as a row. Every change is one write and one step of the main window's
// undo, made only to the file the window read. It reads the scene file
// itself and reads it again after every change, and when the file changes on
// disk.
//
// Its code is split by part: objects_window.cpp (the window, its commands and
// changes), objects_list.cpp, objects_plan.cpp, selection_strip.cpp.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/checks/scene_checks.h"
#include "core/editor/item_editor.h"
#include "core/editor/object_clipboard.h"
#include "core/editor/object_list.h"
#include "core/editor/plan_view.h"
#include "core/search/object_find.h"
#include "core/texts/messages.h"
#include "core/editor/selection_edit.h"
#include "core/editor/version_comparison.h"
#include "textfile/digest.h"
#include "ui/window_class.h"
#include "textfile/files.h"

namespace ui {

class ObjectsWindow {
public:
    // `changed` runs after the window changed the scene file, so the main
    // window can follow (its undo item, say); `undo` is the main window's
    // undo, for Ctrl+Z in the list or the plan.
    ObjectsWindow(core::ItemEditor& editor, std::function<void()> changed, std::function<void()> undo,
                  std::function<void(HWND)> history);
    ~ObjectsWindow();
    ObjectsWindow(const ObjectsWindow&) = delete;
    ObjectsWindow& operator=(const ObjectsWindow&) = delete;

    // Creates the window, or brings it to the front; then reads the map.
    // It opens clear of `keepVisible` (controls of the main window).
    bool open(HINSTANCE instance, HWND owner, HFONT font, const std::vector<HWND>& keepVisible = {});
    HWND window() const { return window_; }
    bool isOpen() const { return window_ != nullptr; }
    // Reads the map shown in the main window again, keeping the same objects
    // selected and the view where they still exist. After an add, the object
    // the add wrote is selected and marked.
    void refresh(bool afterAdd = false);
    // Keys the message loop hands over before dialog handling. True when used.
    bool handleKey(const MSG& m);
    // Writes a run of keyboard nudges now and ends a drag: before anything
    // else changes the file or the map.
    void finishEdits();
    // Selects the object whose block starts on `line`, centred on the plan,
    // the list holding the keyboard (where the find window leads).
    void showObjectOnLine(uint32_t line);
    // Shows how the file differs from a version of the map's history: a list
    // of the differences in place of the findings, and on the plan the
    // objects added or changed marked, where removed ones stood and where
    // moved ones came from; until 结束比较, or another map is shown.
    void compareWithVersion(uint64_t version);
    bool comparing() const { return compared_ != nullptr; }
    // What the plan shows: its two axes' visible ranges, the third axis whole.
    std::optional<core::FindBox> visibleArea() const;

    // For tests and the benchmark.
    HWND list() const { return list_; }
    HWND filterBox() const { return filter_; }
    HWND plan() const { return plan_; }
    HWND planKeys() const { return planKeys_; }
    HWND planeBox() const { return plane_; }
    HWND stepBox() const { return step_; }
    HWND box(core::SelectionField field) const { return boxes_[static_cast<size_t>(field)]; }
    HWND applyButton() const { return apply_; }
    HWND templateButton() const { return templateButton_; }
    HWND copiesButton() const { return copiesButton_; }
    HWND historyButton() const { return historyButton_; }
    HWND findingsList() const { return findingsList_; }
    HWND fixButton() const { return fixButton_; }
    HWND fixAllButton() const { return fixAllButton_; }
    HWND differencesList() const { return differencesList_; }
    HWND endCompareButton() const { return endCompareButton_; }
    HWND comparingLabel() const { return comparingLabel_; }
    // Where a difference's object stood in the version, on the plan (client
    // coordinates): one removed, or one moved.
    std::optional<POINT> whereStood(size_t difference) const;
    const core::ObjectList& objects() const { return objects_; }
    std::optional<uint32_t> lastAdded() const { return lastAdded_; }
    std::set<uint32_t> selectedObjects() const;
    // Whether a run of keyboard nudges waits to be written.
    bool nudgePending() const { return !run_.empty(); }
    // The digest of the text the window read last (changes are made only to it).
    const textfile::Digest& readDigest() const { return seen_; }
    // The object under a point of the plan (client coordinates), if any.
    std::optional<uint32_t> objectAt(int x, int y) const;
    // Where an object is drawn on the plan (client coordinates).
    std::optional<POINT> whereDrawn(uint32_t object) const;

private:
    // What a press of the left button on the plan may become.
    enum class PlanDrag { none, pending, panPending, pan, move, copy, rectangle };

    static LRESULT CALLBACK windowProc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK planProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT handlePlan(UINT msg, WPARAM wp, LPARAM lp);
    HWND makeControl(const wchar_t* cls, const std::wstring& text, DWORD style, int id, DWORD exStyle = 0);
    RECT chosenPlace(const std::vector<HWND>& keepVisible);
    void layOut();
    std::wstring title() const;
    void say(const textfile::Text& text);
    // Reads the file again and selects `select` (the same objects found by
    // name when not given).
    void reread(const std::optional<std::set<uint32_t>>& select, bool afterAdd);

    // The list (objects_list.cpp).
    void createList();
    void fitColumns();
    void showRows();
    void selectObjects(const std::set<uint32_t>& objects, bool scrollTo);
    void noteSelectionChanged();
    std::optional<LRESULT> listNotify(const NMHDR* n, LPARAM lp);
    void showSortArrow();

    // The plan (objects_plan.cpp).
    static bool registerPlanClass(HINSTANCE instance);
    void createPlan();
    void liftSelection();
    void placeObjects();
    void fitPlan();
    void showObject(uint32_t object);
    void showObjects(const std::set<uint32_t>& objects);
    double facing(uint32_t object);
    void drawPlan(HDC dc);
    core::PlanPoint drawnAt(uint32_t object) const;
    std::set<uint32_t> objectsIn(POINT a, POINT b) const;
    void planButtonDown(POINT p, WPARAM keys);
    void planMouseMove(POINT p, WPARAM keys);
    void planButtonUp(POINT p, WPARAM keys);
    void cancelDrag();
    void planMenu(POINT at);
    void showPlanKeys();
    void noteOnKeysLine(const core::Message& note);
    std::array<textfile::Text, 3> dragOffset(POINT p, bool snap) const;

    // The strip (selection_strip.cpp).
    void createStrip();
    int layOutStrip(int left, int bottom, int width);
    void showSelection();
    void applyStrip();
    // The boxes the user typed in and has not applied.
    std::array<bool, core::kSelectionFields> typedBoxes() const;

    // The findings of the checks (objects_findings.cpp).
    void createFindings();
    void layOutFindings(int left, int top, int width, int height);
    // The checks run again over what was read; the list follows.
    void fillFindings();
    void showFindings();
    std::optional<LRESULT> findingsNotify(const NMHDR* n);
    void fixSelectedFinding(bool allOfKind);
    void centreObject(uint32_t object);

    // Comparing with a version (objects_comparison.cpp).
    void createComparison();
    void layOutComparison(int left, int top, int width, int height);
    // The differences found again in what was read; the list follows.
    void compareAgain();
    void endComparison();
    std::optional<LRESULT> comparisonNotify(const NMHDR* n, LPARAM lp);
    std::optional<core::PlanPoint> stoodAt(size_t difference) const;
    void drawComparison(HDC dc, const std::function<void(core::PlanPoint, uint32_t, int, bool)>& mark);

    // Changes (objects_window.cpp).
    std::vector<uint32_t> linesOf(const std::set<uint32_t>& objects, std::string_view* oneName) const;
    void nudge(int axis, int steps);
    void turnRun(double degrees);
    void flushRun();
    std::set<uint32_t> selectionToChange();
    void duplicateSelection();
    void askForCopies();
    void afterChange(core::WindowChange outcome, const std::set<uint32_t>& keep, bool copies);
    textfile::Text stepText() const;
    void useSelectedAsTemplate();
    void removeSelected();
    // The clipboard (objects_window.cpp): the selection copied (and cut),
    // and what the clipboard holds pasted onto the plan's point under the
    // mouse (its centre when the mouse is elsewhere) or in place.
    void copySelection(bool cut);
    struct Pastable {
        textfile::Text text;
        core::ObjectsToPaste found;
        textfile::Text oneName;  // the object's name when there is one object
    };
    std::optional<Pastable> clipboardToPaste();
    void pasteClipboard(bool inPlace);
    // What the clipboard holds as a row of copies, as the 阵列 dialog asks (Ctrl+Alt+V).
    void pasteClipboardAsRow();
    void checkFileOnDisk();

    core::ItemEditor& editor_;
    std::function<void()> changed_, undo_;
    std::function<void(HWND)> history_;
    std::vector<core::Finding> findings_;       // all the checks found in what was read
    std::vector<size_t> findingRows_;           // the list's rows, as indexes into findings_
    core::ModelSpellings spellings_;            // what the letter case was judged by
    // The version compared with, its text kept while it is (what it read
    // points into it), and how the file read last differs from it.
    struct Compared {
        uint64_t version = 0;
        textfile::Text text;
        core::SceneObjects read;
    };
    std::unique_ptr<Compared> compared_;
    core::VersionComparison comparison_;
    bool showWarnings_ = true;
    HWND window_ = nullptr;
    HWND owner_ = nullptr;
    HWND filterLabel_ = nullptr, filter_ = nullptr, plane_ = nullptr, stepLabel_ = nullptr, step_ = nullptr,
         templateButton_ = nullptr, copiesButton_ = nullptr, removeButton_ = nullptr, historyButton_ = nullptr, list_ = nullptr,
         reason_ = nullptr, plan_ = nullptr, findingsList_ = nullptr, fixButton_ = nullptr,
         fixAllButton_ = nullptr, showWarningsBox_ = nullptr, differencesList_ = nullptr, comparingLabel_ = nullptr,
         endCompareButton_ = nullptr;
    HWND stripLabel_ = nullptr, apply_ = nullptr, planKeys_ = nullptr;
    std::array<HWND, core::kSelectionFields> boxLabels_{}, boxes_{};
    core::SelectionBoxes shownBoxes_;  // what the boxes were given, to tell what the user typed
    // Boxes typed in and not applied when the file was read again: kept as
    // typed while their objects are still selected; when they are not, said.
    std::array<bool, core::kSelectionFields> typedKept_{};
    bool typedLost_ = false;
    HFONT font_ = nullptr;
    core::ObjectList objects_;
    textfile::Digest seen_{};             // of the text read: changes are made only to it
    core::PlanView view_;
    std::vector<core::PlanPoint> placed_;  // each object's point on the plane; NaN when it has none
    std::vector<float> facing_;            // each object's yaw once drawn: NaN none, kFacingUnknown not read yet
    static constexpr float kFacingUnknown = -1;
    std::optional<uint32_t> lastAdded_;
    std::optional<uint32_t> hovered_;
    textfile::Text path_;                  // the scene file read
    std::optional<textfile::FileStamp> stamp_;
    bool readable_ = false;
    std::vector<core::ObjectKey> keysBeforeFailedRead_;
    // A read of the scene as the window takes it: the first is made while
    // the window is made and shown.
    struct SceneRead {
        textfile::Text path;
        std::optional<textfile::FileStamp> stamp;  // only when it read, and not empty
        textfile::Digest digest{};                 // of the text read (none: of nothing)
        core::ListedScene listed;
    };
    static SceneRead readScene(textfile::Text path);
    std::optional<SceneRead> readEarly_;
    std::wstring cell_;                    // the text handed to the list for one cell
    core::NudgeRun run_;                   // keyboard nudges not written yet
    std::set<uint32_t> runObjects_;        // the objects the run moves
    std::vector<char> lifted_;             // the objects a drag or a run is moving, by index
    bool selectionNoted_ = false;          // a kSelectionChanged is on its way
    HWND focusKept_ = nullptr;             // the child that had the keyboard when the window was left

    // The plan's mouse.
    PlanDrag drag_ = PlanDrag::none;
    POINT dragFrom_{}, dragTo_{};
    bool dragAdds_ = false;                // Ctrl at the press: select more, or copy
    bool shiftHeld_ = false;               // no snapping to the step
    std::optional<uint32_t> pressedOn_;    // the dot under the press
    bool tracking_ = false;                // asked for WM_MOUSELEAVE

    // Kept while the program runs, across closing the window.
    std::optional<RECT> placement_;
    std::optional<OwnerMoved> ownerMoved_;  // the main window moved out of the way, to go back on closing
    int planeChoice_ = 0, stepChoice_ = 2;
    bool numberCopies_ = false;  // 名称加序号, for the 阵列 dialog and Ctrl+D
};

}  // namespace ui
