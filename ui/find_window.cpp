/*
 * Runs a window that searches the game's maps for objects and acts on the rows found. startSearch
 * hands a thread its own copy of the query; the thread posts one result per map, handle passes it
 * to mapSearched, and the virtual list draws its cells from rows_. The threads touch no member of
 * the window: they share a stop flag with it, and the number in each message lets late results be
 * dropped. A second kind of thread counts models for the offers under the model box. Replacing and
 * removing go through the editor and are followed by a new search.
 */
#include "ui/find_window.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>

#include "core/scene/map_catalogue.h"
#include "core/texts/messages.h"
#include "ui/clipboard.h"
#include "core/scene/object_text.h"
#include "textfile/wide_text.h"
#include "ui/gbk_text.h"
#include "ui/window_class.h"

namespace ui {

namespace {

constexpr wchar_t kClassName[] = L"AdderFindWindow";
// Posted by a search's thread: a map read (its MapSearched, owned by the
// message), then the end; wParam the search's number.
constexpr UINT kMapSearched = WM_APP + 1, kSearchEnded = WM_APP + 2;
// Posted by the count of models: its number, and the models (owned by the message).
constexpr UINT kModelsCounted = WM_APP + 3;
// As many offers as the list shows at once, and a few to scroll to.
constexpr size_t kOffers = 40;

enum : int {
    kNameId = 300,
    kModelId,
    kAreaId,
    kMapsId,
    kCaseId,
    kFindId,
    kStopId,
    kListId,
    kNewModelId,
    kReplaceId,
    kRemoveId,
    kCopyId,
    kViewId,
    kExportId,
};

// 地图, 行, 名称, X, Y, Z, 模型, 朝向.
const std::string_view kColumnTitles[core::kFoundColumns] = {core::kMapColumn, core::kLineColumn, core::kNameColumn,
                                                              "X", "Y", "Z", core::kModelColumn, core::kYawColumn};

std::wstring shown(std::string_view gbk) { return shownText(gbk); }

// One search's work, owned by its thread.
struct Search {
    HWND window;
    uint64_t number;
    // Shared, so that the flag lives as long as the longer-lived of window object and thread.
    std::shared_ptr<std::atomic<bool>> stop;
    textfile::Text folder;
    core::FindQuery query;
    std::vector<int32_t> maps;
};

// On a thread of its own (the system's, so that one that cannot be made is
// a search that ended, not an exception): each map read and searched in
// turn, posted to the window as it is done, until the end or until stopped.
DWORD WINAPI search(void* work) {
    // Ownership is taken at once, so the work is freed whichever way the function ends.
    const std::unique_ptr<Search> s(static_cast<Search*>(work));
    for (const int32_t map : s->maps) {
        // Checked before a map to spare the reading and again after it to spare the posting. A
        // stop that falls between the second check and the post is caught by the number in handle.
        if (*s->stop) break;
        auto found = std::make_unique<core::MapSearched>(core::searchMap(s->folder, map, s->query));
        if (*s->stop) break;
        // When the post fails, found still owns the map and frees it.
        if (PostMessageW(s->window, kMapSearched, static_cast<WPARAM>(s->number), reinterpret_cast<LPARAM>(found.get())))
            found.release();  // the window owns it now
    }
    // Posted after a stop too; stopSearch has raised the window's number by then, so handle
    // ignores it.
    PostMessageW(s->window, kSearchEnded, static_cast<WPARAM>(s->number), 0);
    return 0;
}

// One count's work, handed to its thread and freed there in the same way as Search.
struct ModelCount {
    HWND window;
    uint64_t number;
    std::shared_ptr<std::atomic<bool>> stop;
    textfile::Text folder;
};

DWORD WINAPI countModelsOfGame(void* work) {
    const std::unique_ptr<ModelCount> c(static_cast<ModelCount*>(work));
    // The plain pointer to the flag stays valid through the call because c holds a share of it.
    auto models = std::make_unique<std::vector<core::ModelUse>>(core::modelsByUse(c->folder, c->stop.get()));
    if (!*c->stop &&
        PostMessageW(c->window, kModelsCounted, static_cast<WPARAM>(c->number), reinterpret_cast<LPARAM>(models.get())))
        models.release();  // the window owns it now
    return 0;
}

}  // namespace

// The callbacks may be empty; each is tested before it is called.
FindObjectsWindow::FindObjectsWindow(core::ItemEditor& editor, std::function<void()> changed,
                                     std::function<void(int32_t, uint32_t)> show,
                                     std::function<std::optional<core::FindBox>()> view)
    : editor_(editor), changed_(std::move(changed)), show_(std::move(show)), viewArea_(std::move(view)) {}

// The threads are not waited for: they own their work and a share of their flag. Clearing the user
// data first keeps the messages sent during DestroyWindow from reaching an object that is being
// destroyed.
FindObjectsWindow::~FindObjectsWindow() {
    if (stopFlag_) *stopFlag_ = true;
    if (countStop_) *countStop_ = true;
    if (window_) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

HWND FindObjectsWindow::makeControl(const wchar_t* cls, const std::wstring& text, DWORD style, int id,
                                    DWORD exStyle) {
    return makeChild(window_, font_, cls, text, style, id, exStyle);
}

// The window is made once; a later call shows it again with its results and ignores the other
// arguments. False when the class or the window could not be made.
bool FindObjectsWindow::open(HINSTANCE instance, HWND owner, HFONT font, const std::vector<HWND>& keepVisible) {
    if (window_) {
        ShowWindow(window_, SW_SHOW);
        SetForegroundWindow(window_);
        SetFocus(name_);
        countModels();  // the maps may have changed while it was hidden
        return true;
    }
    // The list view and progress bar classes must be registered before such controls can be
    // created.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&icc);
    if (!registerWindowClass(instance, kClassName, windowProc)) return false;
    owner_ = owner;
    font_ = font;
    // Placed as the objects window is: hiding none of the main window's boxes.
    const RECT place = placement_ ? *placement_ : placeBesideOwner(owner_, keepVisible);
    // The last argument reaches windowProc with WM_NCCREATE, which is how messages sent during
    // creation already find this object.
    window_ = CreateWindowExW(0, kClassName, shown(core::kFindWindowTitle).c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                              place.left, place.top, place.right - place.left, place.bottom - place.top, owner, nullptr,
                              instance, this);
    if (!window_) return false;
    // layOut finds the labels by index, 0 to 4 in this order, so a new label has to be added in
    // both places.
    for (const core::Message* label : {&core::kFindNameLabel, &core::kFindModelLabel, &core::kFindBoxLabel,
                                       &core::kFindMapLabel, &core::kNewModelPrompt})
        labels_.push_back(makeControl(L"STATIC", shown(*label), SS_RIGHT | SS_CENTERIMAGE, -1));
    name_ = makeControl(L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, kNameId, WS_EX_CLIENTEDGE);
    model_ = makeControl(L"COMBOBOX", L"", WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL, kModelId);
    // The combo box holds an edit box of its own. Typed text, selection and focus belong to that
    // inner window, so it is looked up once and kept.
    COMBOBOXINFO parts{};
    parts.cbSize = sizeof parts;
    GetComboBoxInfo(model_, &parts);
    modelEdit_ = parts.hwndItem;
    area_ = makeControl(L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, kAreaId, WS_EX_CLIENTEDGE);
    view_ = makeControl(L"BUTTON", shown(core::kFindViewButton), WS_TABSTOP | BS_PUSHBUTTON, kViewId);
    maps_ = makeControl(L"COMBOBOX", L"", WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, kMapsId);
    for (const core::Message* choice : {&core::kFindAllMaps, &core::kFindShownMap})
        SendMessageW(maps_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown(*choice).c_str()));
    // Entry 0 is all maps and entry 1 the shown map; startSearch tests for 1, so the order of the
    // two is fixed.
    SendMessageW(maps_, CB_SETCURSEL, 0, 0);
    case_ = makeControl(L"BUTTON", shown(core::kFindCaseBox), WS_TABSTOP | BS_AUTOCHECKBOX, kCaseId);
    find_ = makeControl(L"BUTTON", shown(core::kFindButton), WS_TABSTOP | BS_DEFPUSHBUTTON, kFindId);
    stop_ = makeControl(L"BUTTON", shown(core::kStopButton), WS_TABSTOP | BS_PUSHBUTTON, kStopId);
    EnableWindow(stop_, FALSE);
    progress_ = makeControl(PROGRESS_CLASSW, L"", 0, -1);
    status_ = makeControl(L"STATIC", L"", SS_LEFT | SS_CENTERIMAGE, -1);
    // With LVS_OWNERDATA the list stores no rows. It asks for text through LVN_GETDISPINFOW, and a
    // row's number is its index in rows_, so showRows must follow a change to rows_.
    list_ = makeControl(WC_LISTVIEWW, L"", WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS, kListId,
                        WS_EX_CLIENTEDGE);
    ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    const int widths[core::kFoundColumns] = {52, 52, 130, 60, 60, 60, 110, 52};
    for (int i = 0; i < core::kFoundColumns; ++i) {
        std::wstring title = shown(kColumnTitles[i]);
        LVCOLUMNW c{};
        c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        // Columns 2 and 6, the name and the model, hold words and go left; the others go right.
        c.fmt = (i == 2 || i == 6) ? LVCFMT_LEFT : LVCFMT_RIGHT;
        c.cx = widths[i];
        c.pszText = title.data();
        ListView_InsertColumn(list_, i, &c);
    }
    newModel_ = makeControl(L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, kNewModelId, WS_EX_CLIENTEDGE);
    replace_ = makeControl(L"BUTTON", shown(core::kReplaceModelButton), WS_TABSTOP | BS_PUSHBUTTON, kReplaceId);
    remove_ = makeControl(L"BUTTON", shown(core::kRemoveFoundButton), WS_TABSTOP | BS_PUSHBUTTON, kRemoveId);
    copy_ = makeControl(L"BUTTON", shown(core::kCopyFoundButton), WS_TABSTOP | BS_PUSHBUTTON, kCopyId);
    export_ = makeControl(L"BUTTON", shown(core::kExportFoundButton), WS_TABSTOP | BS_PUSHBUTTON, kExportId);
    layOut();
    ShowWindow(window_, SW_SHOW);
    SetFocus(name_);
    countModels();
    return true;
}

void FindObjectsWindow::layOut() {
    RECT r{};
    GetClientRect(window_, &r);
    const int pad = 6, line = 24, label = 42, width = r.right, height = r.bottom;
    // At a client width of 800, half is (800 - 18) / 2 = 391: the name box ends at 397, and the
    // model's label starts at 403.
    const int half = (width - 3 * pad) / 2;
    // Two rows of boxes: 名称, 模型 / 区域, 地图, 大小写, 查找, 停止.
    MoveWindow(labels_[0], pad, pad, label, line, TRUE);
    MoveWindow(name_, pad + label, pad, half - label, line, TRUE);
    MoveWindow(labels_[1], 2 * pad + half, pad, label, line, TRUE);
    // For a combo box the height includes the dropped list, hence 300 here and 200 for the maps
    // rather than one line.
    MoveWindow(model_, 2 * pad + half + label, pad, half - label, 300, TRUE);
    const int second = 2 * pad + line, button = 76, choice = 96, check = 68;
    // The area box takes what the fixed widths leave, but at least 60. At a width of 800 it gets
    // 282, and the stop button ends at 788.
    const int areaWidth = std::max(60, width - 7 * pad - 2 * label - choice - check - 3 * button);
    MoveWindow(labels_[2], pad, second, label, line, TRUE);
    MoveWindow(area_, pad + label, second, areaWidth, line, TRUE);
    int x = pad + label + areaWidth + pad;
    MoveWindow(view_, x, second, button, line, TRUE);
    x += button + pad;
    MoveWindow(labels_[3], x, second, label, line, TRUE);
    MoveWindow(maps_, x + label, second, choice, 200, TRUE);
    x += label + choice + pad;
    MoveWindow(case_, x, second, check, line, TRUE);
    x += check;
    MoveWindow(find_, x, second, button, line, TRUE);
    MoveWindow(stop_, x + button + pad, second, button, line, TRUE);
    const int third = second + line + pad;
    MoveWindow(progress_, pad, third + 4, 120, line - 8, TRUE);
    MoveWindow(status_, 2 * pad + 120, third, width - 3 * pad - 120, line, TRUE);
    const int bottom = height - pad - line, listTop = third + line + pad;
    MoveWindow(list_, pad, listTop, width - 2 * pad, std::max(40, bottom - pad - listTop), TRUE);
    // The buttons are placed from the right edge and the new model's box fills the rest: at a
    // width of 800 it runs from 56 to 364, and the first button starts at 376.
    const int act = 100, newWidth = std::max(80, width - 7 * pad - label - 4 * act);
    MoveWindow(labels_[4], pad, bottom, label + 8, line, TRUE);
    MoveWindow(newModel_, pad + label + 8, bottom, newWidth - 8, line, TRUE);
    MoveWindow(replace_, width - 4 * pad - 4 * act, bottom, act, line, TRUE);
    MoveWindow(remove_, width - 3 * pad - 3 * act, bottom, act, line, TRUE);
    MoveWindow(copy_, width - 2 * pad - 2 * act, bottom, act, line, TRUE);
    MoveWindow(export_, width - pad - act, bottom, act, line, TRUE);
}

void FindObjectsWindow::say(const textfile::Text& text) {
    MessageBoxW(window_, shown(text).c_str(), shown(core::kMessageBoxTitle).c_str(), MB_OK | MB_ICONWARNING);
}

bool FindObjectsWindow::ask(const textfile::Text& text) {
    return MessageBoxW(window_, shown(text).c_str(), shown(core::kMessageBoxTitle).c_str(),
                       MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Ties the window to its object. Messages that come before WM_NCCREATE, such as the first
// WM_GETMINMAXINFO, find no pointer and get the default handling.
LRESULT CALLBACK FindObjectsWindow::windowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<FindObjectsWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        // Set here because handle uses window_ while CreateWindowExW has not yet returned.
        self->window_ = h;
    }
    auto* self = reinterpret_cast<FindObjectsWindow*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (!self) {
        // A map posted to a window whose owner is gone: its memory freed here.
        if (msg == kMapSearched) delete reinterpret_cast<core::MapSearched*>(lp);
        if (msg == kModelsCounted) delete reinterpret_cast<std::vector<core::ModelUse>*>(lp);
        return DefWindowProcW(h, msg, wp, lp);
    }
    return self->handle(msg, wp, lp);
}

LRESULT FindObjectsWindow::handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case kMapSearched: {
        // Owned before its number is looked at, so a result from an abandoned search is freed as
        // well.
        std::unique_ptr<core::MapSearched> map(reinterpret_cast<core::MapSearched*>(lp));
        if (wp == search_) mapSearched(std::move(map));
        return 0;
    }
    case kSearchEnded:
        if (wp == search_) searchEnded();
        return 0;
    case kModelsCounted: {
        std::unique_ptr<std::vector<core::ModelUse>> models(reinterpret_cast<std::vector<core::ModelUse>*>(lp));
        // A count overtaken by a newer one is dropped, and models_ keeps what it had until the
        // newer one arrives.
        if (wp == count_) {
            models_ = std::move(*models);
            modelsCounted_ = true;
            // Offered from now on; shown at once only while the box is being typed in.
            offerModels(GetFocus() == modelEdit_ && GetWindowTextLengthW(modelEdit_) > 0);
        }
        return 0;
    }
    case WM_COMMAND:
        if (LOWORD(wp) == kModelId && HIWORD(wp) == CBN_EDITCHANGE) {
            // offerModels and closeOffers change the box's text themselves; offering_ keeps those
            // changes from starting another round of offers.
            if (!offering_) offerModels(true);
            return 0;
        }
        switch (LOWORD(wp)) {
        case kFindId: startSearch(); return 0;
        case kStopId: stopSearch(); return 0;
        case kReplaceId: replaceChosen(); return 0;
        case kRemoveId: removeChosen(); return 0;
        case kCopyId: copyChosen(); return 0;
        case kExportId: exportRows(); return 0;
        case kViewId: {
            // The objects window's plan as it is shown; with no plan shown, nothing to take.
            const std::optional<core::FindBox> shownArea = viewArea_ ? viewArea_() : std::nullopt;
            // The plan's area goes in as text, so startSearch reads it by the same path as an area
            // typed by hand, and it can be edited first.
            if (shownArea) SetWindowTextW(area_, shown(core::boxText(*shownArea)).c_str());
            else MessageBeep(MB_OK);
            return 0;
        }
        }
        break;
    case WM_NOTIFY: {
        const auto* n = reinterpret_cast<const NMHDR*>(lp);
        if (n->hwndFrom == list_ && n->code == LVN_GETDISPINFOW) {
            auto* d = reinterpret_cast<NMLVDISPINFOW*>(lp);
            const size_t row = static_cast<size_t>(d->item.iItem);
            // The list goes by the count last given by showRows, so the row is checked against
            // rows_ itself.
            if ((d->item.mask & LVIF_TEXT) && row < rows_.size() && d->item.iSubItem < core::kFoundColumns) {
                // The list reads the text after this handler has returned, so it must sit in a
                // member and not in a local. The next cell asked for overwrites it.
                cell_ = shown(core::foundCell(rows_[row], static_cast<core::FoundColumn>(d->item.iSubItem)));
                d->item.pszText = cell_.data();
            }
            return 0;
        }
        if (n->hwndFrom == list_ && n->code == LVN_COLUMNCLICK) {
            sortBy(reinterpret_cast<const NMLISTVIEW*>(lp)->iSubItem);
            return 0;
        }
        if (n->hwndFrom == list_ && n->code == NM_DBLCLK) {
            openChosen();
            return 0;
        }
        break;
    }
    case WM_SIZE:
        layOut();
        return 0;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lp);
        info->ptMinTrackSize = {520, 300};
        return 0;
    }
    case WM_CLOSE: {
        // Both threads are told to stop. Unlike the search, the count keeps its number, so a
        // result it has already posted is still taken in.
        stopSearch();
        if (countStop_) *countStop_ = true;
        RECT r{};
        GetWindowRect(window_, &r);
        placement_ = r;
        ShowWindow(window_, SW_HIDE);  // kept, with its results, while the program runs
        return 0;
    }
    }
    return DefWindowProcW(window_, msg, wp, lp);
}

