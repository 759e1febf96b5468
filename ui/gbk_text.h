// Control texts at the Win32 boundary: UTF-16 there, GBK everywhere else.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "textfile/text.h"

namespace ui {

// For showing only: bytes that are not valid GBK are shown as best the
// conversion can rather than not at all. Nothing shown this way is ever read
// back as the text.
std::wstring shownText(std::string_view gbk);

bool fitsGbk(std::wstring_view wide);

std::wstring windowText(HWND h);

// A control's text as GBK; nothing when it holds a character code page 936
// cannot hold.
std::optional<textfile::Text> windowGbk(HWND h);

}  // namespace ui
