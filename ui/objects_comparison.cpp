// The objects window compares the file with a version from the map's
// history: the differences listed in place of the findings, as the command
// line's diff says them, and marked on the plan; a click on a difference
// selects its object (or shows where a removed one stood).
#include "ui/objects_window.h"

#include <commctrl.h>

#include <cmath>

#include "core/texts/messages.h"
#include "ui/gbk_text.h"
#include "ui/objects_window_ids.h"

namespace ui {

namespace {

// Two members carry the whole comparison: compared_ holds the chosen version's text and its parsed
// objects, and is non-null exactly while a comparison is on; comparison_ holds the rows and marks
// worked out from it against the objects as they now stand. compareWithVersion fills the first,
// compareAgain rebuilds the second, and endComparison drops both and brings the findings back. The
// list stores no text of its own, so comparisonNotify supplies each cell on request. A list row,
// an entry of comparison_.rows and the argument of stoodAt and whereStood are the same index.
enum DifferenceColumn { lineColumn, objectColumn, whatColumn };

}  // namespace

void ObjectsWindow::createComparison() {
    differencesList_ = makeControl(WC_LISTVIEWW, L"",
                                   WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                                       LVS_NOSORTHEADER,
                                   kDifferencesId, WS_EX_CLIENTEDGE);
    ListView_SetExtendedListViewStyle(differencesList_, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    // The order must match DifferenceColumn, because comparisonNotify picks a cell's text by
    // comparing the column number with that enum.
    addListColumns(differencesList_, {{&core::kLineColumn, 70, true},
                                      {&core::kObjectColumn, 140},
                                      {&core::kComparedWhatColumn, 420}});
    comparingLabel_ = makeControl(L"STATIC", L"", SS_LEFT, -1);
    endCompareButton_ = makeControl(L"BUTTON", shownText(core::kEndCompareButton), WS_TABSTOP | BS_PUSHBUTTON,
                                    kEndCompareId);
    // These controls share their place with the findings, so they stay hidden until
    // compareWithVersion swaps the two sets.
    for (HWND h : {differencesList_, comparingLabel_, endCompareButton_}) ShowWindow(h, SW_HIDE);
}

// Three lines and two gaps must fit the height. At height 64 a line is 20, the label takes 42, and
// the button starts at 44 and ends at 64; from height 88 up, a line stays 28. The list keeps at
// least 40, so in a very narrow window the button column runs past the width.
void ObjectsWindow::layOutComparison(int left, int top, int width, int height) {
    // As the findings: the list, and beside it what is compared above the button.
    const int pad = 6, gap = 2, button = 132, line = std::min(28, (height - 2 * gap) / 3);
    const int listWidth = std::max(40, width - button - pad);
    MoveWindow(differencesList_, left, top, listWidth, height, TRUE);
    const int buttonsLeft = left + listWidth + pad;
    MoveWindow(comparingLabel_, buttonsLeft, top, button, 2 * line + gap, TRUE);
    MoveWindow(endCompareButton_, buttonsLeft, top + 2 * (line + gap), button, line, TRUE);
}

void ObjectsWindow::compareWithVersion(uint64_t version) {
    if (!window_) return;
    // Pending edits go in first, so that the comparison sees them.
    finishEdits();
    // Fetched before any state changes: if it fails, a comparison already on show stays as it was.
    std::optional<textfile::Text> text = editor_.versionText(version);
    if (!text) return;  // said why
    compared_ = std::make_unique<Compared>();
    compared_->version = version;
    compared_->text = std::move(*text);
    compared_->read = core::readSceneObjects(compared_->text);
    for (HWND h : {findingsList_, fixButton_, fixAllButton_, showWarningsBox_}) ShowWindow(h, SW_HIDE);
    for (HWND h : {differencesList_, comparingLabel_, endCompareButton_}) ShowWindow(h, SW_SHOW);
    // Must come before fitPlan, since the old positions exist only once comparison_ is filled.
    compareAgain();
    fitPlan();  // where removed objects stood too
    SetForegroundWindow(window_);
    SetFocus(differencesList_);
}

void ObjectsWindow::compareAgain() {
    if (!compared_) return;
    comparison_ = readable_ ? core::compareWithVersion(compared_->text, compared_->read, objects_.text(), objects_.read())
                            : core::VersionComparison{};
    // Index -1 means every row. Without this a selection could stay on a row number that now
    // stands for another difference, and clicking that row would raise no new selection.
    ListView_SetItemState(differencesList_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetItemCountEx(differencesList_, static_cast<int>(comparison_.rows.size()), 0);
    textfile::Text said = textfile::concatTexts(
        {core::kComparingOpening, std::to_string(compared_->version), core::kComparingClosing});
    if (comparison_.rows.empty() && comparison_.count.empty())
        said = textfile::concatTexts({said, core::kColonClosing, core::kComparedSame});
    else if (!comparison_.count.empty())
        said = textfile::concatTexts({said, "\r\n", comparison_.count});
    SetWindowTextW(comparingLabel_, shownText(said).c_str());
    // The rows may say something else while their number is the same, so the list is told to ask
    // for its texts again.
    InvalidateRect(differencesList_, nullptr, FALSE);
    InvalidateRect(plan_, nullptr, FALSE);
}

void ObjectsWindow::endComparison() {
    if (!compared_) return;
    // Asked before the controls are hidden, because hiding them can move the focus itself.
    const bool hadFocus = GetFocus() == differencesList_ || GetFocus() == endCompareButton_;
    compared_.reset();
    comparison_ = {};
    ListView_SetItemCountEx(differencesList_, 0, 0);
    for (HWND h : {differencesList_, comparingLabel_, endCompareButton_}) ShowWindow(h, SW_HIDE);
    for (HWND h : {findingsList_, fixButton_, fixAllButton_, showWarningsBox_}) ShowWindow(h, SW_SHOW);
    if (hadFocus) SetFocus(list_);
    InvalidateRect(plan_, nullptr, FALSE);
}

// Empty for a row past the end, for a difference without an old position, and for a position that
// gives no number on the plane, so callers need no checks of their own.
std::optional<core::PlanPoint> ObjectsWindow::stoodAt(size_t difference) const {
    if (difference >= comparison_.rows.size() || !comparison_.rows[difference].was) return std::nullopt;
    const core::PlanPoint p = view_.onPlane(comparison_.rows[difference].was->data());
    if (std::isnan(p.x) || std::isnan(p.y)) return std::nullopt;
    return p;
}

std::optional<POINT> ObjectsWindow::whereStood(size_t difference) const {
    const std::optional<core::PlanPoint> at = stoodAt(difference);
    if (!at) return std::nullopt;
    const core::PlanPoint s = view_.toScreenHeld(*at);
    return POINT{static_cast<LONG>(std::lround(s.x)), static_cast<LONG>(std::lround(s.y))};
}

// An empty result means the notice is not dealt with here; a value is the answer to return.
std::optional<LRESULT> ObjectsWindow::comparisonNotify(const NMHDR* n, LPARAM lp) {
    if (n->hwndFrom != differencesList_) return std::nullopt;
    if (n->code == LVN_GETDISPINFOW) {
        auto* info = reinterpret_cast<NMLVDISPINFOW*>(lp);
        const auto row = static_cast<size_t>(info->item.iItem);
        if ((info->item.mask & LVIF_TEXT) && row < comparison_.rows.size()) {
            const core::ComparedRow& r = comparison_.rows[row];
            const int column = info->item.iSubItem;
            // Kept in a member because the list reads pszText after this handler has returned; a
            // local string would be gone by then.
            cell_ = shownText(column == lineColumn ? r.line : column == objectColumn ? r.name : r.what);
            info->item.pszText = cell_.data();
        }
        return 0;
    }
    if (n->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(n);
        // Only a row going from unselected to selected passes. Focus changes, deselection and the
        // whole-list notice from compareAgain, whose item is -1, stop here.
        if (!(change->uChanged & LVIF_STATE) || !(change->uNewState & LVIS_SELECTED) ||
            (change->uOldState & LVIS_SELECTED) || change->iItem < 0 ||
            static_cast<size_t>(change->iItem) >= comparison_.rows.size())
            return 0;
        const auto row = static_cast<size_t>(change->iItem);
        const core::ComparedRow& r = comparison_.rows[row];
        if (r.object) {
            selectObjects({*r.object}, true);
            centreObject(*r.object);
        } else if (const std::optional<POINT> at = whereStood(row)) {
            // Gone from the file: nothing to select, the plan centred where it stood.
            selectObjects({}, false);
            RECT client{};
            GetClientRect(plan_, &client);
            // The shift is the centre minus the old place: in a 400 by 300 plan, a point at 100,
            // 50 moves by 100, 100.
            view_.panBy(client.right / 2.0 - at->x, client.bottom / 2.0 - at->y);
            InvalidateRect(plan_, nullptr, FALSE);
        }
        return 0;
    }
    return std::nullopt;
}

// The marks of the comparison, under the selection's: a line from where each
// moved object stood, a faint ring where each removed one stood, a square
// round each object added or changed.
void ObjectsWindow::drawComparison(HDC dc, const std::function<void(core::PlanPoint, uint32_t, int, bool)>& mark) {
    if (!compared_) return;
    constexpr COLORREF kMoved = RGB(235, 140, 20);
    HPEN pen = CreatePen(PS_SOLID, 1, kMoved);
    HGDIOBJ old = SelectObject(dc, pen);
    for (size_t k = 0; k < comparison_.rows.size(); ++k) {
        const core::ComparedRow& r = comparison_.rows[k];
        // A line needs both ends: an old position, and an object that still has a place on the
        // plan.
        if (!r.object || !stoodAt(k) || *r.object >= placed_.size() || std::isnan(placed_[*r.object].x)) continue;
        const core::PlanPoint from = view_.toScreenHeld(*stoodAt(k)), to = view_.toScreenHeld(drawnAt(*r.object));
        MoveToEx(dc, static_cast<int>(std::lround(from.x)), static_cast<int>(std::lround(from.y)), nullptr);
        LineTo(dc, static_cast<int>(std::lround(to.x)), static_cast<int>(std::lround(to.y)));
    }
    // The pen has to be out of the device context before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
    GdiFlush();  // the lines in the bitmap before its pixels are written
    // COLORREF keeps red in the low byte, the bitmap's pixels keep it in the third: RGB(235, 140,
    // 20) is 0x148CEB and becomes 0xEB8C14.
    const auto pixel = [](COLORREF c) {
        return static_cast<uint32_t>(GetRValue(c)) << 16 | static_cast<uint32_t>(GetGValue(c)) << 8 | GetBValue(c);
    };
    for (size_t k = 0; k < comparison_.rows.size(); ++k) {
        const core::ComparedRow& r = comparison_.rows[k];
        const std::optional<core::PlanPoint> was = stoodAt(k);
        if (!was) continue;
        const uint32_t colour = pixel(r.object ? kMoved : RGB(225, 120, 120));
        mark(*was, colour, r.object ? 2 : 4, false);
        if (!r.object)
            for (const int radius : {0, 1}) mark(*was, colour, radius, false);  // a faint dot in the ring
    }
    // Marks are indexed by object, not by row, so they run alongside placed_ and the loop stops at
    // the shorter of the two.
    for (uint32_t i = 0; i < comparison_.marks.size() && i < placed_.size(); ++i) {
        if (comparison_.marks[i] == core::ComparedMark::none || std::isnan(placed_[i].x)) continue;
        mark(drawnAt(i), pixel(comparison_.marks[i] == core::ComparedMark::added ? RGB(20, 170, 40) : kMoved), 5, true);
    }
}

}  // namespace ui
