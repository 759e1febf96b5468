// What a coordinate is, for the window's boxes and the command line alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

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

// A coordinate an add can write: a box that is empty or holds only "-" is
// not one yet.
bool coordinateIsComplete(std::string_view boxText);

// A coordinate given on the command line or in a table: an optional '-', one
// or more ASCII digits, and optionally '.' and one or more digits, within
// the range (see coordinateBeyondRange). A whole number comes back as the boxes normalise it
// ("007" is 7, "-0" is 0); a decimal exactly as given (the game's own files
// hold such positions). Nothing for anything else: spaces, control
// characters, "1e3", "1,5", "+5", full-width digits, an empty text, a value
// beyond the range.
std::optional<std::string> coordinateFromText(std::string_view text);

// A number as scene files and the command line write them: -?digits(.digits)?
bool isDecimalNumber(std::string_view text);

// The value of such a number, the double nearest to it; NaN for any other
// text and for a value beyond a double's range.
double decimalValue(std::string_view text);

// Whether the text is a number of that form beyond -2147483647..2147483647,
// whole or decimal (so refused, rather than written as some other value).
bool coordinateBeyondRange(std::string_view text);

}  // namespace core

namespace core {

// The exact decimal sum of two coordinates (each -?digits(.digits)?), with as
// many decimals as the longer of the two, none when both are whole, and no
// "-" before a zero ("-0.50" + "0" stays "-0.50", "-1.0" + "1" is "0.0").
// Nothing when either is not a coordinate or the sum is beyond the range.
std::optional<std::string> coordinateSum(std::string_view a, std::string_view b);

// Whether two numbers of that form have the same value ("12.500" and "12.5",
// "-0" and "0").
bool sameNumber(std::string_view a, std::string_view b);

// The coordinate times a whole factor, exactly, with its own decimals (for
// the i-th of a row of copies). Nothing beyond the range.
std::optional<std::string> coordinateTimes(std::string_view a, uint32_t factor);

// An angle in degrees as given to a turn or a yaw: a finite number as
// std::from_chars reads it (so "90", "-1.5", "1e2"), nothing else.
std::optional<double> angleFromText(std::string_view text);

}  // namespace core
