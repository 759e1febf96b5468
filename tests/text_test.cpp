#include "textfile/digest.h"
#include "textfile/line_marks.h"
#include "textfile/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace textfile;

namespace {

// GBK: full-width one, two, minus, five, space; a lead byte alone.
const Text kFwOne = "\xA3\xB1";
const Text kFwTwo = "\xA3\xB2";
const Text kFwMinus = "\xA3\xAD";
const Text kFwFive = "\xA3\xB5";
const Text kFwSpace = "\xA1\xA1";
const Text kLone = "\xC4";

TEST(CompareText, OrdersBytesUnsigned) {
    const struct {
        Text a, b;
        int want;
    } cases[] = {
        {"", "", 0},    {"0", "", 1},      {"", "0", -1},          {"a", "B", 1},
        {"ab", "ab", 0}, {"ab", "abc", -1}, {"\xC4", "a", 1}, // 0xC4 above 0x61
    };
    for (const auto& c : cases) EXPECT_EQ(compareText(c.a, c.b), c.want) << c.a << " vs " << c.b;
}

TEST(TextLength, CountsBytes) {
    EXPECT_EQ(textLength("sn"), 2);
    EXPECT_EQ(textLength("\xC5\xE4\xD6\xC3"), 4);  // two GBK characters
    EXPECT_EQ(textLength(""), 0);
}

TEST(ConcatTexts, JoinsInOrder) {
    EXPECT_EQ(concatTexts({"sn", ""}), "sn");
    EXPECT_EQ(concatTexts({"", ""}), "");
    EXPECT_EQ(concatTexts({"a", "", "bc", "d"}), "abcd");
}

TEST(SplitText, Table) {
    const struct {
        Text text;
        Text sep;
        std::optional<int32_t> max;
        TextList want;
    } cases[] = {
        {"", ",", {}, {}},
        {"a,b,c", ",", {}, {"a", "b", "c"}},
        {",a,,b,", ",", {}, {"", "a", "", "b"}},
        {"a\r\nb\r\n", "\r\n", {}, {"a", "b"}},
        {"\r\n", "\r\n", {}, {""}},
        {"\r\n\r\n", "\r\n", {}, {"", ""}},
        {"aaa", "aa", {}, {"", "a"}},
        {"AbA", "a", {}, {"AbA"}},
        {"a,b,c", ",", 2, {"a", "b"}},
        {"a,b,c", ",", 3, {"a", "b", "c"}},
        {"a,b,c", ",", 5, {"a", "b", "c"}},
        {"a,b,c", ",", 0, {}},
        {"a,b,c", ",", -3, {}},
        {"a,b,", ",", 2, {"a", "b"}},
        {"abc", "", {}, {"abc"}},
        {"abc", "abcd", {}, {"abc"}},
        {"ab" + kLone, "b", {}, {"a", kLone}},
        // A separator byte inside a double-byte character does not split.
        {"C:\\\xD5\\x\\y", "\\", {}, {"C:", "\xD5\\x", "y"}},
        {"x\xB0,y", ",", {}, {"x\xB0,y"}},
    };
    for (const auto& c : cases) {
        const TextList got = splitText(c.text, c.sep, c.max);
        EXPECT_EQ(got, c.want) << "text '" << c.text << "' sep '" << c.sep << "'";
    }
    EXPECT_EQ(splitText("a,b,c"), (TextList{"a", "b", "c"}));  // separator left out: ","
}

TEST(SplitText, MembersAreOneBased) {
    const TextList l = splitText("x,y");
    EXPECT_EQ(memberCount(l), 2);
    EXPECT_EQ(member(l, 1), "x");
    EXPECT_EQ(member(l, 2), "y");
    EXPECT_EQ(member(l, 0), "");
    EXPECT_EQ(member(l, 3), "");
}

TEST(ReplaceText, Table) {
    const struct {
        Text text, find, repl;
        int32_t start, count;
        bool cs;
        Text want;
    } cases[] = {
        {"abcabc", "b", "XY", kFromFirstByte, kNoLimit, true, "aXYcaXYc"},
        {"abcabc", "b", "", kFromFirstByte, kNoLimit, true, "acac"},
        {"abcabc", "b", "X", 4, kNoLimit, true, "abcaXc"},
        {"abcabc", "b", "X", 2, kNoLimit, true, "aXcaXc"},
        {"abcabc", "b", "X", 0, kNoLimit, true, "aXcaXc"},
        {"abcabc", "b", "X", 7, kNoLimit, true, "abcabc"},
        {"abcabc", "b", "X", 1, 1, true, "aXcabc"},
        {"abcabc", "b", "X", kFromFirstByte, 0, true, "abcabc"},
        {"abcabc", "b", "X", kFromFirstByte, -2, true, "aXcaXc"},
        {"abcabc", "", "X", kFromFirstByte, kNoLimit, true, "abcabc"},
        {"abcabc", "B", "X", kFromFirstByte, kNoLimit, true, "abcabc"},
        {"abcabc", "B", "X", kFromFirstByte, kNoLimit, false, "aXcaXc"},
        {"aaaa", "aa", "b", kFromFirstByte, kNoLimit, true, "bb"},
        {"a" + kLone, "b", "X", kFromFirstByte, kNoLimit, true, "a"},
        {"a" + kLone, "ab", "X", kFromFirstByte, kNoLimit, true, "a" + kLone},
        {"x dummeyOBJECTS 5", "DummeyObjects 5", "DummeyObjects 6", kFromFirstByte, 1, false,
         "x DummeyObjects 6"},
        {"DummeyObjects 5\r\nDummeyObjects 5", "DummeyObjects 5", "DummeyObjects 6",
         kFromFirstByte, 1, false, "DummeyObjects 6\r\nDummeyObjects 5"},
        {"DummeyObjects 12", "DummeyObjects 1", "DummeyObjects 2", kFromFirstByte, 1, false,
         "DummeyObjects 22"},
        // Folding reaches second bytes: 0x81 0x41 matches 0x81 0x61.
        {"\x81\x41", "\x81\x61", "X", kFromFirstByte, kNoLimit, false, "X"},
        // The scan never matches at a second byte...
        {"\xB0\x62\x62", "b", "X", kFromFirstByte, kNoLimit, true, "\xB0\x62X"},
        // ...unless the start position itself lands there.
        {"\xB0\x62\x62", "b", "X", 2, kNoLimit, true, "\xB0XX"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(replaceText(c.text, c.find, c.repl, c.start, c.count, c.cs), c.want)
            << "text '" << c.text << "' find '" << c.find << "' start " << c.start;
    }
}

TEST(RemoveAllSpaces, Table) {
    const struct {
        Text in, want;
    } cases[] = {
        {" 1 2 ", "12"},
        {"   ", ""},
        {kFwSpace + "7\t", "7\t"},
        {"a" + kLone, "a"},
        {"\xB0\xA1\xA1\xA1", "\xB0\xA1"},
        {"\r\n x", "\r\nx"},
    };
    for (const auto& c : cases) EXPECT_EQ(removeAllSpaces(c.in), c.want) << c.in;
}

TEST(TextToInt, Table) {
    const struct {
        Text in;
        int32_t want;
    } cases[] = {
        {"", 0},
        {"12", 12},
        {"007", 7},
        {"  -12abc", -12},
        {"+7", 7},
        {"-", 0},
        {"+-5", 0},
        {"12.7", 12},
        {"0x1A", 0},
        {"1e3", 1},
        {"abc", 0},
        {"\t\r\n9", 9},
        {kFwOne + kFwTwo, 12},
        {kFwMinus + kFwFive, -5},
        {kFwSpace + "8", 8},
        {"1" + kFwSpace + "2", 1},
        {"2147483648", std::numeric_limits<int32_t>::min()},
        {"4294967297", 1},
        {"-2147483649", 2147483647},
        {"\xA1\xAB" "5", 0},  // full-width tilde becomes "~": no digits
        {"7" + kLone, 7},
    };
    for (const auto& c : cases) EXPECT_EQ(textToInt(c.in), c.want) << c.in;
}

TEST(NumberToText, Integers) {
    EXPECT_EQ(numberToText(int32_t{0}), "0");
    EXPECT_EQ(numberToText(int32_t{5}), "5");
    EXPECT_EQ(numberToText(int32_t{-15}), "-15");
    EXPECT_EQ(numberToText(std::numeric_limits<int32_t>::min()), "-2147483648");
}

TEST(NumberToText, RealsAsPercentPoint13g) {
    const struct {
        double x;
        const char* want;
    } cases[] = {
        {1.0, "1"},
        {23.0, "23"},
        {0.0, "0"},
        {-4.0, "-4"},
        {2147483647.0 + 1.0, "2147483648"},
        {1.5, "1.5"},
        {1.0 / 3, "0.3333333333333"},
        {0.1 + 0.2, "0.3"},
        {1234567890123.0, "1234567890123"},
        {1e13, "1e+013"},
        {0.0001, "0.0001"},
        {0.00001, "1e-005"},
        {1.5e200, "1.5e+200"},
        {-2.5e-7, "-2.5e-007"},
    };
    for (const auto& c : cases) EXPECT_EQ(numberToText(c.x), c.want) << c.x;
}

TEST(Bytes, RoundTripStopsAtZero) {
    EXPECT_EQ(textToBytes("ab"), (Bytes{0x61, 0x62}));
    EXPECT_TRUE(textToBytes("").empty());
    EXPECT_EQ(bytesToText(Bytes{0x61, 0x62, 0x00, 0x63}), "ab");
    EXPECT_EQ(bytesToText(Bytes{}), "");
}

TEST(RealToInt, TruncatesTowardZero) {
    EXPECT_EQ(realToInt(22.0 - 1.0), 21);
    EXPECT_EQ(realToInt(-0.5), 0);
    EXPECT_EQ(realToInt(2.9), 2);
    EXPECT_EQ(realToInt(-2.9), -2);
    EXPECT_EQ(realToInt(1e300), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(realToInt(std::nan("")), 0);
}

}  // namespace

// The bytes that end a text, found eight at a time: each pattern at every
// place in a run long enough to span several words, looked for from every
// byte, against the rule taken byte by byte.
TEST(NextTerminatorByte, FindsTheRulesByteAtAnyPlace) {
    const auto byRule = [](const std::string& t, size_t from) {
        for (size_t i = from; i < t.size(); ++i) {
            const auto c = static_cast<unsigned char>(t[i]);
            size_t leads = 0;  // the run of lead bytes just before
            while (leads < i && isLeadByte(static_cast<unsigned char>(t[i - 1 - leads]))) ++leads;
            if (c == 0x00 || (c == 0x1A && leads % 2 == 0)) return i;
        }
        return t.size();
    };
    const std::string patterns[] = {std::string("\0", 1), "\x1A", "\xC4\x1A", "\xC4\xC4\x1A", "\x1A\x1A",
                                    std::string("\xC4\0", 2), "\x19\x1B\x01\xFF",
                                    std::string("\x1A\x01\0\x1A", 4)};
    for (const std::string& pattern : patterns)
        for (size_t at = 0; at < 20; ++at) {
            std::string t(27, 'a');
            t.replace(at, pattern.size(), pattern);
            for (size_t from = 0; from <= t.size(); ++from) {
                SCOPED_TRACE(std::to_string(at) + " " + std::to_string(from));
                EXPECT_EQ(nextTerminatorByte(reinterpret_cast<const unsigned char*>(t.data()), t.size(), from),
                          byRule(t, from));
            }
        }
}

// The byte search for line breaks and the bytes that end a text, sixteen and
// eight bytes at a time: either byte of a pair placed at every place of a run
// that spans several blocks, looked for from every byte, against the rule
// taken byte by byte.
TEST(NextByteOf, FindsTheFirstByteOfASetAtAnyPlace) {
    const auto bytes = [](const std::string& t) { return reinterpret_cast<const unsigned char*>(t.data()); };
    const std::string in = "\n\x1A";
    for (size_t at = 0; at < 40; ++at)
        for (const char placed : {'\n', '\x1A', '\r', 'x', '\0', '\xC4', '\xA0', '\x89'}) {
            std::string t(40, 'a');
            t[at] = placed;
            for (size_t from = 0; from <= t.size(); ++from) {
                SCOPED_TRACE(std::to_string(at) + " " + std::to_string(int(placed)) + " " + std::to_string(from));
                size_t first = from;
                while (first < t.size() && in.find(t[first]) == std::string::npos) ++first;
                EXPECT_EQ(nextByteOf(bytes(t), t.size(), from, '\n', 0x1A), first);
            }
        }
}

// Lines walked from marks made 64 bytes at a time: a line's stop (a break or
// a byte that may end a text) and the end of its leading blanks, for a byte
// placed at every place of texts that end inside, at and past a block's end,
// from every byte, going on (marks kept) and going back, against the rule
// taken byte by byte. Bytes like 0xA0 and 0x89 differ from a space or tab
// only in their high bit.
TEST(LineMarks, FindStopsAndTheEndOfBlanksAtAnyPlace) {
    const auto bytes = [](const std::string& t) { return reinterpret_cast<const unsigned char*>(t.data()); };
    // The rule's answer from every byte, found from the end.
    const auto byRule = [](const std::string& t, bool stop) {
        std::vector<size_t> first(t.size() + 1, t.size());
        for (size_t i = t.size(); i-- > 0;) {
            const bool isStop = t[i] == '\n' || t[i] == '\0' || t[i] == '\x1A', isBlank = t[i] == ' ' || t[i] == '\t';
            first[i] = (stop ? isStop : !isBlank) ? i : first[i + 1];
        }
        return first;
    };
    for (const size_t size : {1, 33, 63, 64, 65, 150})
        for (size_t at = 0; at < size; ++at)
            for (const char placed : {'\n', '\x1A', '\0', '\r', 'x', '\xC4', '\xA0', '\x89', '\x8A', ' '}) {
                std::string t(size, 'a'), blanks(size, ' ');
                for (size_t i = 0; i < blanks.size(); i += 3) blanks[i] = '\t';
                t[at] = blanks[at] = placed;
                const std::vector<size_t> stops = byRule(t, true), nonBlanks = byRule(blanks, false);
                textfile::LineMarks onStops(bytes(t), t.size()), onBlanks(bytes(blanks), blanks.size());
                textfile::LineMarks backStops(bytes(t), t.size()), backBlanks(bytes(blanks), blanks.size());
                for (size_t from = 0; from <= size; ++from) {
                    const size_t back = size - from;
                    const size_t got[] = {onStops.nextStop(from), onBlanks.nextNonBlank(from), backStops.nextStop(back),
                                          backBlanks.nextNonBlank(back)};
                    const size_t want[] = {stops[from], nonBlanks[from], stops[back], nonBlanks[back]};
                    for (int k = 0; k < 4; ++k)
                        if (got[k] != want[k])
                            ADD_FAILURE() << "size " << size << " byte " << int(placed) << " at " << at << " search "
                                          << k << " from " << (k < 2 ? from : back) << ": " << got[k] << " not "
                                          << want[k];
                }
            }
}

// Pieces of every size, cut anywhere: the hash keeps a buffer of its own and
// works in stripes and blocks, whose edges are where a fault would show.
TEST(DigestInParts, IsTheDigestOfTheWholeHoweverCut) {
    std::string bytes(5000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 37 + i / 251) & 0xFF);
    for (const size_t size : {0, 1, 16, 17, 128, 129, 240, 241, 256, 257, 1024, 1025, 4096, 5000}) {
        const std::string_view whole(bytes.data(), size);
        for (const size_t piece : {1, 3, 64, 255, 256, 1000, 5000}) {
            DigestInParts digest;
            for (size_t at = 0; at < size; at += piece) digest.add(whole.substr(at, piece));
            EXPECT_EQ(digest.digest(), digestOf(whole)) << size << " in pieces of " << piece;
        }
        // Taken along the way, it is that of the bytes so far.
        DigestInParts halves;
        halves.add(whole.substr(0, size / 2));
        EXPECT_EQ(halves.digest(), digestOf(whole.substr(0, size / 2))) << size;
        halves.add(whole.substr(size / 2));
        EXPECT_EQ(halves.digest(), digestOf(whole)) << size;
    }
}
