/*
 * Reads, checks and calculates with coordinates kept as decimal text, so that sums and products
 * keep their exact decimals. isDecimalNumber sets the form the arithmetic accepts, and
 * coordinateBeyondRange the limit a result must keep to. Sum, product and comparison first try
 * SmallDecimal, a 64-bit count, and turn to Decimal, a string of digits, when a number has too
 * many digits; both ways must give the same answer. The functions share no state, so calls may
 * come in any order.
 */
#include "core/scene/coordinate.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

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
        // Capping after each digit keeps value * 10 far inside 64 bits however long the text is.
        // "99999999999" reaches the cap at its tenth digit, stays there, and leaves as 2147483647.
        if (value > kCap) value = kCap;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    if (value < INT32_MIN) value = INT32_MIN;
    return value == 0 ? std::string() : std::to_string(value);
}

namespace {

// Moves i past a run of digits and says whether there was at least one; i is left on the first
// character that is not a digit, or at the end.
bool digitsAt(std::string_view s, size_t& i) {
    const size_t from = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i > from;
}

}  // namespace

bool isDecimalNumber(std::string_view text) {
    size_t i = text.substr(0, 1) == "-" ? 1 : 0;
    if (!digitsAt(text, i)) return false;
    if (i == text.size()) return true;
    if (text[i] != '.') return false;
    ++i;
    // The second run must reach the end: "5." has no digit there, and "1.2.3" stops at its second
    // point.
    return digitsAt(text, i) && i == text.size();
}