// Takes key presses aimed at this window or its children. True means the key has been used up;
// false leaves it to the caller.
bool FindObjectsWindow::handleKey(const MSG& m) {
    if (!window_ || m.message != WM_KEYDOWN || !(m.hwnd == window_ || IsChild(window_, m.hwnd))) return false;
    const bool offersShown = SendMessageW(model_, CB_GETDROPPEDSTATE, 0, 0) != 0;
    if (m.wParam == VK_ESCAPE) {
        // Esc closes the offers first, then stops a search; then it closes the window.
        if (offersShown) closeOffers();
        else if (searching_) stopSearch();
        else PostMessageW(window_, WM_CLOSE, 0, 0);
        return true;
    }
    // A negative state means that Ctrl is down. The test for the list leaves Ctrl+C in the edit
    // boxes to copy their text.
    if (m.wParam == 'C' && m.hwnd == list_ && GetKeyState(VK_CONTROL) < 0) {
        copyChosen();
        return true;
    }
    if (m.wParam == VK_RETURN) {
        // In the boxes of the search, Enter searches; on a button it presses that button.
        if (m.hwnd == list_) openChosen();
        else if (m.hwnd == newModel_) replaceChosen();
        else if (m.hwnd == modelEdit_) {
            closeOffers();  // the offer picked, if one was, is what the box shows
            startSearch();
        } else if (m.hwnd == name_ || m.hwnd == area_ || m.hwnd == case_ || m.hwnd == maps_ || IsChild(maps_, m.hwnd))
            startSearch();
        else return false;
        return true;
    }
    return false;
}

