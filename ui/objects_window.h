// The objects window: a second, modeless window showing what the map picked
// in the main window holds, as a list (owner-data, so hundreds of thousands
// of rows open at once) and as a plan; an object can be taken as the
// template for the next add, a point of the plan filled in as coordinates,
// and objects removed. It reads the scene file itself and reads it again
// after every change, and when the file changes on disk.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <set>
#include <string>

#include "core/item_editor.h"
#include "core/object_list.h"
#include "core/plan_view.h"
#include "textfile/files.h"

namespace ui {

class ObjectsWindow {
public:
    // `changed` runs after the window changed the scene file (a remove), so
    // the main window can follow (its undo item, say).
    ObjectsWindow(core::ItemEditor& editor, std::function<void()> changed);
    ~ObjectsWindow();
    ObjectsWindow(const ObjectsWindow&) = delete;
    ObjectsWindow& operator=(const ObjectsWindow&) = delete;

    // Creates the window, or brings it to the front; then reads the map.
    bool open(HINSTANCE instance, HWND owner, HFONT font);
    HWND window() const { return window_; }
    bool isOpen() const { return window_ != nullptr; }
    // Reads the map shown in the main window again, keeping the selection
    // and the view where the objects still exist. After an add, the object
    // the add wrote is selected and marked.
    void refresh(bool afterAdd = false);
    // Keys the message loop hands over before dialog handling: Enter and
    // Delete on the list, F2, Esc. True when used.
    bool handleKey(const MSG& m);

    // For tests and the benchmark.
    HWND list() const { return list_; }
    HWND filterBox() const { return filter_; }
    HWND plan() const { return plan_; }
    HWND planeBox() const { return plane_; }
    const core::ObjectList& objects() const { return objects_; }
    std::optional<uint32_t> lastAdded() const { return lastAdded_; }
    // The object under a point of the plan (client coordinates), if any.
    std::optional<uint32_t> objectAt(int x, int y) const;
    // Where an object is drawn on the plan (client coordinates).
    std::optional<POINT> whereDrawn(uint32_t object) const;

private:
    static LRESULT CALLBACK windowProc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK planProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT handlePlan(UINT msg, WPARAM wp, LPARAM lp);
    void layOut();
    void showRows();
    void placeObjects();
    std::set<uint32_t> selectedObjects() const;
    void selectObjects(const std::set<uint32_t>& objects, bool scrollTo);
    void useSelectedAsTemplate();
    void removeSelected();
    void fitPlan();
    void drawPlan(HDC dc);
    void checkFileOnDisk();
    std::wstring title() const;

    core::ItemEditor& editor_;
    std::function<void()> changed_;
    HWND window_ = nullptr;
    HWND owner_ = nullptr;
    HWND filterLabel_ = nullptr, filter_ = nullptr, plane_ = nullptr, templateButton_ = nullptr,
         removeButton_ = nullptr, list_ = nullptr, reason_ = nullptr, plan_ = nullptr, problems_ = nullptr;
    HFONT font_ = nullptr;
    core::ObjectList objects_;
    core::PlanView view_;
    std::vector<core::PlanPoint> placed_;  // each object's point on the plane; NaN when it has none
    std::optional<uint32_t> lastAdded_;
    std::optional<uint32_t> hovered_;
    textfile::Text path_;                  // the scene file read
    std::optional<textfile::FileStamp> stamp_;
    bool readable_ = false;
    std::wstring cell_;                    // the text handed to the list for one cell
    POINT dragFrom_{};
    bool dragging_ = false, dragged_ = false;
};

}  // namespace ui
