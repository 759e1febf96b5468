// The window's private messages and control ids.
#pragma once

#include <windows.h>

namespace ui {

inline constexpr UINT kListPicked = WM_APP + 1;  // queued behind the list's own handling
inline constexpr int kFirstControlId = 100;      // never IDOK or IDCANCEL

}  // namespace ui
