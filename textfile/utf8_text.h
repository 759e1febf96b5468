// GBK (code page 936) text and UTF-8 text, for what comes from and goes to
// the command line, consoles and tables. Strict both ways: a character the
// other side cannot hold makes the conversion fail, never a '?'.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace textfile {

// Bytes below 0x80 alone: the same text in GBK and in UTF-8, so nothing to
// convert (most names and every number of a table).
bool isAscii(std::string_view bytes);

// False for bytes that are not valid UTF-8, or a character code page 936 cannot hold.
bool utf8ToGbk(std::string_view utf8, std::string& gbk);

// False for bytes that are not valid GBK.
bool gbkToUtf8(std::string_view gbk, std::string& utf8);

// Whether the bytes are valid UTF-8 throughout.
bool isUtf8(std::string_view bytes);

// Valid UTF-8 split into its characters.
std::vector<std::string_view> utf8Characters(std::string_view utf8);
// The code point of one UTF-8 character.
char32_t codePointOf(std::string_view character);

// UTF-16 (what spreadsheets save as "Unicode text") as UTF-8; false for an
// odd length or an unpaired surrogate.
bool utf16ToUtf8(std::string_view bytes, bool bigEndian, std::string& utf8);

}  // namespace textfile