void FindObjectsWindow::startSearch() {
    // A running search ends here even if the boxes are then refused. The earlier rows stay until
    // the whole query has been read, so a bad area does not empty the list.
    stopSearch();
    core::FindQuery query;
    bool matchCase = SendMessageW(case_, BM_GETCHECK, 0, 0) == BST_CHECKED;
    const std::optional<textfile::Text> name = windowGbk(name_), model = windowGbk(modelEdit_), area = windowGbk(area_);
    if (!name || !model || !area) {
        say(textfile::Text(core::kPasteNotGbkMessage));
        return;
    }
    // An empty box sets no condition, so with all three empty the query carries none.
    if (!name->empty()) query.name.emplace(*name, matchCase);
    if (!model->empty()) query.model.emplace(*model, matchCase);
    if (!area->empty()) {
        query.box = core::boxFromText(*area);
        if (!query.box) {
            say(textfile::Text(core::kFindBadBox));
            return;
        }
    }
    // Kept for replaceChosen, which needs the model this search asked for even if the box has been
    // changed since.
    modelAsked_ = model->empty() ? textfile::Text("*") : *model;
    std::vector<int32_t> maps;
    if (SendMessageW(maps_, CB_GETCURSEL, 0, 0) == 1) maps.push_back(editor_.mapIndex());
    else
        for (int32_t map = 0; map < core::kMapCount; ++map) maps.push_back(map);
    // Kept with the results: copying, replacing and removing work on the folder that was searched.
    folder_ = editor_.gameFolder();
    searched_.clear();
    rows_.clear();
    mapsAsked_ = maps.size();
    showRows();
    // A new flag for each search. Clearing the old one would let a thread that was told to stop,
    // but has not looked yet, carry on.
    stopFlag_ = std::make_shared<std::atomic<bool>>(false);
    // Raised before the thread starts, since the thread marks its messages with this number.
    ++search_;
    searching_ = true;
    EnableWindow(stop_, TRUE);
    SendMessageW(progress_, PBM_SETRANGE32, 0, static_cast<LPARAM>(maps.size()));
    SendMessageW(progress_, PBM_SETPOS, 0, 0);
    showStatus();
    auto work = std::make_unique<Search>(Search{window_, search_, stopFlag_, folder_, std::move(query), std::move(maps)});
    // The work is let go once the thread exists; otherwise work still frees it. Closing the handle
    // does not end the thread.
    if (HANDLE thread = CreateThread(nullptr, 0, search, work.get(), 0, nullptr)) {
        work.release();  // the thread owns it now
        CloseHandle(thread);
    } else {
        searchEnded();  // no thread to be had: nothing searched, said as a search ended
    }
}

