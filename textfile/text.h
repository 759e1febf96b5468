// Text routines over GBK byte strings. Pure functions over values: no locale,
// no encoding conversion, no shared state. Positions and lengths count bytes,
// positions from 1.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace textfile {

// GBK bytes, no zero byte inside. The empty string doubles as "absent".
using Text = std::string;
// A whole file's bytes; may hold zero bytes.
using Bytes = std::vector<unsigned char>;
using TextList = std::vector<Text>;

// Sentinels for the optional arguments of replaceText.
inline constexpr int32_t kFromFirstByte = 1;
inline constexpr int32_t kNoLimit = -1;

// -1, 0 or 1; bytes compared as unsigned values, no case folding.
int compareText(std::string_view a, std::string_view b);

int32_t textLength(std::string_view t);

// Measures every part first and copies each once into one reservation.
Text concatTexts(std::initializer_list<std::string_view> parts);

// Splits at every separator that begins a character (never inside a
// double-byte character). A trailing separator adds no empty member.
// maxCount left out: no limit; negative counts as 0.
TextList splitText(std::string_view text, std::string_view separator = ",",
                   std::optional<int32_t> maxCount = std::nullopt);

// start below 1 counts as 1; count negative means no limit. Without case
// sensitivity only the bytes 'A'..'Z' fold, second bytes of double-byte
// characters included.
Text replaceText(std::string_view text, std::string_view find, std::string_view replacement,
                 int32_t start, int32_t count, bool caseSensitive);

// Drops ASCII spaces and the GBK full-width space A1 A1.
Text removeAllSpaces(std::string_view text);

// Decimal reading with full-width forms folded to ASCII; wraps modulo 2^32.
int32_t textToInt(std::string_view text);

Text numberToText(int32_t n);
// "%.13g" with an exponent of at least three digits ("1e+013"), whatever the
// C library prints.
Text numberToText(double x);

Bytes textToBytes(std::string_view t);
// Up to the first zero byte.
Text bytesToText(const Bytes& b);

// Truncates toward zero; saturates outside the 64-bit range, 0 for NaN.
int64_t realToInt(double x);

int32_t memberCount(const TextList& list);
// 1-based. A position outside 1..memberCount gives the empty text.
Text member(const TextList& list, int32_t i);

// Where a forward scan by characters finds `find`, as replaceText and
// splitText scan. `from` must be the first byte of a character.
struct TextScan {
    size_t at;      // the match, or where the scan stopped
    bool found;
    bool loneLead;  // stopped at a last byte that begins a character alone
};
TextScan scanFor(std::string_view text, size_t from, std::string_view find, bool caseSensitive);

// Empties the text and gives its memory back (assigning an empty text may keep it).
inline void releaseText(Text& text) { Text().swap(text); }

// A byte of 0x80 or above begins a two-byte character.
constexpr bool isLeadByte(unsigned char c) { return c >= 0x80; }

// Where the first byte that is `a` or `b` stands at or after `from`; n when
// none does. Sixteen bytes are tested at a time where the processor has the
// instructions, else eight: lines are short, so a call per line costs, and
// the C library's memchr is a byte loop on some systems.
inline size_t nextByteOf(const unsigned char* data, size_t n, size_t from, unsigned char a, unsigned char b) {
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    size_t i = from;
#if defined(__SSE2__)
    const __m128i wantA = _mm_set1_epi8(static_cast<char>(a)), wantB = _mm_set1_epi8(static_cast<char>(b));
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const int found = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, wantA), _mm_cmpeq_epi8(v, wantB)));
        if (found != 0) return i + static_cast<size_t>(std::countr_zero(static_cast<unsigned>(found)));
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= n; i += 8) {
            uint64_t word;
            std::memcpy(&word, data + i, 8);
            const uint64_t x = word ^ (kOnes * a), y = word ^ (kOnes * b);
            // The lowest marked byte is the first match (marks above it may be false).
            const uint64_t marked = (((x - kOnes) & ~x) | ((y - kOnes) & ~y)) & kHighs;
            if (marked != 0) return i + static_cast<size_t>(std::countr_zero(marked) >> 3);
        }
    }
    while (i < n && data[i] != a && data[i] != b) ++i;
    return i;
}

// How many of the bytes form a text read from a file: the text ends before
// the first 0x00 or 0x1A byte that begins a character, and before a lead byte
// whose second byte is 0x00. A 0x1A second byte belongs to its character.
size_t textBytesBeforeTerminator(const unsigned char* data, size_t n);

// Where the next byte at or after `from` stands that ends a text by that
// rule: every 0x00, and a 0x1A that is not a character's second byte; n when
// there is none. Linear over successive calls with rising `from`, on any bytes.
size_t nextTerminatorByte(const unsigned char* data, size_t n, size_t from);

// Whether the byte at `at` ends a text by that rule (a 0x00, or a 0x1A that
// is not a character's second byte).
bool endsTextAt(const unsigned char* data, size_t at);

}  // namespace textfile
