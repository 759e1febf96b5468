#include "core/scene/scene_text.h"

#include <gtest/gtest.h>

#include <random>

using namespace core;
using namespace textfile;

namespace {

// The count as the plain two-step split reads it, with its limit checked.
std::optional<int32_t> countByFullSplit(const Text& scene) {
    const TextList pieces = splitText(scene, kCountMarker);
    if (memberCount(pieces) < 2) return std::nullopt;
    const TextList lines = splitText(member(pieces, 2), "\r\n");
    if (memberCount(lines) < 1) return std::nullopt;
    return textToInt(removeAllSpaces(member(lines, 1)));
}

TEST(ReadObjectCount, Table) {
    const struct {
        Text scene;
        std::optional<int32_t> want;
    } cases[] = {
        {"Head\r\nDummeyObjects 12\r\nObject a\r\n", 12},
        {"DummeyObjects  5\r\n", 5},
        {"DummeyObjects 1 2\r\n", 12},
        {"DummeyObjects 05\r\n", 5},
        {"DummeyObjects \r\nObject", 0},
        {"DummeyObjects 7", 7},
        {"DummeyObjects 7DummeyObjects 9", 7},
        {"dummeyobjects 3\r\nDummeyObjects 4\r\n", 4},  // the marker's letter case matters
        {"DummeyObjects 2147483647\r\n", 2147483647},
        {"DummeyObjects -3\r\n", -3},
        {"DummeyObjects \xA3\xB8\r\n", 8},  // full-width digit
        // Outside the limit: no count.
        {"", std::nullopt},
        {"Object a\r\n", std::nullopt},
        {"abc DummeyObjects ", std::nullopt},
        {"DummeyObjects DummeyObjects 5", std::nullopt},
        // A marker after a lead byte is inside a character and is no marker.
        {"\xB0" "DummeyObjects 5", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readObjectCount(c.scene), c.want) << c.scene;
        EXPECT_EQ(countByFullSplit(c.scene), c.want) << "reference disagrees: " << c.scene;
    }
}

// Random texts from pieces that matter (markers, line breaks, digits, spaces,
// lead bytes, full-width forms): the early-stopping reading must equal the
// full split everywhere.
TEST(ReadObjectCount, SameAsFullSplitOverManyTexts) {
    const Text pieces[] = {"DummeyObjects ", "DummeyObjects", "\r\n", "\r", "\n", " ",
                           "1",  "9",  "0", "-", "+", "\xB0", "\xA1\xA1", "\xA3\xB3",
                           "D",  "x",  "\xC4\r", "Object a"};
    std::mt19937 rng(12345);
    std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> len(0, 12);
    for (int i = 0; i < 20000; ++i) {
        Text t;
        for (int n = len(rng); n > 0; --n) t += pieces[pick(rng)];
        ASSERT_EQ(readObjectCount(t), countByFullSplit(t)) << "text: " << t;
    }
}

TEST(WithEntryAdded, Table) {
    const struct {
        Text scene;
        int32_t count;
        Text want;
    } cases[] = {
        {"A\r\nDummeyObjects 12\r\nObject x", 12, "A\r\nDummeyObjects 13\r\nObject x\r\nE"},
        // Not raised where the count line does not spell the plain number.
        {"DummeyObjects  5\r\n", 5, "DummeyObjects  5\r\n\r\nE"},
        {"DummeyObjects 1 2\r\n", 12, "DummeyObjects 1 2\r\n\r\nE"},
        {"DummeyObjects 05\r\n", 5, "DummeyObjects 05\r\n\r\nE"},
        {"DummeyObjects 5 \r\n", 5, "DummeyObjects 6 \r\n\r\nE"},
        {"DummeyObjects \r\nx", 0, "DummeyObjects \r\nx\r\nE"},
        {"DummeyObjects 0\r\n", 0, "DummeyObjects 1\r\n\r\nE"},
        // The first match in any letter case wins, even before the count line.
        {"DUMMEYOBJECTS 5\r\nDummeyObjects 5", 5, "DummeyObjects 6\r\nDummeyObjects 5\r\nE"},
        {"DummeyObjects 2147483647", 2147483647, "DummeyObjects 2147483648\r\nE"},
        {"DummeyObjects -1", -1, "DummeyObjects 0\r\nE"},
        {"DummeyObjects -2147483648", -2147483648, "DummeyObjects -2147483647\r\nE"},
        // Digits run on: "12" holds "1".
        {"DummeyObjects 12", 1, "DummeyObjects 22\r\nE"},
        {"", 0, "\r\nE"},
    };
    for (const auto& c : cases) EXPECT_EQ(withEntryAdded(c.scene, c.count, "E"), c.want) << c.scene;
}

TEST(WithEntryAdded, MatchAcrossTheSeamOrInTheEntry) {
    // The search runs over the joined text, so a match can use the entry.
    EXPECT_EQ(withEntryAdded("x", 4, "DummeyObjects 4"), "x\r\nDummeyObjects 5");
    EXPECT_EQ(withEntryAdded("x DummeyObjects", 4, " 4"), "x DummeyObjects\r\n 4");
    // A lead byte at the end of the scene pairs with the "\r" of the seam.
    EXPECT_EQ(withEntryAdded("\xB0", 1, "DummeyObjects 1"), "\xB0\r\nDummeyObjects 2");
}

TEST(WithEntryAdded, NeverAccumulates) {
    const Text scene = "DummeyObjects 3\r\nObject a";
    const Text once = withEntryAdded(scene, 3, "Object b");
    EXPECT_EQ(withEntryAdded(scene, 3, "Object b"), once);
    EXPECT_EQ(readObjectCount(once), 4);
}

TEST(WithEntryAdded, SameAsReplaceOverJoinedText) {
    // The one-copy path must agree with the plain definition.
    const Text pieces[] = {"DummeyObjects ", "dummeyobjects ", "1", "2", "\r\n", "\xB0", "x", " "};
    std::mt19937 rng(777);
    std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> len(0, 10);
    for (int i = 0; i < 20000; ++i) {
        Text scene, entry;
        for (int n = len(rng); n > 0; --n) scene += pieces[pick(rng)];
        for (int n = len(rng) / 3; n > 0; --n) entry += pieces[pick(rng)];
        const int32_t count = static_cast<int32_t>(rng() % 13);
        const Text want = replaceText(
            concatTexts({scene, "\r\n", entry}),
            concatTexts({kCountMarker, numberToText(count)}),
            concatTexts({kCountMarker, numberToText(static_cast<double>(count) + 1.0)}),
            kFromFirstByte, 1, false);
        ASSERT_EQ(withEntryAdded(scene, count, entry), want) << scene << " | " << entry;
    }
}

// An undo rebuilds the text before the add from the text after it, wherever
// the count line stood, whatever its letter case and width.
TEST(SceneChange, GivesBackTheTextBeforeTheAdd) {
    const struct {
        std::string scene;
        int32_t count;
        std::string entry;
    } cases[] = {
        {"Scene\r\nDummeyObjects 2\r\nObject a", 2, "Object b"},
        {"Scene\r\ndummeyobjects 9\r\nObject a", 9, "Object b"},     // case-blind match, digits grow
        {"Scene\r\nDummeyObjects 99", 99, "Object b\r\n{\r\n}"},     // count line at the end
        {"DummeyObjects -1\r\nx", -1, "e"},                           // digits shrink
        {"Scene\r\nDummeyObjects", 3, "3 DummeyObjects 3"},           // the match straddles the seam
        {"Scene without a count", 4, "DummeyObjects 4"},              // the match lies in the entry
        {"Scene without a count", 4, "no match at all"},
    };
    for (const auto& c : cases) {
        const AddedScene added = withEntryAddedAndChange(c.scene, c.count, c.entry);
        EXPECT_EQ(added.text, withEntryAdded(c.scene, c.count, c.entry)) << c.scene;
        EXPECT_EQ(textBeforeChange(added.text, added.change), std::optional<Text>(c.scene)) << c.scene;
        EXPECT_LE(added.change.replaced.size(), 32u);  // a few bytes, not a copy of the file
    }
    const AddedScene added = withEntryAddedAndChange("Scene\r\nDummeyObjects 2\r\nObject a", 2, "Object b");
    EXPECT_EQ(textBeforeChange("short", added.change), std::nullopt);
}

// On the usual path a batch's way back is one count line, not the file.
TEST(SceneChange, ABatchOnTheUsualPathKeepsOnlyTheCountLine) {
    const Text scene = "SceneName x\r\nDummeyObjects 7\r\n" + Text(4096, 'z');
    const std::optional<AddedScene> added = withEntriesAddedAndChange(scene, {"Object a", "Object b"});
    ASSERT_TRUE(added);
    EXPECT_EQ(added->change.replaced, "DummeyObjects 7");
    EXPECT_EQ(textBeforeChange(added->text, added->change), std::optional<Text>(scene));
}

}  // namespace