// Does not wait: the thread sees the flag before or after the map it is on. With no search running
// it changes nothing on screen, so startSearch and closing can call it without asking.
void FindObjectsWindow::stopSearch() {
    if (stopFlag_) *stopFlag_ = true;
    if (!searching_) return;
    // What was found so far stays; whatever the thread still posts is dropped.
    ++search_;
    searchEnded();
}

void FindObjectsWindow::mapSearched(std::unique_ptr<core::MapSearched> map) {
    const bool sorted = sortColumn_ >= 0;
    // The objects move into rows_, which may be sorted across maps. The rest of the map's record
    // stays in searched_, where copying, replacing, removing and exporting need it.
    for (core::FoundObject& o : map->found) rows_.push_back(std::move(o));
    map->found.clear();
    searched_.push_back(std::move(*map));
    // New rows are appended at the end, so the whole list is sorted again as maps arrive. The
    // chosen column also carries over from one search to the next.
    if (sorted) core::sortFound(rows_, static_cast<core::FoundColumn>(sortColumn_), ascending_);
    SendMessageW(progress_, PBM_SETPOS, static_cast<WPARAM>(searched_.size()), 0);
    showRows();
    showStatus();
}

void FindObjectsWindow::searchEnded() {
    searching_ = false;
    EnableWindow(stop_, FALSE);
    showStatus();
}

