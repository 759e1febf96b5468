// GBK (code page 936) text and UTF-8 text, for what comes from and goes to
// the command line, consoles and tables. Strict both ways: a character the
// other side cannot hold makes the conversion fail, never a '?'.
#pragma once

#include <string>
#include <string_view>

namespace textfile {

// False for bytes that are not valid UTF-8, or a character code page 936 cannot hold.
bool utf8ToGbk(std::string_view utf8, std::string& gbk);

// False for bytes that are not valid GBK.
bool gbkToUtf8(std::string_view gbk, std::string& utf8);

// Whether the bytes are valid UTF-8 throughout.
bool isUtf8(std::string_view bytes);

}  // namespace textfile
