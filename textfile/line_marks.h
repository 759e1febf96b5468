// Walking a text line by line, 64 bytes marked at a time: where its lines
// break, where bytes that may end a text stand, where blanks stop. A scene
// has millions of short lines; marking a block once and taking each line's
// places from its marks costs less than a search per line.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace textfile {

class LineMarks {
public:
    LineMarks(const unsigned char* data, size_t size) : data_(data), size_(size) {}

    // The first "\n", 0x00 or 0x1A at or after `from`; the size when none.
    size_t nextStop(size_t from) { return next(from, &LineMarks::stops_); }
    // The first byte that is neither a space nor a tab at or after `from`;
    // the size when none.
    size_t nextNonBlank(size_t from) { return next(from, &LineMarks::nonBlanks_); }

private:
    size_t next(size_t from, uint64_t LineMarks::* marks) {
        while (from < size_) {
            const size_t block = from & ~size_t{63};
            if (block != block_) mark(block);
            const uint64_t left = (this->*marks) >> (from & 63);
            if (left != 0) return from + static_cast<size_t>(std::countr_zero(left));
            from = block + 64;
        }
        return size_;
    }

    // Marks the 64 bytes from `block`. The block the text ends in is copied
    // out first, so nothing past the text is read.
    void mark(size_t block) {
        block_ = block;
        const size_t n = size_ - block < 64 ? size_ - block : 64;
        unsigned char bytes[64];
        const unsigned char* at = data_ + block;
        if (n < 64) {
            std::memset(bytes, ' ', sizeof bytes);
            std::memcpy(bytes, at, n);
            at = bytes;
        }
        uint64_t stops = 0, blanks = 0;
#if defined(__SSE2__)
        const __m128i lineBreak = _mm_set1_epi8('\n'), zero = _mm_setzero_si128(), eof = _mm_set1_epi8(0x1A),
                      space = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t');
        for (int i = 0; i < 4; ++i) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * i));
            const __m128i stop =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lineBreak), _mm_cmpeq_epi8(v, zero)), _mm_cmpeq_epi8(v, eof));
            const __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(v, space), _mm_cmpeq_epi8(v, tab));
            stops |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(stop))) << (16 * i);
            blanks |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(blank))) << (16 * i);
        }
#else
        for (int i = 0; i < 64; ++i) {
            const unsigned char c = at[i];
            stops |= static_cast<uint64_t>(c == '\n' || c == 0x00 || c == 0x1A) << i;
            blanks |= static_cast<uint64_t>(c == ' ' || c == '\t') << i;
        }
#endif
        stops_ = stops;
        nonBlanks_ = ~blanks;
    }

    const unsigned char* data_;
    size_t size_;
    size_t block_ = ~size_t{0};  // no block marked yet
    uint64_t stops_ = 0, nonBlanks_ = 0;
};

}  // namespace textfile
