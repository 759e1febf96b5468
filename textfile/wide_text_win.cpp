// Always code page 936, never the ANSI code page: the tool behaves the same on
// every Windows locale.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "textfile/wide_text.h"

namespace textfile {
namespace {
// Converts between GBK and UTF-16 with the code page fixed here, measuring first and filling
// second. Bad input fails by a flag on the way in, and by the lossy mark on the way out.
constexpr UINT kGbk = 936;
}

bool gbkToWide(std::string_view gbk, std::wstring& out) {
    out.clear();
    if (gbk.empty()) return true;
    const int n = MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, gbk.data(), static_cast<int>(gbk.size()),
                                      nullptr, 0);
    if (n <= 0) return false;
    out.resize(static_cast<size_t>(n));
    return MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, gbk.data(), static_cast<int>(gbk.size()), out.data(),
                               n) == n;
}

bool wideToGbk(std::wstring_view wide, std::string& out) {
    out.clear();
    if (wide.empty()) return true;
    BOOL lossy = FALSE;
    // Without this flag Windows may swap in a similar-looking character and leave lossy unset.
    const int n = WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                                      nullptr, 0, nullptr, &lossy);
    // A positive size is not enough: a character that does not fit is counted as the default
    // character, and only lossy tells.
    if (n <= 0 || lossy) return false;
    out.resize(static_cast<size_t>(n));
    const int put = WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                                        out.data(), n, nullptr, &lossy);
    return put == n && !lossy;
}

}  // namespace textfile
