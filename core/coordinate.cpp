/*
 * Checks and normalises coordinates as text, with no floating point involved. coordinateFromText
 * demands the strict form and the range, then keeps a decimal's own characters but passes a whole
 * number through normaliseCoordinate, which alone takes looser input and clamps it.
 */
#include "core/coordinate.h"

#include <cstdint>

namespace core {

std::string normaliseCoordinate(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    constexpr int64_t kCap = int64_t{1} << 32;  // beyond the range either way
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping at each digit keeps the next multiplication by ten within int64_t, however long
        // the number; the cap still exceeds both int32_t limits, so the clamps below catch it.
        if (value > kCap) value = kCap;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    if (value < INT32_MIN) value = INT32_MIN;
    return value == 0 ? std::string() : std::to_string(value);
}

namespace {

bool digitsAt(std::string_view s, size_t& i) {
    const size_t from = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i > from;
}

// -?digits(.digits)?
bool hasCoordinateForm(std::string_view text) {
    size_t i = text.substr(0, 1) == "-" ? 1 : 0;
    if (!digitsAt(text, i)) return false;
    if (i == text.size()) return true;
    if (text[i] != '.') return false;
    ++i;
    return digitsAt(text, i) && i == text.size();
}

}  // namespace

bool coordinateBeyondRange(std::string_view text) {
    constexpr std::string_view kLargest = "2147483647";
    if (!hasCoordinateForm(text)) return false;
    // Only the magnitude is compared, so -2147483648 counts as beyond the range.
    if (text[0] == '-') text.remove_prefix(1);
    const size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    while (whole.size() > 1 && whole[0] == '0') whole.remove_prefix(1);
    // Without leading zeros, more digits mean a larger number, and at equal length text order is
    // numeric order.
    if (whole.size() != kLargest.size()) return whole.size() > kLargest.size();
    if (whole != kLargest) return whole > kLargest;
    // 2147483647.00 is still in range, 2147483647.01 is beyond it.
    return fraction.find_first_not_of('0') != std::string_view::npos;
}

bool coordinateIsComplete(std::string_view boxText) { return !boxText.empty() && boxText != "-"; }

std::optional<std::string> coordinateFromText(std::string_view text) {
    if (!hasCoordinateForm(text) || coordinateBeyondRange(text)) return std::nullopt;
    // 007.50 stays as written, while 007 becomes 7 and -0 becomes 0.
    if (text.find('.') != std::string_view::npos) return std::string(text);
    std::string n = normaliseCoordinate(text);
    return n.empty() ? std::string("0") : n;
}

}  // namespace core
