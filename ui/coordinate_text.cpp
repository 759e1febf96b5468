/*
 * Turns a coordinate box's text into plain 32-bit decimal by scanning it by hand: "  +007x"
 * becomes "7", and "-0" the empty text.
 */
#include "ui/coordinate_text.h"

#include <cstdint>

namespace ui {

std::string normaliseCoordinate(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    constexpr int64_t kCap = int64_t{1} << 32;  // beyond the range either way
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping after each digit keeps the next multiplication by ten well inside 64 bits,
        // however long the number.
        if (value > kCap) value = kCap;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    if (value < INT32_MIN) value = INT32_MIN;
    return value == 0 ? std::string() : std::to_string(value);
}

}  // namespace ui
