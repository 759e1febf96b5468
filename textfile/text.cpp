#include "textfile/text.h"

#include <array>
#include <cstdio>
#include <charconv>
#include <cmath>
#include <algorithm>
#include <cstring>
#include <limits>

namespace textfile {
namespace {

constexpr unsigned char foldAsciiUpper(unsigned char c) {
    return (c >= 0x41 && c <= 0x5A) ? static_cast<unsigned char>(c + 0x20) : c;
}

bool bytesMatch(const char* at, std::string_view find, bool caseSensitive) {
    if (caseSensitive) return std::memcmp(at, find.data(), find.size()) == 0;
    for (size_t i = 0; i < find.size(); ++i) {
        if (foldAsciiUpper(static_cast<unsigned char>(at[i])) !=
            foldAsciiUpper(static_cast<unsigned char>(find[i])))
            return false;
    }
    return true;
}

// Bytes of a character starting at pos: 2 for a lead byte, else 1.
size_t stepAt(std::string_view text, size_t pos) {
    return isLeadByte(static_cast<unsigned char>(text[pos])) ? 2 : 1;
}

}  // namespace

TextScan scanFor(std::string_view text, size_t from, std::string_view find, bool caseSensitive) {
    size_t pos = from;
    const size_t size = text.size();
    if (find.empty()) return {pos, false, false};
    // Only positions that begin a character may match, so the walk goes
    // character by character.
    while (size - pos >= find.size()) {
        if (bytesMatch(text.data() + pos, find, caseSensitive)) return {pos, true, false};
        const size_t step = stepAt(text, pos);
        if (pos + step > size) return {pos, false, true};
        pos += step;
    }
    return {pos, false, false};
}

int compareText(std::string_view a, std::string_view b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    const int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
    if (c != 0) return c < 0 ? -1 : 1;
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

int32_t textLength(std::string_view t) { return static_cast<int32_t>(t.size()); }

Text concatTexts(std::initializer_list<std::string_view> parts) {
    size_t total = 0;
    for (auto p : parts) total += p.size();
    Text out;
    out.reserve(total);
    for (auto p : parts) out.append(p);
    return out;
}

TextList splitText(std::string_view text, std::string_view separator,
                   std::optional<int32_t> maxCount) {
    const bool limited = maxCount.has_value();
    int64_t left = limited ? (*maxCount < 0 ? 0 : *maxCount) : 0;
    if (text.empty() || (limited && left == 0)) return {};
    if (separator.empty()) return {Text(text)};

    // Spans first, texts after: the list is built once from what the scan found.
    std::vector<std::pair<size_t, size_t>> spans;
    size_t begin = 0;
    size_t pos = 0;
    bool limitReached = false;
    for (;;) {
        const TextScan s = scanFor(text, pos, separator, true);
        if (!s.found) break;
        spans.emplace_back(begin, s.at);
        pos = begin = s.at + separator.size();
        if (limited && --left == 0) {
            limitReached = true;
            break;
        }
    }
    if (!limitReached && begin < text.size()) spans.emplace_back(begin, text.size());

    TextList out;
    out.reserve(spans.size());
    for (auto [b, e] : spans) out.emplace_back(text.substr(b, e - b));
    return out;
}

Text replaceText(std::string_view text, std::string_view find, std::string_view replacement,
                 int32_t start, int32_t count, bool caseSensitive) {
    if (start < 1) start = 1;
    const bool limited = count >= 0;
    if (text.empty() || find.empty() || static_cast<size_t>(start) > text.size() || count == 0)
        return Text(text);

    Text out;
    out.reserve(text.size());
    // The scan begins at `start` as if it began a character, even inside one.
    size_t pos = static_cast<size_t>(start) - 1;
    out.append(text.substr(0, pos));
    for (;;) {
        const TextScan s = scanFor(text, pos, find, caseSensitive);
        out.append(text.substr(pos, s.at - pos));
        if (!s.found) {
            // A lone lead byte reached by the scan is dropped; anything the
            // scan did not reach goes over unchanged.
            pos = s.loneLead ? text.size() : s.at;
            break;
        }
        out.append(replacement);
        pos = s.at + find.size();
        if (limited && --count == 0) break;
    }
    out.append(text.substr(pos));
    return out;
}

Text removeAllSpaces(std::string_view text) {
    Text out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const auto c = static_cast<unsigned char>(text[pos]);
        if (!isLeadByte(c)) {
            if (c != 0x20) out.push_back(static_cast<char>(c));
            ++pos;
            continue;
        }
        if (pos + 1 >= text.size()) break;  // lone lead byte: dropped
        const auto c2 = static_cast<unsigned char>(text[pos + 1]);
        if (!(c == 0xA1 && c2 == 0xA1)) out.append(text.substr(pos, 2));
        pos += 2;
    }
    return out;
}

int32_t textToInt(std::string_view text) {
    // Full-width forms to ASCII first, one pass.
    Text ascii;
    ascii.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const auto c = static_cast<unsigned char>(text[pos]);
        if (!isLeadByte(c)) {
            ascii.push_back(static_cast<char>(c));
            ++pos;
            continue;
        }
        if (pos + 1 >= text.size()) break;
        const auto c2 = static_cast<unsigned char>(text[pos + 1]);
        if (c == 0xA3 && c2 >= 0xA1 && c2 <= 0xFE)
            ascii.push_back(static_cast<char>(c2 - 0x80));
        else if (c == 0xA1 && c2 == 0xA1)
            ascii.push_back(' ');
        else if (c == 0xA1 && c2 == 0xAB)
            ascii.push_back('~');
        else if (c == 0xA1 && (c2 == 0xEE || c2 == 0xEF))
            ascii.push_back('*');
        else
            ascii.append(text.substr(pos, 2));
        pos += 2;
    }

