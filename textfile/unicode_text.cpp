// The Unicode walks the command line's tables need, written once: UTF-8 by
// characters and code points, UTF-16 to UTF-8, and the GBK conversions above
// the platform's converters. Portable.
#include "textfile/utf8_text.h"

#include <algorithm>

#include "textfile/gbk_primitives.h"

namespace textfile {

// Checked before converting: a table may hold a million names and numbers.
bool isAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The os:: qualifier matters: without it the call would come back here. Empty input counts as
// ASCII, so it takes the copy and leaves gbk empty.
bool utf8ToGbk(std::string_view utf8, std::string& gbk) {
    if (!isAscii(utf8)) return os::utf8ToGbk(utf8, gbk);
    gbk.assign(utf8);
    return true;
}

bool gbkToUtf8(std::string_view gbk, std::string& utf8) {
    if (!isAscii(gbk)) return os::gbkToUtf8(gbk, utf8);
    utf8.assign(gbk);
    return true;
}

// The ASCII test goes first because the platform check converts the whole input into a scratch
// string just to learn whether it can.
bool isUtf8(std::string_view bytes) { return isAscii(bytes) || os::isUtf8(bytes); }

namespace {

// Expects a code point up to 0x10FFFF that is no surrogate; utf16ToUtf8 sees to both. 0x4E2D takes
// the three-byte branch and gives E4 B8 AD.
void appendUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::vector<std::string_view> utf8Characters(std::string_view utf8) {
    std::vector<std::string_view> out;
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // The lead byte alone sets the length (0xE4 gives 3), so the input must already be valid.
        // The views point into the caller's bytes and must not outlive them.
        const size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        out.push_back(utf8.substr(i, n));
        i += n;
    }
    return out;
}

char32_t codePointOf(std::string_view character) {
    if (character.empty()) return 0;
    const auto c = static_cast<unsigned char>(character[0]);
    const size_t n = character.size();
    // The length picks how many payload bits the first byte holds, so pass exactly one character.
    // E4 B8 AD goes 0x4, 0x138, 0x4E2D.
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(character[k]) & 0x3F);
    return cp;
}

bool utf16ToUtf8(std::string_view bytes, bool bigEndian, std::string& out) {
    out.clear();
    if (bytes.size() % 2) return false;
    out.reserve(bytes.size());
    const auto unit = [&](size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char32_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    for (size_t i = 0; i < bytes.size(); i += 2) {
        char32_t cp = unit(i);
        // Pairs are consumed whole below, so a low surrogate met here has no partner. After a
        // failure, out still holds what was converted before it.
        if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 3 >= bytes.size()) return false;
            const char32_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) return false;
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        appendUtf8(cp, out);
    }
    return true;
}

}  // namespace textfile
