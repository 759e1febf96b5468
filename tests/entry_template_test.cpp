/*
 * Pins the exact bytes of a composed object entry: CRLF line ends, fixed lines around the five
 * inserted values, and no line break after the closing brace.
 */
#include "core/scene/entry_template.h"

#include <gtest/gtest.h>

using core::composeObjectEntry;

namespace {

TEST(ComposeObjectEntry, FillsTheTemplate) {
    EXPECT_EQ(composeObjectEntry("tree", "1", "-2", "30", "m.x"),
              "Object tree\r\n"
              "{\r\n"
              "  Position:  1 -2 30\r\n"
              "  Quaternion: -1.000 0.000 0.000 0.000\r\n"
              "  TextureAnimation: 0 0.000 0.000\r\n"
              "  Custom:\r\n"
              "  {\r\n"
              "    model=m.x\r\n"
              "  }\r\n"
              "}");
}

TEST(ComposeObjectEntry, EmptyValuesLeaveTheFixedPartsOf138Bytes) {
    const auto e = composeObjectEntry("", "", "", "", "");
    EXPECT_EQ(e.size(), 138u);
    EXPECT_EQ(e.substr(0, 9), "Object \r\n");
    // Four spaces remain: two follow the colon and two separate the three empty coordinates.
    EXPECT_NE(e.find("\r\n  Position:    \r\n"), std::string::npos);
    EXPECT_NE(e.find("\r\n    model=\r\n"), std::string::npos);
}

// Nothing is checked or converted: a lone "-" passes as a coordinate, "007" keeps its zeros and
// non-ASCII bytes are copied as they are.
TEST(ComposeObjectEntry, ValuesGoInUnchanged) {
    const auto e = composeObjectEntry("\xCA\xF7 a", "-", "007", "", "\xC4\xA3");
    EXPECT_NE(e.find("  Position:  - 007 \r\n"), std::string::npos);
    EXPECT_EQ(e.substr(0, 11), "Object \xCA\xF7 a");
    EXPECT_EQ(e.size(), 138u + 4 + 1 + 3 + 0 + 2);
    EXPECT_EQ(e.back(), '}');
}

}  // namespace
