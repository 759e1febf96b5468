// The objects window's list: owner-data rows over the object list, its
// selection (the one selection the plan and the strip show), sorting with
// the direction shown in the header.
#include "ui/objects_window.h"

#include <commctrl.h>

#include "core/editor/column_text.h"
#include "core/texts/messages.h"
#include "ui/gbk_text.h"
#include "ui/objects_window_ids.h"

namespace ui {

namespace {

core::ObjectColumn columnAt(int i) { return static_cast<core::ObjectColumn>(i); }

// At 96 dots an inch: 序号 with its sort arrow, 名称 narrower than the rest allow.
constexpr int kColumnWidths[core::kObjectColumns] = {54, 92, 56, 44, 56, 88, 48, 48};

}  // namespace

void ObjectsWindow::createList() {
    list_ = makeControl(WC_LISTVIEWW, L"", WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS, kListId,
                        WS_EX_CLIENTEDGE);
    ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    for (int i = 0; i < core::kObjectColumns; ++i) {
        std::wstring name = shownText(core::objectColumnTitle(columnAt(i)));
        LVCOLUMNW c{};
        c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        c.fmt = (columnAt(i) == core::ObjectColumn::name || columnAt(i) == core::ObjectColumn::model) ? LVCFMT_LEFT
                                                                                                       : LVCFMT_RIGHT;
        c.cx = kColumnWidths[i];
        c.pszText = name.data();
        ListView_InsertColumn(list_, i, &c);
    }
    showSortArrow();
}

// Every column in view without a scroll bar at the window's first size: the
// columns narrowed alike when the list is narrower than they are (room kept
// for the vertical scroll bar); later the widths are the user's.
void ObjectsWindow::fitColumns() {
    RECT r{};
    GetClientRect(list_, &r);
    const int room = r.right - ((GetWindowLongW(list_, GWL_STYLE) & WS_VSCROLL) ? 0 : GetSystemMetrics(SM_CXVSCROLL));
    int all = 0;
    for (const int w : kColumnWidths) all += w;
    if (room <= 0 || room >= all) return;
    for (int i = 0; i < core::kObjectColumns; ++i) ListView_SetColumnWidth(list_, i, kColumnWidths[i] * room / all);
}

void ObjectsWindow::showRows() {
    ListView_SetItemCountEx(list_, static_cast<int>(objects_.rows().size()), LVSICF_NOSCROLL);
    InvalidateRect(list_, nullptr, FALSE);
}

void ObjectsWindow::showSortArrow() {
    HWND header = ListView_GetHeader(list_);
    for (int i = 0; i < core::kObjectColumns; ++i) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        Header_GetItem(header, i, &item);
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (columnAt(i) == objects_.sortColumn()) item.fmt |= objects_.ascending() ? HDF_SORTUP : HDF_SORTDOWN;
        Header_SetItem(header, i, &item);
    }
}

std::set<uint32_t> ObjectsWindow::selectedObjects() const {
    std::set<uint32_t> out;
    // Asking a list of many rows for its selection costs: not when there is none.
    if (!list_ || ListView_GetSelectedCount(list_) == 0) return out;
    for (int row = ListView_GetNextItem(list_, -1, LVNI_SELECTED); row >= 0;
         row = ListView_GetNextItem(list_, row, LVNI_SELECTED))
        if (static_cast<size_t>(row) < objects_.rows().size()) out.insert(objects_.rows()[static_cast<size_t>(row)]);
    return out;
}

void ObjectsWindow::selectObjects(const std::set<uint32_t>& objects, bool scrollTo) {
    if (ListView_GetSelectedCount(list_) > 0) ListView_SetItemState(list_, -1, 0, LVIS_SELECTED);
    int first = -1;
    for (const uint32_t o : objects) {
        const int64_t row = objects_.rowOf(o);
        if (row < 0) continue;
        ListView_SetItemState(list_, static_cast<int>(row), LVIS_SELECTED, LVIS_SELECTED);
        if (first < 0 || row < first) first = static_cast<int>(row);
    }
    if (first >= 0) ListView_SetItemState(list_, first, LVIS_FOCUSED, LVIS_FOCUSED);
    if (scrollTo && first >= 0) ListView_EnsureVisible(list_, first, FALSE);
    noteSelectionChanged();
}

void ObjectsWindow::noteSelectionChanged() {
    if (selectionNoted_ || !window_) return;
    selectionNoted_ = true;
    PostMessageW(window_, kSelectionChanged, 0, 0);
}

std::optional<LRESULT> ObjectsWindow::listNotify(const NMHDR* n, LPARAM lp) {
    if (n->hwndFrom != list_) return std::nullopt;
    switch (n->code) {
    case LVN_GETDISPINFOW: {
        auto* info = reinterpret_cast<NMLVDISPINFOW*>(lp);
        if (info->item.mask & LVIF_TEXT) {
            cell_ = shownText(objects_.cellText(static_cast<size_t>(info->item.iItem), columnAt(info->item.iSubItem)));
            info->item.pszText = cell_.data();
        }
        return 0;
    }
    case LVN_COLUMNCLICK: {
        const auto column = columnAt(reinterpret_cast<const NMLISTVIEW*>(lp)->iSubItem);
        const std::set<uint32_t> kept = selectedObjects();
        objects_.sortBy(column, objects_.sortColumn() == column ? !objects_.ascending() : true);
        showRows();
        showSortArrow();
        selectObjects(kept, true);
        return 0;
    }
    case NM_DBLCLK:
        useSelectedAsTemplate();
        return 0;
    case NM_KILLFOCUS:
        flushRun();  // a run of keys ends where the focus leaves
        return 0;
    case LVN_ITEMCHANGED:
    case LVN_ODSTATECHANGED:
        noteSelectionChanged();
        return 0;
    default:
        return std::nullopt;
    }
}

}  // namespace ui