void FindObjectsWindow::showStatus() {
    const auto number = [](size_t n) { return textfile::numberToText(static_cast<int32_t>(n)); };
    SetWindowTextW(status_, shown(textfile::concatTexts({core::kFindProgressOpening, number(searched_.size()),
                                                         core::kFindProgressMiddle, number(mapsAsked_),
                                                         core::kFindProgressFound, number(rows_.size()),
                                                         core::kFindProgressClosing}))
                                .c_str());
}

void FindObjectsWindow::showRows() {
    // The list keeps its scroll position while maps come in. The repaint below is needed because a
    // sort changes the cells without changing the count.
    ListView_SetItemCountEx(list_, static_cast<int>(rows_.size()), LVSICF_NOSCROLL);
    InvalidateRect(list_, nullptr, FALSE);
}

void FindObjectsWindow::sortBy(int column) {
    if (column < 0 || column >= core::kFoundColumns) return;
    // The same column again turns the order round, another starts ascending: first clicks on
    // column 3, then 3, then 1 give ascending, descending, ascending.
    ascending_ = column == sortColumn_ ? !ascending_ : true;
    sortColumn_ = column;
    core::sortFound(rows_, static_cast<core::FoundColumn>(column), ascending_);
    HWND header = ListView_GetHeader(list_);
    for (int i = 0; i < core::kFoundColumns; ++i) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        Header_GetItem(header, i, &item);
        // Both arrows are cleared on each heading before one is set, so the arrow of the column
        // sorted before goes away.
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (i == column) item.fmt |= ascending_ ? HDF_SORTUP : HDF_SORTDOWN;
        Header_SetItem(header, i, &item);
    }
    // The list remembers a selection by row number, and those rows now hold other objects, so it
    // is cleared; -1 addresses the whole list.
    ListView_SetItemState(list_, -1, 0, LVIS_SELECTED);
    showRows();
}

