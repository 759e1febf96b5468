/*
 * Converts between the GBK bytes the program keeps and the UTF-16 that window controls use,
 * strictly where text is read back and leniently where it is only shown.
 */
#include "ui/gbk_text.h"

#include "textfile/wide_text.h"

namespace ui {

std::wstring shownText(std::string_view gbk) {
    std::wstring out;
    if (textfile::gbkToWide(gbk, out)) return out;
    // Without MB_ERR_INVALID_CHARS, bad bytes become substitutes instead of failing the call; this
    // first call only measures.
    const int n = MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
    out.assign(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), out.data(), n);
    return out;
}

bool fitsGbk(std::wstring_view wide) {
    std::string unused;
    return textfile::wideToGbk(wide, unused);
}

std::wstring windowText(HWND h) {
    const int n = GetWindowTextLengthW(h);
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    // The count actually copied sets the length, dropping the terminator's place.
    const int got = GetWindowTextW(h, s.data(), n + 1);
    s.resize(static_cast<size_t>(got > 0 ? got : 0));
    return s;
}

std::optional<textfile::Text> windowGbk(HWND h) {
    std::string gbk;
    if (!textfile::wideToGbk(windowText(h), gbk)) return std::nullopt;
    return gbk;
}

}  // namespace ui