double decimalValue(std::string_view text) {
    // The standard reader in fixed form takes no exponent; what it would take
    // beyond the form ("inf", ".5", "5.") fails the first and last digit.
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    const size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (first >= text.size() || !digit(text[first]) || !digit(text.back())) return kNone;
    // A scene's numbers are short: up to 15 digits read as a whole number,
    // then divided once by a power of ten, give the nearest double, as both
    // are exact (below 2^53 and 10^22) and a division rounds to the nearest.
    // Reading a large map's positions took longer the standard way.
    if (text.size() <= first + 16) {
        static constexpr double kTens[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        uint64_t whole = 0;
        // A point of 0 means none seen yet. No real point can stand at that index, since the first
        // character after the sign is known to be a digit.
        size_t point = 0, digits = 0;
        for (size_t i = first; i < text.size(); ++i) {
            if (digit(text[i])) {
                whole = whole * 10 + static_cast<uint64_t>(text[i] - '0');
                ++digits;
            } else if (text[i] == '.' && point == 0) {
                point = i;
            } else {
                return kNone;
            }
        }
        // Sixteen characters without a point are 16 digits, which may pass 2^53 and lose
        // exactness, so they go to the reader below. "-12.50" makes whole 1250 with two characters
        // after the point: 1250 / 100, then the sign, -12.5.
        if (digits <= 15) {
            const double value = point ? static_cast<double>(whole) / kTens[text.size() - 1 - point]
                                       : static_cast<double>(whole);
            return first ? -value : value;
        }
    }
    double value = kNone;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    return error == std::errc() && end == text.data() + text.size() ? value : kNone;
}

bool coordinateBeyondRange(std::string_view text) {
    // The same limit serves both signs, so "-2147483648" is beyond it although normaliseCoordinate
    // can return that value.
    constexpr std::string_view kLargest = "2147483647";
    if (!isDecimalNumber(text)) return false;
    if (text[0] == '-') text.remove_prefix(1);
    const size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    while (whole.size() > 1 && whole[0] == '0') whole.remove_prefix(1);
    if (whole.size() != kLargest.size()) return whole.size() > kLargest.size();
    // With leading zeros gone and lengths equal, comparing as text is comparing as numbers. At
    // exactly the limit the decimals decide: "2147483647.0" is within, "2147483647.01" beyond.
    if (whole != kLargest) return whole > kLargest;
    return fraction.find_first_not_of('0') != std::string_view::npos;
}

bool coordinateIsComplete(std::string_view boxText) { return !boxText.empty() && boxText != "-"; }

std::optional<std::string> coordinateFromText(std::string_view text) {
    if (!isDecimalNumber(text) || coordinateBeyondRange(text)) return std::nullopt;
    if (text.find('.') != std::string_view::npos) return std::string(text);
    // The range was tested above, so the clamp in normaliseCoordinate cannot change the value
    // here. Its empty text for zero is turned back into "0".
    std::string n = normaliseCoordinate(text);
    return n.empty() ? std::string("0") : n;
}

namespace {

// A coordinate as digits and a scale: value = digits / 10^scale, signed.
struct Decimal {
    bool negative = false;
    std::string digits;  // most significant first, no sign
    size_t scale = 0;
};

// Expects text that isDecimalNumber accepts: "-12.50" becomes negative, digits "1250", scale 2.
Decimal decimalOf(std::string_view text) {
    Decimal d;
    d.negative = !text.empty() && text[0] == '-';
    if (d.negative) text.remove_prefix(1);
    const size_t point = text.find('.');
    d.digits = std::string(text.substr(0, point));
    if (point != std::string_view::npos) {
        d.digits += text.substr(point + 1);
        d.scale = text.size() - point - 1;
    }
    return d;
}

void rescale(Decimal& d, size_t scale) {
    // Zeros at the end leave the value as it was. The scale asked for must not be below d.scale,
    // as the unsigned difference would wrap to a huge count.
    d.digits.append(scale - d.scale, '0');
    d.scale = scale;
}

// -1, 0 or 1 for two digit strings of any length.
int compareMagnitudes(std::string_view a, std::string_view b) {
    while (a.size() > 1 && a[0] == '0') a.remove_prefix(1);
    while (b.size() > 1 && b[0] == '0') b.remove_prefix(1);
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a < b ? -1 : a > b ? 1 : 0;
}

std::string addMagnitudes(std::string_view a, std::string_view b) {
    std::string out;
    int carry = 0;
    // Works from the last digits, taking 0 where the shorter number has run out, and goes on while
    // a carry is left: "95" and "7" give 2, then 0, then the carried 1, "102".
    for (size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
        const int da = i < a.size() ? a[a.size() - 1 - i] - '0' : 0, db = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
        const int sum = da + db + carry;
        out.insert(out.begin(), static_cast<char>('0' + sum % 10));
        carry = sum / 10;
    }
    return out;
}

// a - b for a >= b.
std::string subtractMagnitudes(std::string_view a, std::string_view b) {
    std::string out;
    int borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int d = (a[a.size() - 1 - i] - '0') - borrow - (i < b.size() ? b[b.size() - 1 - i] - '0' : 0);
        // A digit below zero borrows ten from the next: "102" less "7" gives 5, 9, 0, written
        // "095". Leading zeros stay for textOf to strip. With a < b the last borrow would be lost.
        borrow = d < 0;
        if (d < 0) d += 10;
        out.insert(out.begin(), static_cast<char>('0' + d));
    }
    return out;
}

std::optional<std::string> textOf(const Decimal& d) {
    std::string digits = d.digits;
    // Pads so that a digit stands before the point: "5" at scale 2 becomes "005" and is written
    // "0.05".
    if (digits.size() < d.scale + 1) digits.insert(0, d.scale + 1 - digits.size(), '0');
    std::string whole = digits.substr(0, digits.size() - d.scale);
    while (whole.size() > 1 && whole[0] == '0') whole.erase(0, 1);
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    std::string out = (d.negative && !zero ? "-" : "") + whole;
    if (d.scale > 0) out += "." + digits.substr(digits.size() - d.scale);
    if (coordinateBeyondRange(out)) return std::nullopt;
    return out;
}

// The same in a machine word, for numbers of at most 18 digits (every
// coordinate a scene usually holds): a count of 10^-scale, signed. The
// results are those of the digit strings, byte for byte; a move of every
// object of a large map makes a million of them.
struct SmallDecimal {
    int64_t units = 0;
    size_t scale = 0;
};

// Two counts below 10^18 add up to less than 2 * 10^18, which a signed 64-bit integer holds, so
// coordinateSum needs no overflow test.
constexpr size_t kSmallDigits = 18;
constexpr int64_t kPowersOfTen[kSmallDigits + 1] = {1,
                                                    10,
                                                    100,
                                                    1000,
                                                    10000,
                                                    100000,
                                                    1000000,
                                                    10000000,
                                                    100000000,
                                                    1000000000,
                                                    10000000000,
                                                    100000000000,
                                                    1000000000000,
                                                    10000000000000,
                                                    100000000000000,
                                                    1000000000000000,
                                                    10000000000000000,
                                                    100000000000000000,
                                                    1000000000000000000};

// Of a decimal number (isDecimalNumber).
std::optional<SmallDecimal> smallDecimalOf(std::string_view text) {
    const bool negative = text[0] == '-';
    if (negative) text.remove_prefix(1);
    SmallDecimal d;
    size_t digits = 0;
    bool fraction = false;
    for (const char c : text) {
        if (c == '.') {
            fraction = true;
            continue;
        }
        if (++digits > kSmallDigits) return std::nullopt;
        d.units = d.units * 10 + (c - '0');
        d.scale += fraction ? 1 : 0;
    }
    if (negative) d.units = -d.units;
    return d;
}

// At a larger scale, while it stays within 18 digits.
bool rescaleSmall(SmallDecimal& d, size_t scale) {
    const size_t by = scale - d.scale;
    // A count below this limit stays under 10^18 once multiplied: two more decimals allow counts
    // below 10^16. std::min keeps the index in the table, since too large a step is refused only
    // on the next line.
    const int64_t limit = kPowersOfTen[kSmallDigits] / kPowersOfTen[std::min(by, kSmallDigits)];
    if (by > kSmallDigits || d.units >= limit || d.units <= -limit) return false;
    d.units *= kPowersOfTen[by];
    d.scale = scale;
    return true;
}

// As textOf writes it: no "-" before a zero, `scale` decimals; nothing
// beyond the range.
std::optional<std::string> textOfSmall(const SmallDecimal& d) {
    const uint64_t magnitude = d.units < 0 ? 0 - static_cast<uint64_t>(d.units) : static_cast<uint64_t>(d.units);
    const uint64_t unit = static_cast<uint64_t>(kPowersOfTen[d.scale]);
    const uint64_t whole = magnitude / unit, fraction = magnitude % unit;
    if (whole > INT32_MAX || (whole == INT32_MAX && fraction != 0)) return std::nullopt;
    char buffer[48];
    char* end = buffer;
    if (d.units < 0) *end++ = '-';
    end = std::to_chars(end, buffer + sizeof buffer, whole).ptr;
    if (d.scale > 0) {
        *end++ = '.';
        char digits[24];
        const char* last = std::to_chars(digits, digits + sizeof digits, fraction).ptr;
        const size_t shown = static_cast<size_t>(last - digits);
        // to_chars drops the fraction's leading zeros, so they are put back: 5 at scale 2 is one
        // digit shown and one zero added, ".05".
        end = std::fill_n(end, d.scale - shown, '0');
        end = std::copy(static_cast<const char*>(digits), last, end);
    }
    return std::string(buffer, end);
}

}  // namespace