// Copies of the selected rows from top to bottom. Empty when nothing is selected, which the
// callers answer with a beep.
std::vector<core::FoundObject> FindObjectsWindow::chosenRows() const {
    std::vector<core::FoundObject> out;
    if (ListView_GetSelectedCount(list_) == 0) return out;
    for (int row = ListView_GetNextItem(list_, -1, LVNI_SELECTED); row >= 0;
         row = ListView_GetNextItem(list_, row, LVNI_SELECTED))
        if (static_cast<size_t>(row) < rows_.size()) out.push_back(rows_[static_cast<size_t>(row)]);
    return out;
}

void FindObjectsWindow::openChosen() {
    // The row must be both focused and selected, so with several selected the one last moved to is
    // opened.
    const int row = ListView_GetNextItem(list_, -1, LVNI_FOCUSED | LVNI_SELECTED);
    if (row < 0 || static_cast<size_t>(row) >= rows_.size()) {
        MessageBeep(MB_OK);
        return;
    }
    if (show_) show_(rows_[static_cast<size_t>(row)].map, rows_[static_cast<size_t>(row)].line);
}

void FindObjectsWindow::replaceChosen() {
    const std::vector<core::FoundObject> chosen = chosenRows();
    const std::optional<textfile::Text> newModel = windowGbk(newModel_);
    if (chosen.empty() || !newModel || newModel->empty()) {
        MessageBeep(MB_OK);
        // The focus goes to what is missing: the list when no row is chosen, otherwise the new
        // model's box.
        SetFocus(chosen.empty() ? list_ : newModel_);
        return;
    }
    std::vector<std::vector<core::TakenChange>> made;
    core::FoundChange change = core::modelReplacedIn(chosen, searched_, folder_, modelAsked_, *newModel, made);
    // The question is made together with the edits; an answer of No ends here, before the editor
    // is given them.
    if (!ask(change.question)) return;
    // Said by the editor when refused (a map changed since it was searched among them).
    if (editor_.changeAcrossMaps(std::move(change.edits), change.note) != core::WindowChange::unchanged) {
        if (changed_) changed_();
        countModels();  // a new model to offer, an old one used less
    }
    startSearch();  // the lines may have moved: found again
}

