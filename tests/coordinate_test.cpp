// Coordinates as the command line takes them, and their exact sums.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "core/scene/coordinate.h"

namespace {

// Each row is a pair of operands and the exact text expected back. The range check falls on the
// sum, not the operands: "-2147483647.5" plus "0.5" gives "-2147483647.0", while the same operand
// plus "0" is refused. The bound of 2147483647 itself is allowed on either side of zero, but one
// unit in the 18th decimal beyond it is not.
TEST(Coordinate, SumsAreExactDecimals) {
    const struct {
        const char* a;
        const char* b;
        const char* sum;  // nullptr: refused
    } cases[] = {
        {"10", "2", "12"},
        {"12.5", "0.25", "12.75"},
        {"0.1", "0.2", "0.3"},  // no binary floating point
        {"12.500", "1", "13.500"},  // as many decimals as the longer
        {"-0.50", "0", "-0.50"},
        {"-1.0", "1", "0.0"},  // never "-0.0"
        {"-1", "1", "0"},
        {"3", "-5", "-2"},
        {"-3.25", "-0.75", "-4.00"},
        {"007", "1", "8"},
        {"2147483646", "1", "2147483647"},
        {"2147483647", "1", nullptr},
        {"-2147483647", "-0.5", nullptr},
        {"1e3", "1", nullptr},
        {"1", "", nullptr},
        {"99999999999999999999", "-99999999999999999998", "1"},  // long inputs, short result
        // Around 18 digits, where sums stop fitting a machine word: the same bytes either side.
        {"123456789.123456789", "0.000000001", "123456789.123456790"},
        {"0.000000000000000001", "1", "1.000000000000000001"},
        {"-0.00000000000000001", "0.00000000000000001", "0.00000000000000000"},
        {"2147483647.00", "0", "2147483647.00"},
        {"2147483647.000000000000000001", "0", nullptr},
        {"-2147483647.5", "0.5", "-2147483647.0"},
        {"-2147483647.5", "0", nullptr},
        {"-0", "0", "0"},
        {"00.5", "0", "0.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " + " + c.b);
        const std::optional<std::string> sum = core::coordinateSum(c.a, c.b);
        // The dereference in the message is harmless: gtest evaluates the streamed part only when
        // the expectation fails, which is when a value exists.
        if (!c.sum) {
            EXPECT_FALSE(sum.has_value()) << *sum;
        } else {
            // ASSERT rather than EXPECT, because the next line dereferences the optional; a
            // failure here ends the test, so later rows do not run.
            ASSERT_TRUE(sum.has_value());
            EXPECT_EQ(*sum, c.sum);
        }
    }
}

TEST(Coordinate, SameNumberByValue) {
    EXPECT_TRUE(core::sameNumber("12.500", "12.5"));
    EXPECT_TRUE(core::sameNumber("-0", "0.00"));
    EXPECT_TRUE(core::sameNumber("007", "7"));
    EXPECT_TRUE(core::sameNumber("0.50", ".5") == false);  // not a number: compared as text
    // Only zeros at the end of the decimals may be ignored; the one inside "12.05" carries value,
    // as do the whole-number zeros of "100" below.
    EXPECT_FALSE(core::sameNumber("12.5", "12.05"));
    EXPECT_FALSE(core::sameNumber("-1", "1"));
    EXPECT_FALSE(core::sameNumber("100", "10"));
    EXPECT_TRUE(core::sameNumber("1.000000000000000000000", "1"));  // beyond 18 digits
    EXPECT_FALSE(core::sameNumber("0.000000000000000001", "0"));
}

// The product keeps the coordinate's number of decimals, so "-0.1" times 10 is "-1.0" and not
// "-1". A zero result loses its sign, and a product past 2147483647 gives nullopt.
TEST(Coordinate, TimesAWholeFactorIsExact) {
    EXPECT_EQ(core::coordinateTimes("2.5", 3), "7.5");
    EXPECT_EQ(core::coordinateTimes("-0.1", 10), "-1.0");
    EXPECT_EQ(core::coordinateTimes("-3", 0), "0");
    EXPECT_EQ(core::coordinateTimes("7", 1000), "7000");
    EXPECT_EQ(core::coordinateTimes("1000000", 10000), std::nullopt);
    EXPECT_EQ(core::coordinateTimes("-0.000", 5), "0.000");
    EXPECT_EQ(core::coordinateTimes("0.000000000000000001", 3), "0.000000000000000003");
    EXPECT_EQ(core::coordinateTimes("214748364.7", 10), "2147483647.0");
    EXPECT_EQ(core::coordinateTimes("214748364.71", 10), std::nullopt);
    EXPECT_EQ(core::coordinateTimes("1234567890.12345678", 1), "1234567890.12345678");
    // Without its point the product is 12345678901234567800, more than a signed 64-bit integer
    // holds, and the 17 decimals must still come out in full.
    EXPECT_EQ(core::coordinateTimes("-1.23456789012345678", 100), "-123.45678901234567800");
}

}  // namespace

// Unlike the sums, reading has no limit at 2147483647: a 30-digit number is accepted and rounded
// to a double.
TEST(Coordinate, DecimalValueTakesOnlyTheNumbersOfAScene) {
    const struct {
        const char* text;
        double value;
    } numbers[] = {{"0", 0}, {"7", 7}, {"12.5", 12.5}, {"-3.25", -3.25}, {"0.1", 0.1}, {"007.010", 7.01},
                   {"-2147483648.999", -2147483648.999}, {"123456789012345678901234567890", 1.2345678901234568e29}};
    for (const auto& n : numbers) EXPECT_EQ(core::decimalValue(n.text), n.value) << n.text;
    // -0.0 == 0.0 holds, so only the sign bit can show that the minus was kept.
    EXPECT_TRUE(std::signbit(core::decimalValue("-0")));
    // Short numbers are read a faster way: the same double as the standard
    // reader's, with any number of decimals, either side of 15 digits.
    for (const std::string whole : {"0", "1", "-7", "123456", "-99999999999999", "999999999999999", "1234567890123456"})
        for (const std::string fraction : {"", ".1", ".3", ".05", ".999", ".0000001", ".12345678", ".30000000000000004"}) {
            const std::string text = whole + fraction;
            double standard = 0;
            std::from_chars(text.data(), text.data() + text.size(), standard, std::chars_format::fixed);
            // Compared exactly, not within a tolerance, so a last-bit rounding difference between
            // the two ways of reading fails.
            EXPECT_EQ(core::decimalValue(text), standard) << text;
        }
    // Several of these, such as "+1", " 1", "0x10" and "inf", would pass strtod. The 400 nines are
    // well formed but exceed the range of a double, and must give NaN rather than an infinity.
    for (const std::string& other : std::vector<std::string>{"", "-", ".5", "5.", "-.5", "1.2.3", "1e3", "+1", " 1", "1 ", "0x10", "1,5", "--1",
                                    "inf", "-inf", "nan", "-" + std::string(400, '9')}) {
        EXPECT_TRUE(std::isnan(core::decimalValue(other))) << other;
    }
}