std::optional<std::string> coordinateSum(std::string_view a, std::string_view b) {
    if (!isDecimalNumber(a) || !isDecimalNumber(b)) return std::nullopt;
    if (std::optional<SmallDecimal> x = smallDecimalOf(a), y = smallDecimalOf(b); x && y) {
        const size_t scale = std::max(x->scale, y->scale);
        // If either number cannot be rescaled, the digit strings start again from the texts, so a
        // number already rescaled here does no harm.
        if (rescaleSmall(*x, scale) && rescaleSmall(*y, scale)) return textOfSmall({x->units + y->units, scale});
    }
    Decimal x = decimalOf(a), y = decimalOf(b);
    const size_t scale = std::max(x.scale, y.scale);
    rescale(x, scale);
    rescale(y, scale);
    Decimal sum;
    sum.scale = scale;
    // Equal signs add; otherwise the larger magnitude gives the sign and the smaller is taken from
    // it: "-5" and "3" give "-2". For "-1.0" and "1" the digits come out all zero and textOf drops
    // the sign.
    if (x.negative == y.negative) {
        sum.negative = x.negative;
        sum.digits = addMagnitudes(x.digits, y.digits);
    } else if (compareMagnitudes(x.digits, y.digits) >= 0) {
        sum.negative = x.negative;
        sum.digits = subtractMagnitudes(x.digits, y.digits);
    } else {
        sum.negative = y.negative;
        sum.digits = subtractMagnitudes(y.digits, x.digits);
    }
    return textOf(sum);
}