void FindObjectsWindow::copyChosen() {
    const std::vector<core::FoundObject> chosen = chosenRows();
    if (chosen.empty()) {
        MessageBeep(MB_OK);
        return;
    }
    const std::optional<textfile::Text> blocks = core::foundBlocks(chosen, searched_, folder_);
    if (!blocks) {
        // A map changed since it was searched: its lines may name other objects now.
        say(textfile::Text(core::kFileChangedElsewhereMessage));
        // The clipboard keeps what it held, and the new search brings the line numbers up to date
        // for another try.
        startSearch();
        return;
    }
    if (!putObjectsOnClipboard(window_, *blocks)) MessageBeep(MB_ICONWARNING);
}

void FindObjectsWindow::removeChosen() {
    const std::vector<core::FoundObject> chosen = chosenRows();
    if (chosen.empty()) {
        MessageBeep(MB_OK);
        return;
    }
    core::FoundChange change = core::objectsRemovedFrom(chosen, searched_, folder_);
    if (!ask(change.question)) return;
    if (editor_.changeAcrossMaps(std::move(change.edits), change.note) != core::WindowChange::unchanged && changed_)
        changed_();
    // Searched again whatever the editor answered, since rows_ and searched_ name lines that may
    // have moved.
    startSearch();
}

// Writes the whole list in its present order, whatever is selected, as a CSV file.
void FindObjectsWindow::exportRows() {
    if (rows_.empty()) {
        MessageBeep(MB_OK);
        return;
    }
    const core::FoundTable table = core::foundTable(rows_, searched_);
    // Checked before a path is asked for, so that a row GBK cannot hold is named by its map and
    // line at once.
    if (table.notGbk) {
        say(textfile::concatTexts({core::kExportNotGbkMessage, core::mapIdForIndex(table.notGbk->map), " ",
                                   core::sceneLineText(table.notGbk->line, "")}));
        return;
    }
    std::vector<wchar_t> buffer(32768, L'\0');
    // At most 32767 characters are copied, which leaves the last zero in place as the terminator.
    shown(core::kExportFileName).copy(buffer.data(), buffer.size() - 1);
    // The filter is a label and a pattern, each ended by a zero, with one more zero ending the
    // list. The zeros are added by count because a plain literal would stop at the first.
    const std::wstring filter = shown(core::kExportFilter) + std::wstring(1, L'\0') + L"*.csv" + std::wstring(2, L'\0');
    OPENFILENAMEW o{};
    o.lStructSize = sizeof o;
    o.hwndOwner = window_;
    o.lpstrFilter = filter.c_str();
    o.lpstrFile = buffer.data();
    o.nMaxFile = static_cast<DWORD>(buffer.size());
    o.lpstrDefExt = L"csv";
    // The dialog itself asks before an existing file is replaced, so the write below does not.
    // OFN_NOCHANGEDIR keeps the program's current directory as it was.
    o.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!GetSaveFileNameW(&o)) return;
    std::string path;
    // The file is written through a GBK path. One that cannot be converted is shown from the wide
    // buffer, since the GBK messages could not hold it.
    if (!textfile::wideToGbk(buffer.data(), path)) {
        MessageBoxW(window_, (shown(core::kExportPathNotGbkMessage) + L"\r\n" + buffer.data()).c_str(),
                    shown(core::kMessageBoxTitle).c_str(), MB_OK | MB_ICONWARNING);
        return;
    }
    if (!textfile::writeWholeFile(path, textfile::Bytes(table.bytes.begin(), table.bytes.end()))) {
        say(textfile::concatTexts({core::kExportFailedMessage, "\r\n", path}));
        return;
    }
    // Stands in the status line until showStatus next writes over it.
    SetWindowTextW(status_, shown(textfile::concatTexts({core::kExportedOpening,
                                                         textfile::numberToText(static_cast<int32_t>(rows_.size())),
                                                         core::kExportedClosing, path}))
                                .c_str());
}

