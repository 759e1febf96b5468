/*
 * Runs a modal dialog over the version history of a map, where the user can go back to a version,
 * pick one to compare or set how many days are kept. showHistory builds the template in memory and
 * hands a Dialog on its own stack to dialogProc, which keeps the pointer in the window and passes
 * the state to the helpers. fill copies the rows from the editor and lists them in the same order,
 * so a list index is also an index into the rows. Going back refills the list and stays open,
 * while comparing closes the dialog and returns the id.
 */
#include "ui/history_dialog.h"

#include <commctrl.h>

#include <optional>
#include <string>
#include <vector>

#include "core/history/journal.h"
#include "core/texts/messages.h"
#include "ui/dialog_template.h"
#include "ui/gbk_text.h"
#include "ui/window_class.h"

namespace ui {

namespace {

// State of one showing of the dialog. The references stay valid because the dialog is modal and
// ends before showHistory returns. showHistory initialises the members by position, so their order
// matters.
struct Dialog {
    HFONT font;
    core::ItemEditor& editor;
    const std::function<void()>& changed;
    std::vector<core::HistoryRow> rows;
    uint32_t keepDays = core::kDefaultKeepDays;
    std::optional<uint64_t> compare;  // the version 比较… chose
    bool refusing = false;            // a refusal of the days typed is up
};

// The days box's own notice: Enter was pressed in it.
constexpr WORD kDaysEntered = 0x7FF0;

HWND listOf(HWND dialog) { return GetDlgItem(dialog, kHistoryListId); }

// Starting from -1 searches from the first row; the result is -1 when nothing is selected, so
// callers check it before indexing.
int selectedRow(HWND dialog) {
    return static_cast<int>(SendMessageW(listOf(dialog), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// Going back is offered for a version that is not the file and can be rebuilt.
void followSelection(HWND dialog, const Dialog& d) {
    // The greyed state set here is also the rule the command handlers test before they go back or
    // compare, so it has to follow each change of selection or rows.
    const int row = selectedRow(dialog);
    const bool can = row >= 0 && static_cast<size_t>(row) < d.rows.size() && !d.rows[static_cast<size_t>(row)].current &&
                     !d.rows[static_cast<size_t>(row)].lost;
    EnableWindow(GetDlgItem(dialog, IDOK), can);
    EnableWindow(GetDlgItem(dialog, kCompareId), can);
}

void setCell(HWND list, int row, int column, const std::wstring& text) {
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// The versions as the history holds them now, the current one selected.
void fill(HWND dialog, Dialog& d) {
    const core::MapHistory history = d.editor.mapHistory();
    // The rows are replaced before the list is touched, because list changes send notifications
    // that reach followSelection while this function is still running.
    d.rows = history.rows;
    d.keepDays = history.keepDays;
    HWND list = listOf(dialog);
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    // The first row is selected when none is marked current.
    int selected = 0;
    for (size_t k = 0; k < d.rows.size(); ++k) {
        const core::HistoryRow& r = d.rows[k];
        const int row = static_cast<int>(k);
        const std::wstring id = r.id ? std::to_wstring(r.id) : std::wstring();  // 0: not a version yet
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = const_cast<wchar_t*>(id.c_str());
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        setCell(list, row, 1, shownText(r.when));
        setCell(list, row, 2, shownText(r.what));
        setCell(list, row, 3, shownText(r.count));
        setCell(list, row, 4, shownText(r.size));
        setCell(list, row, 5, r.current ? shownText(core::kCurrentVersionMarker)
                              : r.lost  ? shownText(core::kLostVersionMarker)
                                        : L"");
        if (r.current) selected = row;
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    if (!d.rows.empty()) {
        LVITEMW state{};
        state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(&state));
        SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(selected), FALSE);
    }
    SetDlgItemTextW(dialog, kKeepDaysId, std::to_wstring(d.keepDays).c_str());
    // Selecting a row already notifies the dialog, but an empty list selects nothing, and the
    // buttons must be greyed then too.
    followSelection(dialog, d);
}

void goBack(HWND dialog, Dialog& d) {
    const int row = selectedRow(dialog);
    if (row < 0 || static_cast<size_t>(row) >= d.rows.size()) return;
    // The list is refilled whether or not the revert succeeded, but the owner is told only of a
    // success.
    if (d.editor.revertToVersion(d.rows[static_cast<size_t>(row)].id)) d.changed();
    fill(dialog, d);
    // Refilling selects the current version, which greys the revert button; focus left on a
    // disabled button would leave the keyboard without a target.
    SetFocus(listOf(dialog));
}

// Enter in the days box keeps the days typed: the box asks for the key (the
// dialog's default button, 回到此版本, may be greyed and would take it).
LRESULT CALLBACK daysBoxProc(HWND box, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
    // Only Enter is claimed, so Tab and Esc keep their usual meaning in the dialog. lp is null
    // when the question is not about a particular key.
    if (msg == WM_GETDLGCODE && lp && reinterpret_cast<const MSG*>(lp)->message == WM_KEYDOWN &&
        reinterpret_cast<const MSG*>(lp)->wParam == VK_RETURN)
        return DefSubclassProc(box, msg, wp, lp) | DLGC_WANTALLKEYS;
    if (msg == WM_KEYDOWN && wp == VK_RETURN) {
        SendMessageW(GetParent(box), WM_COMMAND, MAKEWPARAM(kKeepDaysId, kDaysEntered), reinterpret_cast<LPARAM>(box));
        return 0;
    }
    if (msg == WM_CHAR && wp == L'\r') return 0;  // no beep
    return DefSubclassProc(box, msg, wp, lp);
}

// A changed number of days is kept as soon as it is typed (Enter, or the box
// left); anything else is refused there and then, the days kept as they were.
void keepDaysTyped(HWND dialog, Dialog& d) {
    // The message box below takes the focus from the days box, and the resulting EN_KILLFOCUS
    // comes back here; without this flag a second refusal would open over the first.
    if (d.refusing) return;
    BOOL ok = FALSE;
    const UINT days = GetDlgItemInt(dialog, kKeepDaysId, &ok, FALSE);
    // An empty box or a number too large for UINT leaves ok false. With 30 days kept, typing 0 or
    // 100001 is refused and the box shows 30 again, while typing 30 passes without a write.
    if (ok && days >= 1 && days <= 100000) {
        if (days != d.keepDays && d.editor.setKeepDays(days)) d.keepDays = days;
        return;
    }
    wchar_t typed[32] = {};
    // Read before the box is reset, so that the message can quote what was typed.
    GetDlgItemTextW(dialog, kKeepDaysId, typed, 32);
    d.refusing = true;
    MessageBoxW(dialog, (shownText(core::kKeepDaysRangeMessage) + typed).c_str(),
                shownText(core::kMessageBoxTitle).c_str(), MB_OK | MB_ICONWARNING);
    SetDlgItemTextW(dialog, kKeepDaysId, std::to_wstring(d.keepDays).c_str());
    d.refusing = false;
}

INT_PTR CALLBACK dialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    auto* d = reinterpret_cast<Dialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG: {
        // Until this message the stored pointer is null, so the state is taken from the creation
        // parameter.
        d = reinterpret_cast<Dialog*>(lp);
        SetWindowLongPtrW(dialog, DWLP_USER, static_cast<LONG_PTR>(lp));
        useFont(dialog, d->font);
        HWND list = listOf(dialog);
        SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
        // The order here must match the column numbers fill writes, 0 for the id to 5 for the
        // state.
        addListColumns(list, {{&core::kVersionColumn, 50, true},
                              {&core::kTimeColumn, 120},
                              {&core::kWhatColumn, 240},
                              {&core::kCountColumn, 60, true},
                              {&core::kSizeColumn, 80, true},
                              {&core::kStateColumn, 80}});
        SetWindowSubclass(GetDlgItem(dialog, kKeepDaysId), daysBoxProc, 1, 0);
        fill(dialog, *d);
        SetFocus(list);
        return FALSE;  // the focus is set
    }
    case WM_NOTIFY: {
        const auto* n = reinterpret_cast<const NMHDR*>(lp);
        if (n->idFrom == kHistoryListId && n->code == LVN_ITEMCHANGED) followSelection(dialog, *d);
        // The first click of the pair has already moved the selection, so the button's state
        // speaks for the row clicked; a row that cannot be gone back to is ignored.
        if (n->idFrom == kHistoryListId && n->code == NM_DBLCLK && IsWindowEnabled(GetDlgItem(dialog, IDOK)))
            goBack(dialog, *d);
        return FALSE;
    }
    case WM_COMMAND:
        if (LOWORD(wp) == kKeepDaysId && (HIWORD(wp) == EN_KILLFOCUS || HIWORD(wp) == kDaysEntered)) {
            keepDaysTyped(dialog, *d);
            return TRUE;
        }
        // A mouse click on the button does not land here, since it moves the focus first and
        // EN_KILLFOCUS has then kept the days.
        if (LOWORD(wp) == IDOK && GetFocus() == GetDlgItem(dialog, kKeepDaysId)) {
            keepDaysTyped(dialog, *d);  // Enter in the box keeps the days, never goes back
            return TRUE;
        }
        if (LOWORD(wp) == IDOK) {
            if (IsWindowEnabled(GetDlgItem(dialog, IDOK))) goBack(dialog, *d);
            else MessageBeep(MB_OK);
            return TRUE;
        }
        if (LOWORD(wp) == kCompareId) {
            // Compared in the objects window, where the plan can show it.
            const int row = selectedRow(dialog);
            if (!IsWindowEnabled(GetDlgItem(dialog, kCompareId)) || row < 0 || static_cast<size_t>(row) >= d->rows.size()) {
                MessageBeep(MB_OK);
                return TRUE;
            }
            // The id is copied out because the rows go away with the dialog's state, and the
            // caller needs only the id.
            d->compare = d->rows[static_cast<size_t>(row)].id;
            keepDaysTyped(dialog, *d);
            EndDialog(dialog, kCompareId);
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            // Esc can arrive with the focus still in the days box, so the days typed are kept here
            // rather than dropped. This comes before EndDialog so that a refusal still has its
            // dialog to stand over.
            keepDaysTyped(dialog, *d);
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

// Blocks until the dialog closes. Returns the id of the version to compare, or nothing when the
// dialog was just closed or could not be created.
std::optional<uint64_t> showHistory(HWND owner, HFONT font, core::ItemEditor& editor,
                                    const std::function<void()>& changed) {
    // The list view class must be registered before the dialog is created, or creating its list
    // control would fail.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    Template t;
    // Dialog units, not pixels. bottom is the top of the row of controls under the list: the list
    // runs from 6 to 202 and the days box starts at 210. The close button spans 388 to 454,
    // leaving the same margin of 6 as the list.
    const short width = 460, height = 230, bottom = 210;
    t.header(shownText(core::kHistoryTitle), 6, width, height);
    t.item(WC_LISTVIEWW, L"", WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, kHistoryListId,
           6, 6, static_cast<short>(width - 12), static_cast<short>(bottom - 14));
    t.item(kStatic, shownText(core::kKeepDaysLabel), SS_RIGHT, -1, 6, static_cast<short>(bottom + 2), 44, 10);
    t.item(kEdit, L"", WS_TABSTOP | WS_BORDER | ES_NUMBER | ES_AUTOHSCROLL, kKeepDaysId, 52, bottom, 36, 13);
    t.item(kStatic, shownText(core::kKeepDaysNote), SS_LEFT, -1, 92, static_cast<short>(bottom + 2), 140,
           10);
    t.item(kButton, shownText(core::kCompareButton), WS_TABSTOP | BS_PUSHBUTTON, kCompareId,
           static_cast<short>(width - 232), static_cast<short>(bottom - 1), 66, 14);
    t.item(kButton, shownText(core::kRevertButton), WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK,
           static_cast<short>(width - 162), static_cast<short>(bottom - 1), 84, 14);
    t.item(kButton, shownText(core::kCloseButton), WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL, static_cast<short>(width - 72),
           static_cast<short>(bottom - 1), 66, 14);
    Dialog d{font, editor, changed, {}, core::kDefaultKeepDays, std::nullopt, false};
    DialogBoxIndirectParamW(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE)), t.get(), owner,
                            dialogProc, reinterpret_cast<LPARAM>(&d));
    return d.compare;
}

}  // namespace ui
