#include <gtest/gtest.h>

#include "core/scene/scene_preview.h"
#include "core/scene/scene_text.h"

#include <algorithm>

using namespace core;
using textfile::Text;

namespace {

Text repeated(std::string_view line, size_t bytes) {
    Text s;
    while (s.size() < bytes) s += line;
    return s;
}

// Checks a shown preview against the whole text: either the whole text, or a
// beginning of it, the marker line with the right count, and an end of it,
// each part no larger than its share and cut where a character starts.
void expectShownFrom(const Text& shown, const Text& whole) {
    if (whole.size() <= kWholePreviewLimit) {
        EXPECT_EQ(shown, whole);
        return;
    }
    const size_t open = shown.find(kElisionOpening);
    ASSERT_NE(open, Text::npos);
    const size_t close = shown.find(kElisionClosing, open);
    ASSERT_NE(close, Text::npos);
    const size_t lineEnd = close + kElisionClosing.size();
    ASSERT_EQ(shown.compare(lineEnd, 2, "\r\n"), 0);
    ASSERT_TRUE(open >= 2 && shown.compare(open - 2, 2, "\r\n") == 0) << "the marker has a line of its own";

    const Text head = shown.substr(0, open);
    const Text tail = shown.substr(lineEnd + 2);
    const size_t omitted = std::stoul(shown.substr(open + kElisionOpening.size(), close - open - kElisionOpening.size()));
    // The head may have had a line break added before the marker.
    const bool headWhole = whole.compare(0, head.size(), head) == 0;
    const Text headShown = headWhole ? head : head.substr(0, head.size() - 2);
    EXPECT_EQ(whole.compare(0, headShown.size(), headShown), 0);
    EXPECT_LE(headShown.size(), kPreviewPartBytes);
    EXPECT_LE(tail.size(), kPreviewPartBytes);
    // Each part is cut at the line break nearest its share's edge.
    const std::string_view left = std::string_view(whole).substr(headShown.size(), kPreviewPartBytes - headShown.size());
    EXPECT_EQ(left.find("\r\n"), std::string_view::npos);
    const std::string_view dropped =
        std::string_view(whole).substr(whole.size() - kPreviewPartBytes, kPreviewPartBytes - tail.size());
    EXPECT_TRUE(dropped.empty() || dropped.substr(0, dropped.size() - 2).find("\r\n") == std::string_view::npos);
    ASSERT_LE(tail.size(), whole.size());
    EXPECT_EQ(whole.compare(whole.size() - tail.size(), tail.size(), tail), 0);
    EXPECT_EQ(headShown.size() + omitted + tail.size(), whole.size());
}

TEST(ScenePreview, ShowsSmallTextsWholeAndLargeOnesByTheirEnds) {
    const Text entry = "Object rock\r\n{\r\n  Pos 1 2 3\r\n}";
    const Text header = "SceneName t\r\nDummeyObjects 41\r\n";
    const Text line = "Object tree\r\n";
    const struct {
        const char* name;
        Text scene;
    } cases[] = {
        {"tiny", header + line},
        {"just under the limit", header + repeated(line, kWholePreviewLimit - header.size() - entry.size() - 64)},
        {"large", header + repeated(line, 3 * kWholePreviewLimit)},
        {"count line absent", repeated(line, 2 * kWholePreviewLimit)},
        {"count line at the very end", repeated(line, kWholePreviewLimit) + "DummeyObjects 41"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Text whole = withEntryAdded(c.scene, 41, entry);
        const Text shown = previewOfAddedScene(c.scene, 41, entry);
        expectShownFrom(shown, whole);
        if (whole.size() > kWholePreviewLimit) {
            // The count line (near the top) and the new entry stay in view.
            if (c.scene.find("DummeyObjects 41") < 100) {
                EXPECT_EQ(shown.find("DummeyObjects 42"), header.size() - 18);
            }
            EXPECT_EQ(shown.substr(shown.size() - entry.size()), entry);
        }
    }
}

// A shown line cut for length: at most kLongLineBytes of the original line,
// ending where a character ends, then the marker with the bytes not shown.
void expectLongLineCut(std::string_view shownLine, std::string_view originalLine) {
    const size_t open = shownLine.find(kLongLineOpening);
    ASSERT_NE(open, std::string_view::npos);
    ASSERT_LE(open, kLongLineBytes);
    EXPECT_GT(open + 2, kLongLineBytes) << "cut no shorter than a character needs";
    EXPECT_EQ(originalLine.substr(0, open), shownLine.substr(0, open));
    size_t run = 0;  // lead-range bytes before the cut: an even run ends a character
    while (run < open && static_cast<unsigned char>(originalLine[open - 1 - run]) >= 0x80) ++run;
    EXPECT_EQ(run % 2, 0u);
    const size_t close = shownLine.find(kLongLineClosing, open);
    ASSERT_NE(close, std::string_view::npos);
    EXPECT_EQ(std::stoul(std::string(shownLine.substr(open + kLongLineOpening.size(), close - open - kLongLineOpening.size()))),
              originalLine.size() - open);
}

std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    for (size_t from = 0;;) {
        const size_t end = text.find("\r\n", from);
        lines.push_back(text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
        if (end == std::string_view::npos) return lines;
        from = end + 2;
    }
}

// Lines an edit box would take seconds to lay out are shown cut, between
// characters; the count line and the new entry stay in view.
TEST(ScenePreview, LongLinesAreShownCut) {
    const Text entry = "Object rock\r\n{\r\n}";
    const Text longAscii = repeated("0123456789", 200000);                 // 2 MB, one line
    const Text longDoubleByte = repeated("\xB0\xA1", 100000);           // double-byte characters
    const Text oddStart = "x" + repeated("\xB0\xA1", 100000);           // shifted by one byte
    const struct {
        const char* name;
        Text scene;
        Text longLine;  // the line shown cut
    } cases[] = {
        {"a scene of one line, shown whole otherwise", "DummeyObjects 3\r\n" + longAscii.substr(0, kWholePreviewLimit / 2),
         longAscii.substr(0, kWholePreviewLimit / 2)},
        {"the first part without a line break", longAscii.substr(0, 300000) + "\r\nDummeyObjects 3\r\n" +
                                                      repeated("Object tree\r\n", 600000), ""},
        {"double-byte characters", "DummeyObjects 3\r\n" + longDoubleByte.substr(0, kWholePreviewLimit / 2),
         longDoubleByte.substr(0, kWholePreviewLimit / 2)},
        {"double-byte characters, shifted", "DummeyObjects 3\r\n" + oddStart.substr(0, kWholePreviewLimit / 2 + 1),
         oddStart.substr(0, kWholePreviewLimit / 2 + 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Text shown = previewOfAddedScene(c.scene, 3, entry);
        EXPECT_NE(shown.find("DummeyObjects 4\r\n"), Text::npos);
        EXPECT_EQ(shown.substr(shown.size() - entry.size()), entry);
        for (const std::string_view l : linesOf(shown)) {
            const size_t marker = l.find(kLongLineOpening);
            EXPECT_LE(marker == std::string_view::npos ? l.size() : marker, kLongLineBytes);
        }
        if (!c.longLine.empty()) {
            const std::vector<std::string_view> lines = linesOf(shown);
            ASSERT_GE(lines.size(), 2u);
            expectLongLineCut(lines[1], c.longLine);
        }
    }
    // The same from the file's ends, before it is read whole.
    const Text& big = cases[1].scene;
    const std::optional<Text> early =
        previewOfSceneEnds(big.substr(0, kPreviewPartBytes + 4096), big.substr(big.size() - kPreviewPartBytes - 4096),
                           big.size(), entry);
    if (early) {
        EXPECT_EQ(*early, previewOfAddedScene(big, 3, entry));
    }
}

TEST(ScenePreview, ExactlyAtTheLimitIsWhole) {
    const Text scene = "DummeyObjects 1\r\n" + repeated("y\r\n", kWholePreviewLimit / 2);
    const Text entry = "Object a";
    const size_t fill = kWholePreviewLimit - withEntryAdded(scene, 1, entry).size();
    for (const size_t extra : {0, 1}) {
        Text filler = repeated("y\r\n", fill + extra - 3);
        filler += Text(fill + extra - filler.size(), 'y');  // short lines only: none is cut
        const Text big = scene + filler;
        const Text whole = withEntryAdded(big, 1, entry);
        EXPECT_EQ(whole.size(), kWholePreviewLimit + extra);
        EXPECT_EQ(previewOfAddedScene(big, 1, entry) == whole, extra == 0);
    }
}

}  // namespace

namespace {

// What is shown first from a large file's ends is what the whole text gives,
// or nothing when the ends cannot tell.
TEST(ScenePreview, FromTheEndsOfALargeSceneAsFromTheWholeText) {
    const Text entry = "Object rock\r\n{\r\n}";
    const Text line = "Object tree\r\n";
    const size_t ends = kPreviewPartBytes + 4096;
    const struct {
        const char* name;
        Text scene;
        bool told;
    } cases[] = {
        {"count line at the top", "SceneName t\r\nDummeyObjects 41\r\n" + repeated(line, 3 * kWholePreviewLimit), true},
        {"count line at the top, no line break after it for long",
         "DummeyObjects 9\r\n" + repeated("\xB0\xA1", 2 * kWholePreviewLimit), true},
        {"count line beyond the head", repeated(line, kPreviewPartBytes + 8192) + "DummeyObjects 3\r\n" + repeated(line, kWholePreviewLimit), false},
        {"no count line", repeated(line, 2 * kWholePreviewLimit), false},
        {"small", "DummeyObjects 1\r\n" + repeated(line, kWholePreviewLimit / 2), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t n = std::min(ends, c.scene.size());
        const auto early = previewOfSceneEnds(std::string_view(c.scene).substr(0, n),
                                              std::string_view(c.scene).substr(c.scene.size() - n), c.scene.size(), entry);
        ASSERT_EQ(early.has_value(), c.told);
        if (early) {
            const auto count = readObjectCount(c.scene);
            ASSERT_TRUE(count);
            EXPECT_EQ(*early, previewOfAddedScene(c.scene, *count, entry));
        }
    }
}

// Lines end where the object reader ends them, at "\n": an LF-only scene of
// short lines is shown whole, and a long line in it is cut at its own end.
// A narrow box asks for shorter lines: the count line after a 70,000-byte
// first line is then in the first few lines shown.
TEST(ScenePreview, LinesAreCutByTheReadersRule) {
    const Text entry = "Object rock\r\n{\r\n}";
    const Text lfOnly = "SceneName t\nDummeyObjects 3\n" + repeated("Object tree\n{\n}\n", kWholePreviewLimit / 2);
    EXPECT_EQ(previewOfAddedScene(lfOnly, 3, entry), withEntryAdded(lfOnly, 3, entry));

    const Text longLine = repeated("abcdefghij", kWholePreviewLimit / 2);
    const Text mixed = "SceneName t\nDummeyObjects 3\n" + longLine + "\r\nObject tree\n{\n}";
    const Text shown = previewOfAddedScene(mixed, 3, entry);
    const size_t cutAt = shown.find(kLongLineOpening);
    ASSERT_NE(cutAt, Text::npos);
    EXPECT_EQ(shown.substr(0, cutAt), "SceneName t\nDummeyObjects 4\n" + longLine.substr(0, kLongLineBytes));
    // The rest of that line, its own line break, and the lines after it as they were.
    const size_t closing = shown.find(kLongLineClosing, cutAt);
    ASSERT_NE(closing, Text::npos);
    EXPECT_EQ(shown.substr(closing + kLongLineClosing.size()), "\r\nObject tree\n{\n}\r\n" + entry);
    expectLongLineCut(shown.substr(28, closing + kLongLineClosing.size() - 28), longLine);

    const Text firstLineLong = "SceneName " + repeated("x", kWholePreviewLimit / 2) + "\r\nDummeyObjects 3\r\n";
    const Text narrow = previewOfAddedScene(firstLineLong, 3, entry, 60);
    const std::vector<std::string_view> lines = linesOf(narrow);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_LE(lines[0].find(kLongLineOpening), 60u);
    EXPECT_EQ(lines[1], "DummeyObjects 4");
    // A line of three such rows is shown whole.
    const Text threeRows = "SceneName " + repeated("x", 170) + "\r\nDummeyObjects 3\r\n";
    EXPECT_EQ(previewOfAddedScene(threeRows, 3, entry, 60), withEntryAdded(threeRows, 3, entry));
}

}  // namespace
