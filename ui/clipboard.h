// The clipboard: its text, for checking a paste before a box takes it; and
// objects, put there as Unicode text (readable in any text editor) and as
// their exact GBK bytes in a format of our own, so that nothing a GBK file
// holds is lost on the way through Unicode.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "textfile/text.h"

namespace ui {

// Empty when the clipboard holds no text or cannot be opened.
std::wstring clipboardText(HWND owner);

// Puts the blocks (GBK) on the clipboard in both forms. False when the
// clipboard could not be opened or filled.
bool putObjectsOnClipboard(HWND owner, std::string_view gbk);

// What the clipboard holds to paste, as GBK: our own form when it is there,
// else its Unicode text. `notGbk` when that text holds a character GBK lacks.
struct ClipboardObjects {
    textfile::Text text;
    bool notGbk = false;
};
ClipboardObjects objectsOnClipboard(HWND owner);

}  // namespace ui
