// Through iconv; glibc's converters fail on what they cannot map (no //TRANSLIT).
#include <iconv.h>

#include "textfile/gbk_primitives.h"

namespace textfile {
namespace {

// iconv between two encodings, whole input or nothing.
bool convert(const char* to, const char* from, std::string_view in, std::string& out) {
    out.clear();
    if (in.empty()) return true;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    out.assign(in.size() * 4 + 4, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1) || srcLeft != 0) return false;
    out.resize(out.size() - dstLeft);
    return true;
}

}  // namespace

namespace os {

bool utf8ToGbk(std::string_view utf8, std::string& gbk) { return convert("GBK", "UTF-8", utf8, gbk); }

bool gbkToUtf8(std::string_view gbk, std::string& utf8) { return convert("UTF-8", "GBK", gbk, utf8); }

bool isUtf8(std::string_view bytes) {
    std::string wide;
    return convert("UTF-32LE", "UTF-8", bytes, wide);
}

}  // namespace os

}  // namespace textfile
