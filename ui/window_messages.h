// The window's private messages and control ids.
#pragma once

#include <windows.h>

namespace ui {

inline constexpr UINT kListPicked = WM_APP + 1;  // queued behind the list's own handling
inline constexpr int kFirstControlId = 100;      // never IDOK or IDCANCEL
// The system menu's undo item: below 0xF000, low four bits clear, as the
// system's own commands are.
inline constexpr UINT kUndoCommand = 0x0110;
// "Undo the last add(&U)" TAB "Ctrl+Z", GBK.
inline constexpr char kUndoMenuText[] = "\xB3\xB7\xCF\xFA\xC9\xCF\xB4\xCE\xCC\xED\xBC\xD3(&U)\tCtrl+Z";

}  // namespace ui
