// The clipboard's text, for checking a paste before the box takes it.
#pragma once

#include <windows.h>

#include <string>

namespace ui {

// Empty when the clipboard holds no text or cannot be opened.
std::wstring clipboardText(HWND owner);

}  // namespace ui