void FindObjectsWindow::countModels() {
    // The older count is told to stop, and the raised number below turns away a result it may
    // already have posted.
    if (countStop_) *countStop_ = true;
    countStop_ = std::make_shared<std::atomic<bool>>(false);
    auto work = std::make_unique<ModelCount>(ModelCount{window_, ++count_, countStop_, editor_.gameFolder()});
    if (HANDLE thread = CreateThread(nullptr, 0, countModelsOfGame, work.get(), 0, nullptr)) {
        work.release();  // the thread owns it now
        CloseHandle(thread);
    }  // else the box offers what it offered before: nothing lost but a convenience
}

void FindObjectsWindow::offerModels(bool drop) {
    // Read twice: as GBK to compare with models_, and as wide text to put back unchanged. Text
    // with no GBK form gets no offers but is still kept.
    const std::optional<textfile::Text> typed = windowGbk(modelEdit_);
    const std::wstring text = windowText(modelEdit_);
    DWORD from = 0, to = 0;
    // The selection is saved as well, so that typing in the middle of a name does not throw the
    // caret elsewhere.
    SendMessageW(modelEdit_, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    const std::vector<textfile::Text> offers =
        typed ? core::modelsFitting(models_, *typed, kOffers) : std::vector<textfile::Text>();
    offering_ = true;
    // Emptying the list empties the box too: what was typed is put back as it was.
    SendMessageW(model_, CB_RESETCONTENT, 0, 0);
    for (const textfile::Text& m : offers) SendMessageW(model_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown(m).c_str()));
    // A single offer equal to the typed text adds nothing, so the list stays closed once a name is
    // complete.
    const bool nothingNew = offers.empty() || (offers.size() == 1 && typed && offers[0] == *typed);
    // Dropping the list can make the combo box fill in a matching entry, so the text and the
    // selection are put back after this and not before.
    SendMessageW(model_, CB_SHOWDROPDOWN, drop && !nothingNew, 0);
    SetWindowTextW(modelEdit_, text.c_str());
    SendMessageW(modelEdit_, EM_SETSEL, from, to);
    offering_ = false;
    if (drop) SetCursor(LoadCursorW(nullptr, IDC_ARROW));  // the drop hides the mouse's pointer otherwise
}

void FindObjectsWindow::closeOffers() {
    if (!SendMessageW(model_, CB_GETDROPPEDSTATE, 0, 0)) return;
    // Closing the list can change the text too, so it is read first and put back, with the caret
    // at its end. startSearch then reads what the box showed.
    const std::wstring text = windowText(modelEdit_);
    offering_ = true;
    SendMessageW(model_, CB_SHOWDROPDOWN, FALSE, 0);
    SetWindowTextW(modelEdit_, text.c_str());
    SendMessageW(modelEdit_, EM_SETSEL, text.size(), text.size());
    offering_ = false;
}

}  // namespace ui