bool sameNumber(std::string_view a, std::string_view b) {
    if (!isDecimalNumber(a) || !isDecimalNumber(b)) return a == b;
    if (std::optional<SmallDecimal> x = smallDecimalOf(a), y = smallDecimalOf(b); x && y) {
        const size_t scale = std::max(x->scale, y->scale);
        if (rescaleSmall(*x, scale) && rescaleSmall(*y, scale)) return x->units == y->units;
    }
    // Writes a number so that equal values give equal text: "12.500" and "12.5" both become
    // "1+125". The sign in between keeps the scale's digits apart from the number's.
    const auto canonical = [](std::string_view t) {
        Decimal d = decimalOf(t);
        while (d.scale > 0 && d.digits.back() == '0') {
            d.digits.pop_back();
            --d.scale;
        }
        // The digits stand for value x 10^scale: leading zeros say nothing.
        const size_t first = d.digits.find_first_not_of('0');
        d.digits = first == std::string::npos ? "0" : d.digits.substr(first);
        if (d.digits == "0") d.negative = false;
        return std::to_string(d.scale) + (d.negative ? "-" : "+") + d.digits;
    };
    return canonical(a) == canonical(b);
}

std::optional<std::string> coordinateTimes(std::string_view a, uint32_t factor) {
    if (!isDecimalNumber(a)) return std::nullopt;
    // Factor 0 is tested first because the limits divide by it. Within 10^18 / factor the product
    // stays below 10^18, so it cannot overflow.
    if (const std::optional<SmallDecimal> x = smallDecimalOf(a);
        x && (factor == 0 || (x->units < kPowersOfTen[kSmallDigits] / factor && x->units > -kPowersOfTen[kSmallDigits] / factor)))
        return textOfSmall({x->units * static_cast<int64_t>(factor), x->scale});
    Decimal x = decimalOf(a);
    std::string product = "0";
    // Few digits in the factor: long multiplication by each of them.
    std::string shifted = x.digits;
    // Each round adds shifted as often as the factor's last digit says, then moves one place up:
    // "15" times 12 is 15 twice, then 150 once, 180. The scale is unchanged, so 1.5 gives "18.0".
    for (uint32_t f = factor; f > 0; f /= 10, shifted += '0')
        for (uint32_t k = 0; k < f % 10; ++k) product = addMagnitudes(product, shifted);
    x.digits = product;
    return textOf(x);
}

std::optional<double> angleFromText(std::string_view text) {
    double degrees = NAN;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), degrees);
    // from_chars also reads "inf" and "nan", hence the isfinite test; text left over, as in "90x",
    // is refused too.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(degrees))
        return std::nullopt;
    return degrees;
}

}  // namespace core
