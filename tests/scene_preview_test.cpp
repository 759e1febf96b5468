#include <gtest/gtest.h>

#include "core/scene_preview.h"
#include "core/scene_text.h"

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
        // No line break anywhere near the cuts: they fall between characters.
        {"one long line of double-byte characters", header + repeated("\xB0\xA1", kWholePreviewLimit) + "\xB0"},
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

TEST(ScenePreview, WithoutLineBreaksCutsLandBetweenCharacters) {
    // Double-byte characters all through both parts: an odd number of them
    // shown in a part, counted from the nearest single-byte one, would mean a
    // cut inside a character.
    const Text entry = repeated("\xB0\xA1", 80000);
    for (const size_t shift : {0, 1}) {
        SCOPED_TRACE(shift);
        const Text scene = Text(shift, 'x') + "DummeyObjects 1" + repeated("\xB0\xA1", kWholePreviewLimit);
        const Text whole = withEntryAdded(scene, 1, entry);
        const Text shown = previewOfAddedScene(scene, 1, entry);
        expectShownFrom(shown, whole);
        const size_t open = shown.find(kElisionOpening);
        ASSERT_NE(open, Text::npos);
        const size_t prefix = shift + 15;  // "x..DummeyObjects 2"
        EXPECT_EQ((open - 2 - prefix) % 2, 0u);
        const size_t tailFrom = shown.find("\r\n", shown.find(kElisionClosing)) + 2;
        EXPECT_EQ((shown.size() - tailFrom) % 2, 0u);
        EXPECT_GT(shown.size() - tailFrom, kPreviewPartBytes - 2);
    }
}

TEST(ScenePreview, ExactlyAtTheLimitIsWhole) {
    const Text scene = "DummeyObjects 1\r\n";
    const Text entry = "Object a";
    const size_t fill = kWholePreviewLimit - withEntryAdded(scene, 1, entry).size();
    for (const size_t extra : {0, 1}) {
        const Text big = scene + Text(fill + extra, 'y');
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

}  // namespace
