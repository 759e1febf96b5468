/*
 * Small Win32 helpers: they register a window class, create child controls with a font, fill a
 * list's header and choose a window's place next to its owner. The last two functions work as a
 * pair: placeBesideOwner may push the owner aside and records its corner before and after, and
 * putOwnerBack uses that record to undo the push. Between the two calls the caller holds the
 * record.
 */
#include "ui/window_class.h"

#include <commctrl.h>

#include "core/editor/window_place.h"
#include "ui/gbk_text.h"

namespace ui {

bool registerWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC windowProc) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = name;
    return registerClassOnce(wc);
}

HWND makeChild(HWND parent, HFONT font, const wchar_t* cls, const std::wstring& text, DWORD style, int id,
               DWORD exStyle) {
    // For a child window the menu argument carries the control id, and the 10 by 10 size holds
    // only until a layout sets the real one.
    HWND h = CreateWindowExW(exStyle, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
    SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return h;
}

void addListColumns(HWND list, std::initializer_list<ListColumn> columns) {
    int c = 0;
    for (const ListColumn& given : columns) {
        // Held in a local because pszText points into it until the insert message returns.
        const std::wstring title = shownText(*given.title);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM | LVCF_FMT;
        column.fmt = given.right ? LVCFMT_RIGHT : LVCFMT_LEFT;
        column.cx = given.width;
        column.iSubItem = c;
        column.pszText = const_cast<wchar_t*>(title.c_str());
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
        ++c;
    }
}

RECT placeBesideOwner(HWND owner, const std::vector<HWND>& keepVisible, std::optional<OwnerMoved>* moved) {
    RECT main{}, work{};
    GetWindowRect(owner, &main);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    std::vector<core::ScreenRect> keep;
    for (HWND h : keepVisible) {
        RECT r{};
        if (h && GetWindowRect(h, &r)) keep.push_back({r.left, r.top, r.right, r.bottom});
    }
    const core::WindowPlace place = core::placeBeside({work.left, work.top, work.right, work.bottom},
                                                      {main.left, main.top, main.right, main.bottom}, keep);
    if (place.ownerMovedTo) {
        SetWindowPos(owner, nullptr, place.ownerMovedTo->first, place.ownerMovedTo->second, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Read back instead of relying on the asked-for corner, since putOwnerBack compares it
        // exactly; without a push, *moved keeps what it had.
        RECT now{};
        GetWindowRect(owner, &now);
        if (moved) *moved = OwnerMoved{{main.left, main.top}, {now.left, now.top}};
    }
    return RECT{place.window.left, place.window.top, place.window.right, place.window.bottom};
}

void putOwnerBack(HWND owner, const std::optional<OwnerMoved>& moved) {
    RECT now{};
    // An owner pushed from 100,50 to 20,50 and then dragged to 25,50 no longer matches `to`, so it
    // stays at 25,50.
    if (!moved || !IsWindow(owner) || !GetWindowRect(owner, &now) || now.left != moved->to.x || now.top != moved->to.y)
        return;
    SetWindowPos(owner, nullptr, moved->from.x, moved->from.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace ui
