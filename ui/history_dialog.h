// The history window: the versions of the map shown, newest first, with the
// one the file holds marked, and going back to any of them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>

#include "core/editor/item_editor.h"

namespace ui {

// The dialog's controls, for tests that drive it.
enum : int { kHistoryListId = 100, kKeepDaysId = 101, kCompareId = 102 };
// "回到此版本" is the dialog's IDOK, "关闭" its IDCANCEL.

// Modal over `owner`. `changed` runs after each version written back, so the
// undo item and the objects window follow the file. The version 比较… chose
// (the dialog closes for the objects window to show it), if any.
std::optional<uint64_t> showHistory(HWND owner, HFONT font, core::ItemEditor& editor,
                                    const std::function<void()>& changed);

}  // namespace ui
