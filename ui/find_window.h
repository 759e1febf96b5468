// The find window: objects found over the maps of the game (all 22 or the
// map shown) by name, model, a box and letter case; the search runs off the
// window's thread, map by map, so the window always answers, shows what is
// found as each map is read, and can be stopped. What is found leads to the
// object in the objects window, and a choice of it can have its model
// replaced or be deleted as one change across maps (one undo step).
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/editor/found_objects.h"
#include "core/editor/item_editor.h"
#include "core/search/model_suggestions.h"

namespace ui {

class FindObjectsWindow {
public:
    // `changed` runs after a change was made (the main window's undo item,
    // the objects window follow); `show` leads to a found object: its map
    // picked in the main window, the object selected in the objects window.
    // `view` gives the objects window's plan as it is shown, when it is.
    FindObjectsWindow(core::ItemEditor& editor, std::function<void()> changed, std::function<void(int32_t, uint32_t)> show,
                      std::function<std::optional<core::FindBox>()> view);
    ~FindObjectsWindow();
    FindObjectsWindow(const FindObjectsWindow&) = delete;
    FindObjectsWindow& operator=(const FindObjectsWindow&) = delete;

    // Creates the window or brings it to the front, clear of `keepVisible`.
    bool open(HINSTANCE instance, HWND owner, HFONT font, const std::vector<HWND>& keepVisible = {});
    bool isOpen() const { return window_ != nullptr; }
    HWND window() const { return window_; }
    // Keys the message loop hands over before dialog handling. True when used.
    bool handleKey(const MSG& m);

    // For tests.
    HWND nameBox() const { return name_; }
    HWND modelBox() const { return modelEdit_; }  // the edit box of the 模型 choice
    HWND modelChoice() const { return model_; }
    HWND areaBox() const { return area_; }
    HWND mapChoice() const { return maps_; }
    HWND caseBox() const { return case_; }
    HWND viewButton() const { return view_; }
    HWND findButton() const { return find_; }
    HWND stopButton() const { return stop_; }
    HWND list() const { return list_; }
    HWND newModelBox() const { return newModel_; }
    HWND replaceButton() const { return replace_; }
    HWND removeButton() const { return remove_; }
    HWND copyButton() const { return copy_; }
    HWND exportButton() const { return export_; }
    bool modelsCounted() const { return modelsCounted_; }
    HWND statusLine() const { return status_; }
    bool searching() const { return searching_; }
    const std::vector<core::FoundObject>& results() const { return rows_; }

private:
    static LRESULT CALLBACK windowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
    HWND makeControl(const wchar_t* cls, const std::wstring& text, DWORD style, int id, DWORD exStyle = 0);
    void layOut();
    void say(const textfile::Text& text);
    bool ask(const textfile::Text& text);

    // A new search replaces a running one; the search again after a change.
    void startSearch();
    void stopSearch();
    void mapSearched(std::unique_ptr<core::MapSearched> map);
    void searchEnded();
    void showStatus();
    void showRows();
    void sortBy(int column);
    std::vector<core::FoundObject> chosenRows() const;
    void openChosen();
    void replaceChosen();
    void removeChosen();
    // The chosen objects' blocks on the clipboard, as Ctrl+C in the objects window puts them.
    void copyChosen();
    // The results shown, as a table find --csv would write, to a file the user names.
    void exportRows();

    // The game's models counted off the window's thread, then offered in the
    // 模型 box, those that fit what is typed, as one types.
    void countModels();
    void offerModels(bool drop);
    // The list of offers closed, keeping what the box shows.
    void closeOffers();

    core::ItemEditor& editor_;
    std::function<void()> changed_;
    std::function<void(int32_t, uint32_t)> show_;
    std::function<std::optional<core::FindBox>()> viewArea_;
    HWND window_ = nullptr, owner_ = nullptr;
    HFONT font_ = nullptr;
    HWND view_ = nullptr;
    HWND name_ = nullptr, model_ = nullptr, area_ = nullptr, maps_ = nullptr, case_ = nullptr, find_ = nullptr,
         stop_ = nullptr, progress_ = nullptr, status_ = nullptr, list_ = nullptr, newModel_ = nullptr,
         replace_ = nullptr, remove_ = nullptr, copy_ = nullptr, export_ = nullptr, modelEdit_ = nullptr;
    std::vector<HWND> labels_;

    // The search: each one's own stop flag, shared with its thread; what a
    // thread of an earlier search posts is told apart by its number.
    std::shared_ptr<std::atomic<bool>> stopFlag_;
    uint64_t search_ = 0;
    bool searching_ = false;
    size_t mapsAsked_ = 0;
    textfile::Text folder_;               // the game folder searched
    textfile::Text modelAsked_;           // the model pattern searched (what a replace replaces)
    std::vector<core::MapSearched> searched_;  // each map read, with its digest (found rows moved out)
    std::vector<core::FoundObject> rows_;           // in the list's order
    int sortColumn_ = -1;
    bool ascending_ = true;
    std::wstring cell_;

    std::vector<core::ModelUse> models_;
    std::shared_ptr<std::atomic<bool>> countStop_;
    uint64_t count_ = 0;
    bool modelsCounted_ = false;
    bool offering_ = false;  // the box's text set by the window itself, not typed

    // Kept while the program runs, across closing the window.
    std::optional<RECT> placement_;
};

}  // namespace ui
