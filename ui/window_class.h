// What the tool's second windows (the objects window, the find window)
// share: their class registered once per process, their children made with
// the program's font, and their first place beside the main window.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "core/texts/messages.h"

namespace ui {

inline bool registerClassOnce(const WNDCLASSEXW& wc) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(wc.hInstance, wc.lpszClassName, &existing)) return true;
    return RegisterClassExW(&wc) != 0;
}

// A plain window class of the dialog colour with the arrow cursor.
bool registerWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC windowProc);

// A visible child of `parent` with the font; placed by the window's layout.
HWND makeChild(HWND parent, HFONT font, const wchar_t* cls, const std::wstring& text, DWORD style, int id,
               DWORD exStyle = 0);

// A report list's columns, in order: each title's text, width and side.
struct ListColumn {
    const core::Message* title;
    int width;
    bool right = false;  // numbers stand at the right
};
void addListColumns(HWND list, std::initializer_list<ListColumn> columns);

// Beside `owner` where the work area has room, else where it hides none of
// `keepVisible` (the owner moved when that is the only way).
// Where the owner stood and where it was moved to, when it was moved out of the way.
struct OwnerMoved {
    POINT from, to;
};
RECT placeBesideOwner(HWND owner, const std::vector<HWND>& keepVisible, std::optional<OwnerMoved>* moved = nullptr);
// The owner back where it stood, unless it was moved again since.
void putOwnerBack(HWND owner, const std::optional<OwnerMoved>& moved);

}  // namespace ui