    size_t i = 0;
    while (i < ascii.size() && (ascii[i] == ' ' || (ascii[i] >= 0x09 && ascii[i] <= 0x0D))) ++i;
    bool negative = false;
    if (i < ascii.size() && (ascii[i] == '+' || ascii[i] == '-')) negative = ascii[i++] == '-';
    uint32_t value = 0;  // unsigned: wraps modulo 2^32 by definition
    for (; i < ascii.size() && ascii[i] >= '0' && ascii[i] <= '9'; ++i)
        value = value * 10u + static_cast<uint32_t>(ascii[i] - '0');
    if (negative) value = 0u - value;
    return static_cast<int32_t>(value);
}

Text numberToText(int32_t n) {
    std::array<char, 16> buf{};
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), n);
    return Text(buf.data(), r.ptr);
}

Text numberToText(double x) {
    // The program never sets a locale, so the decimal point is '.'. (to_chars
    // with a precision would link a sixth of a megabyte of tables for it.)
    std::array<char, 64> buf{};
    const int n = std::snprintf(buf.data(), buf.size(), "%.13g", x);
    Text s(buf.data(), n > 0 ? std::min<size_t>(static_cast<size_t>(n), buf.size() - 1) : 0);
    const size_t e = s.find('e');
    if (e == Text::npos || e + 1 >= s.size()) return s;
    // Widen the exponent to three digits: "1e+13" -> "1e+013".
    const size_t digitsAt = e + 2;
    const size_t digits = s.size() - digitsAt;
    if (digits < 3) s.insert(digitsAt, 3 - digits, '0');
    return s;
}

Bytes textToBytes(std::string_view t) { return Bytes(t.begin(), t.end()); }

Text bytesToText(const Bytes& b) {
    size_t n = 0;
    while (n < b.size() && b[n] != 0) ++n;
    return Text(reinterpret_cast<const char*>(b.data()), n);
}

int64_t realToInt(double x) {
    if (std::isnan(x)) return 0;
    constexpr double kTop = 9223372036854775808.0;  // 2^63
    if (x >= kTop) return std::numeric_limits<int64_t>::max();
    if (x < -kTop) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(x);  // truncates toward zero
}

int32_t memberCount(const TextList& list) { return static_cast<int32_t>(list.size()); }

Text member(const TextList& list, int32_t i) {
    if (i < 1 || i > memberCount(list)) return {};
    return list[static_cast<size_t>(i) - 1];
}

}  // namespace textfile

namespace textfile {

namespace {

// Whether the byte before `at` is a lead byte still waiting for its second
// byte. A byte below 0x80 always ends a character (alone or as a second
// byte), so only the run of bytes from 0x80 up just before `at` matters: it
// pairs up from its start, and an odd run leaves a lead byte open.
bool leadByteOpenBefore(const unsigned char* data, size_t at) {
    size_t run = 0;
    while (run < at && isLeadByte(data[at - 1 - run])) ++run;
    return run % 2 == 1;
}

}  // namespace

bool endsTextAt(const unsigned char* data, size_t at) {
    return data[at] == 0x00 || (data[at] == 0x1A && !leadByteOpenBefore(data, at));
}

// Each 0x1A found is placed among the characters. Every run looked at ends at
// a byte below 0x80, so the look-backs of successive calls add up to at most
// one pass.
size_t nextTerminatorByte(const unsigned char* data, size_t n, size_t from) {
    while (from < n) {
        const size_t at = nextByteOf(data, n, from, 0x00, 0x1A);
        if (at >= n || endsTextAt(data, at)) return at;
        from = at + 1;  // the second byte of a character
    }
    return n;
}

size_t textBytesBeforeTerminator(const unsigned char* data, size_t n) {
    const size_t at = nextTerminatorByte(data, n, 0);
    // A lead byte whose second byte is 0x00 goes with it.
    if (at < n && data[at] == 0x00 && leadByteOpenBefore(data, at)) return at - 1;
    return at;
}

}  // namespace textfile
