// Through UTF-16, with the strict code page 936 conversions.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "textfile/gbk_primitives.h"
#include "textfile/utf8_text.h"
#include "textfile/wide_text.h"

namespace textfile {

// Converts between UTF-8 and UTF-16 through the Windows API, and builds the GBK conversions and
// the UTF-8 check on top, with UTF-16 as the middle step. Each direct conversion calls the API
// twice, first for the size and then to fill the buffer. Empty input returns early, since the API
// reports a zero length as an error.
bool utf8ToWide(std::string_view utf8, std::wstring& out) {
    out.clear();
    if (utf8.empty()) return true;
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                                      nullptr, 0);
    if (n <= 0) return false;
    out.resize(static_cast<size_t>(n));
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                               out.data(), n) == n;
}

bool wideToUtf8(std::wstring_view wide, std::string& out) {
    out.clear();
    if (wide.empty()) return true;
    // The flag makes an unpaired surrogate fail instead of becoming U+FFFD. For CP_UTF8 the last
    // two arguments must be null.
    const int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), static_cast<int>(wide.size()),
                                      nullptr, 0, nullptr, nullptr);
    if (n <= 0) return false;
    out.resize(static_cast<size_t>(n));
    return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), static_cast<int>(wide.size()),
                               out.data(), n, nullptr, nullptr) == n;
}

namespace os {

bool utf8ToGbk(std::string_view utf8, std::string& gbk) {
    std::wstring wide;
    // The second step runs only if the first succeeds.
    return utf8ToWide(utf8, wide) && wideToGbk(wide, gbk);
}

bool gbkToUtf8(std::string_view gbk, std::string& utf8) {
    std::wstring wide;
    return gbkToWide(gbk, wide) && wideToUtf8(wide, utf8);
}

bool isUtf8(std::string_view bytes) {
    std::wstring wide;
    return utf8ToWide(bytes, wide);
}

}  // namespace os

}  // namespace textfile
