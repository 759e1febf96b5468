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

}  // namespace

bool coordinateIsComplete(std::string_view boxText) { return !boxText.empty() && boxText != "-"; }

std::optional<std::string> coordinateFromText(std::string_view text) {
    size_t i = text.substr(0, 1) == "-" ? 1 : 0;
    if (!digitsAt(text, i)) return std::nullopt;
    if (i == text.size()) {
        std::string n = normaliseCoordinate(text);
        return n.empty() ? std::string("0") : n;
    }
    if (text[i] != '.') return std::nullopt;
    ++i;
    if (!digitsAt(text, i) || i != text.size()) return std::nullopt;
    return std::string(text);
}

}  // namespace core
