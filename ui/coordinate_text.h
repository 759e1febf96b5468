// What a coordinate box makes of its text when it loses the focus.
#pragma once

#include <string>
#include <string_view>

namespace ui {

// Reads a decimal integer (leading white space, one optional sign, the digits
// up to the first other character; no digits reads 0), clamps it to the
// 32-bit range and writes it back in decimal; 0 becomes the empty text.
// Digits beyond the range saturate rather than wrap.
std::string normaliseCoordinate(std::string_view text);

// The characters a coordinate box takes from the keyboard (codes below 32 are
// control keys and always pass).
constexpr bool coordinateBoxTakes(unsigned code) {
    return code < 32 || (code >= '0' && code <= '9') || code == '-';
}

}  // namespace ui
