// The platform's conversions between GBK and UTF-8, with the same names and
// meanings on Windows (utf8_text_win.cpp) and POSIX (utf8_text_posix.cpp).
// What every caller gets is written once above them, in unicode_text.cpp.
// Internal to textfile/.
#pragma once

#include <string>
#include <string_view>

namespace textfile::os {

bool utf8ToGbk(std::string_view utf8, std::string& gbk);
bool gbkToUtf8(std::string_view gbk, std::string& utf8);
bool isUtf8(std::string_view bytes);

}  // namespace textfile::os