namespace {

// The definition: the adds one by one, each reading the count again.
std::optional<Text> addedOneByOne(Text text, const std::vector<Text>& entries) {
    for (const Text& e : entries) {
        const std::optional<int32_t> count = readObjectCount(text);
        if (!count) return std::nullopt;
        text = withEntryAdded(text, *count, e);
    }
    return text;
}

TEST(WithEntriesAdded, SameAsTheAddsOneByOne) {
    const std::vector<Text> three = {"Object a", "Object b\r\n{\r\n}", "Object \xB0\xA1"};
    const struct {
        const char* name;
        Text scene;
    } cases[] = {
        {"count line at the top", "SceneName x\r\nDummeyObjects 7\r\nObject z"},
        {"count passes a power of ten", "DummeyObjects 98\r\nObject z"},
        {"negative count", "DummeyObjects -2\r\nx"},
        {"count line last, without line break", "x\r\nDummeyObjects 7"},
        {"spaces inside the number", "DummeyObjects 1 2\r\nx"},
        {"leading zero", "DummeyObjects 07\r\nx"},
        {"lower-case marker before the count line", "dummeyobjects 8\r\nDummeyObjects 7\r\nx"},
        {"lower-case copy of the next count before it", "dummeyobjects 8x\r\nDummeyObjects 7\r\nx"},
        {"a second marker on the count line", "DummeyObjects 7DummeyObjects 9\r\nx"},
        {"count at the top of the range", "DummeyObjects 2147483646\r\nx"},
        {"marker split by a double-byte character", "\xB0" "DummeyObjects 7\r\nDummeyObjects 3\r\n"},
        {"no count line", "Object z"},
        {"marker with nothing after it", "x\r\nDummeyObjects "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t n : {0, 1, 3}) {
            const std::vector<Text> entries(three.begin(), three.begin() + static_cast<std::ptrdiff_t>(n));
            EXPECT_EQ(withEntriesAdded(c.scene, entries), addedOneByOne(c.scene, entries)) << n << " entries";
            // A batch's undo gives back exactly the bytes before it, on both paths.
            const std::optional<AddedScene> added = withEntriesAddedAndChange(c.scene, entries);
            if (added) {
                EXPECT_EQ(textBeforeChange(added->text, added->change), std::optional<Text>(c.scene)) << n;
            }
        }
    }
}

}  // namespace
