// GBK (code page 936) text and the platform's wide UTF-16 text, converted only
// where a Windows API needs it. Strict both ways: a conversion that would lose
// or invent a character fails instead, so nothing ever turns into a '?'.
#pragma once

#include <string>
#include <string_view>

namespace textfile {

// False for bytes that are not valid GBK.
bool gbkToWide(std::string_view gbk, std::wstring& out);

// False for a character code page 936 cannot hold.
bool wideToGbk(std::wstring_view wide, std::string& out);

// UTF-8 and UTF-16, for the command line's arguments and console; false for
// invalid input on either side.
bool utf8ToWide(std::string_view utf8, std::wstring& out);
bool wideToUtf8(std::wstring_view wide, std::string& out);

}  // namespace textfile
