// The objects window's list of what the checks find: severity, line, object
// and what is wrong; a click shows the object, 修复 fixes one finding and
// 全部修复（同类） every one of its kind, each an ordinary change with its
// undo; 显示提示 shows the warnings or leaves them out.
#include "ui/objects_window.h"

#include <commctrl.h>

#include <algorithm>

#include "core/checks/finding_text.h"
#include "core/texts/messages.h"
#include "ui/gbk_text.h"
#include "ui/objects_window_ids.h"

namespace ui {

namespace {

// Takes findings from the checks to the screen and back to the editor as fixes. fillFindings
// reruns the check into findings_, and showFindings turns those to be shown into rows, noting in
// findingRows_ which finding each row stands for. The click and fix handlers go through that map,
// since hidden warnings make row numbers differ from indexes in findings_. A fix ends with a
// reread. The remaining methods select and centre an object, or tell which part of the world the
// plan shows.
enum FindingColumn { severityColumn, lineColumn, objectColumn, messageColumn };

}  // namespace

void ObjectsWindow::createFindings() {
    findingsList_ = makeControl(WC_LISTVIEWW, L"",
                                WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
                                kFindingsId, WS_EX_CLIENTEDGE);
    ListView_SetExtendedListViewStyle(findingsList_, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    // Added in the order of FindingColumn, whose values showFindings uses as column indexes.
    addListColumns(findingsList_, {{&core::kSeverityColumn, 50},
                                   {&core::kLineColumn, 60, true},
                                   {&core::kObjectColumn, 140},
                                   {&core::kMessageColumn, 420}});
    fixButton_ = makeControl(L"BUTTON", shownText(core::kFixButton), WS_TABSTOP | BS_PUSHBUTTON, kFixId);
    fixAllButton_ = makeControl(L"BUTTON", shownText(core::kFixAllButton), WS_TABSTOP | BS_PUSHBUTTON, kFixAllId);
    showWarningsBox_ =
        makeControl(L"BUTTON", shownText(core::kShowWarningsBox), WS_TABSTOP | BS_AUTOCHECKBOX, kShowWarningsId);
    SendMessageW(showWarningsBox_, BM_SETCHECK, showWarnings_ ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Three buttons and two gaps share the height: at 70 each button gets (70 - 4) / 3 = 22 pixels,
// while at 100 the 32 that would fit is capped at 28.
void ObjectsWindow::layOutFindings(int left, int top, int width, int height) {
    // The buttons stacked beside the list, in the list's height.
    const int pad = 6, gap = 2, button = 132, line = std::min(28, (height - 2 * gap) / 3);
    // Below a width of 178 the list stays at 40 and the buttons run past the given width.
    const int listWidth = std::max(40, width - button - pad);
    MoveWindow(findingsList_, left, top, listWidth, height, TRUE);
    const int buttonsLeft = left + listWidth + pad;
    MoveWindow(fixButton_, buttonsLeft, top, button, line, TRUE);
    MoveWindow(fixAllButton_, buttonsLeft, top + line + gap, button, line, TRUE);
    MoveWindow(showWarningsBox_, buttonsLeft, top + 2 * (line + gap), button, line, TRUE);
}

// When the text is not readable the list is still redrawn, so that rows of an earlier check do not
// stay.
void ObjectsWindow::fillFindings() {
    findings_.clear();
    if (readable_) {
        // Kept in a member because fixSelectedFinding hands the same spellings to the editor.
        spellings_ = editor_.otherMapsSpellings();
        findings_ = core::checkSceneAmong(objects_.text(), objects_.read(), spellings_);
    }
    showFindings();
}

void ObjectsWindow::showFindings() {
    findingRows_.clear();
    SendMessageW(findingsList_, WM_SETREDRAW, FALSE, 0);
    ListView_DeleteAllItems(findingsList_);
    const core::SceneObjects& read = objects_.read();
    // The objects are in the order of their lines: each finding's is looked up.
    const auto nameAt = [&read](uint32_t line) {
        const auto o = std::lower_bound(read.objects.begin(), read.objects.end(), line,
                                        [](const core::SceneObject& a, uint32_t l) { return a.line < l; });
        return o != read.objects.end() && o->line == line ? o->name : std::string_view();
    };
    for (size_t k = 0; k < findings_.size(); ++k) {
        const core::Finding& f = findings_[k];
        if (core::isWarning(f.kind) && !showWarnings_) continue;
        // Taken before the push, so the row and its place in findingRows_ agree. If finding 1 of
        // 0, 1, 2 is a hidden warning, findingRows_ becomes {0, 2} and row 1 means finding 2.
        const int row = static_cast<int>(findingRows_.size());
        findingRows_.push_back(k);
        std::wstring severity = shownText(core::severityText(f.kind));
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = severity.data();
        ListView_InsertItem(findingsList_, &item);
        std::wstring line = std::to_wstring(f.line);
        ListView_SetItemText(findingsList_, row, lineColumn, line.data());
        std::wstring name = shownText(nameAt(f.line));
        ListView_SetItemText(findingsList_, row, objectColumn, name.data());
        std::wstring text = shownText(core::findingText(f, read));
        ListView_SetItemText(findingsList_, row, messageColumn, text.data());
    }
    SendMessageW(findingsList_, WM_SETREDRAW, TRUE, 0);
    // The new rows have no selection, so there is nothing to fix until a row is selected.
    EnableWindow(fixButton_, FALSE);
    EnableWindow(fixAllButton_, FALSE);
    SetWindowTextW(window_, title().c_str());
}

// An empty result leaves the notification to the caller.
std::optional<LRESULT> ObjectsWindow::findingsNotify(const NMHDR* n) {
    if (n->hwndFrom != findingsList_) return std::nullopt;
    if (n->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(n);
        // Moving the selection reports both the row that loses it and the row that gains it; only
        // the gain passes. An index of -1, which stands for all items, is turned away before the
        // cast to size_t.
        if (!(change->uChanged & LVIF_STATE) || !(change->uNewState & LVIS_SELECTED) ||
            (change->uOldState & LVIS_SELECTED) || change->iItem < 0 ||
            static_cast<size_t>(change->iItem) >= findingRows_.size())
            return 0;
        const core::Finding& f = findings_[findingRows_[static_cast<size_t>(change->iItem)]];
        EnableWindow(fixButton_, core::hasFix(f.kind));
        EnableWindow(fixAllButton_, core::hasFix(f.kind));
        // The object it is about, selected in the list and the plan, the plan centred on it.
        if (const core::SceneObject* o = core::objectOnLine(objects_.read(), f.line)) {
            // The pointer's distance from the start of the array is the object's index.
            const auto index = static_cast<uint32_t>(o - objects_.read().objects.data());
            selectObjects({index}, true);
            centreObject(index);
        }
        return 0;
    }
    return std::nullopt;
}

void ObjectsWindow::fixSelectedFinding(bool allOfKind) {
    const int row = ListView_GetNextItem(findingsList_, -1, LVNI_SELECTED);
    if (row < 0 || static_cast<size_t>(row) >= findingRows_.size()) return;
    // A copy, because kind and line are needed after finishEdits, and a reference would dangle if
    // findings_ were refilled meanwhile.
    const core::Finding f = findings_[findingRows_[static_cast<size_t>(row)]];
    if (!core::hasFix(f.kind)) return;
    finishEdits();
    // No line means every finding of the kind; otherwise the line narrows the fix to the selected
    // one.
    const core::WindowChange done =
        editor_.fixFindings({f.kind}, allOfKind ? std::nullopt : std::optional<uint32_t>(f.line), spellings_, seen_);
    if (done == core::WindowChange::done && changed_) changed_();
    // Runs whatever the fix returned, while changed_ is called only when it was done.
    reread(std::nullopt, false);
}

// Without a window or an object on that line, selection, view and focus stay as they are.
void ObjectsWindow::showObjectOnLine(uint32_t line) {
    if (!window_) return;
    const core::SceneObject* found = core::objectOnLine(objects_.read(), line);
    if (!found) return;
    const auto object = static_cast<uint32_t>(found - objects_.read().objects.data());
    selectObjects({object}, true);
    centreObject(object);
    SetForegroundWindow(window_);
    SetFocus(list_);
}

std::optional<core::FindBox> ObjectsWindow::visibleArea() const {
    if (!window_ || !IsWindowVisible(window_)) return std::nullopt;
    RECT r{};
    GetClientRect(plan_, &r);
    const core::PlanPoint a = view_.toWorld({0, 0}), b = view_.toWorld({double(r.right), double(r.bottom)});
    // The plan shows two axes; the third keeps this full range, so depth leaves nothing out. With
    // axes 0 and 2 on the plan, index 1 stays unbounded.
    std::array<double, 3> low{-2147483647.0, -2147483647.0, -2147483647.0}, high{2147483647.0, 2147483647.0, 2147483647.0};
    const auto right = static_cast<size_t>(view_.rightAxis()), up = static_cast<size_t>(view_.upAxis());
    low[right] = a.x, high[right] = b.x;
    low[up] = a.y, high[up] = b.y;
    return core::boxBetween(low, high);
}

void ObjectsWindow::centreObject(uint32_t object) {
    const std::optional<POINT> at = whereDrawn(object);
    RECT client{};
    GetClientRect(plan_, &client);
    if (!at) return;
    // Pans by the dot's distance from the middle: in a plan 400 wide, a dot at x = 100 moves 100
    // pixels right. Unlike showObject, this also moves a dot already in view.
    view_.panBy(client.right / 2.0 - at->x, client.bottom / 2.0 - at->y);
    InvalidateRect(plan_, nullptr, FALSE);
}

}  // namespace ui
