// The window's private messages and control ids.
#pragma once

#include <windows.h>

namespace ui {

inline constexpr UINT kListPicked = WM_APP + 1;  // queued behind the list's own handling
inline constexpr int kFirstControlId = 100;      // never IDOK or IDCANCEL
// The system menu's undo and restore items: below 0xF000, low four bits
// clear, as the system's own commands are. Their captions are the core's.
inline constexpr UINT kUndoCommand = 0x0110;
inline constexpr UINT kRestoreCommand = 0x0120;
inline constexpr UINT kObjectsCommand = 0x0130;
inline constexpr UINT kHistoryCommand = 0x0140;
inline constexpr UINT kFindCommand = 0x0150;
// The timer that takes down the balloon of a refused key, as Windows' own
// number boxes do after a while.
inline constexpr UINT_PTR kRefusedTipTimer = 1;
inline constexpr UINT kRefusedTipMilliseconds = 6000;

}  // namespace ui
