// The difference between two versions of a scene: exact both ways, small
// where the versions differ in a few places, and refused on the wrong text.
#include <gtest/gtest.h>

#include <random>

#include "core/scene/entry_template.h"
#include "core/scene/scene_delta.h"
#include "core/scene/scene_text.h"

using core::SceneDelta;
using textfile::Text;

namespace {

// A scene of n objects as this tool writes them.
Text sceneOf(int n) {
    Text scene = "SceneName t\r\nDummeyObjects " + std::to_string(n);
    for (int k = 0; k < n; ++k)
        scene += "\r\n" + core::composeObjectEntry("o" + std::to_string(k), std::to_string(k), "0", "5", "m.mdl");
    return scene;
}

void expectExactBothWays(const Text& before, const Text& after) {
    const SceneDelta delta = core::deltaBetween(before, after);
    EXPECT_EQ(core::appliedForward(before, delta), after);
    EXPECT_EQ(core::appliedBackward(after, delta), before);
    // Turned round, it leads forward from the later text to the earlier.
    const SceneDelta back = core::turnedRound(delta);
    EXPECT_EQ(core::appliedForward(after, back), before);
    EXPECT_EQ(core::appliedBackward(before, back), after);
    const std::optional<SceneDelta> read = core::deltaFromFileText(core::deltaFileText(delta));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, delta);
}

}  // namespace

TEST(SceneDelta, ExactBothWaysAndSmallWhereLittleChanged) {
    const Text scene = sceneOf(2000);  // about 300 KB
    const Text entry = core::composeObjectEntry("lamp_2", "1", "2", "3", "lamp.mdl");
    Text moved = scene;
    moved.replace(moved.find("Position:  700 0 5"), 18, "Position:  701 0 5");
    Text removed = scene;
    const size_t block = removed.find("Object o900");
    removed.erase(block, removed.find("Object o901") - block);
    Text tabbed = scene;
    tabbed.replace(tabbed.find("m.mdl", tabbed.size() / 2), 5, "m.mdl\t ");
    struct Case {
        const char* name;
        Text before, after;
        size_t atMost;  // bytes of the delta's file
    } cases[] = {
        {"add", scene, core::withEntryAdded(scene, 2000, entry), 400},
        {"add over 9999", sceneOf(9), core::withEntryAdded(sceneOf(9), 9, entry), 400},
        {"two adds", scene, *core::withEntriesAdded(scene, {entry, entry}), 700},
        {"move", scene, moved, 400},
        {"remove a block", scene, removed, 400},
        {"trailing tab", scene, tabbed, 200},
        {"insert at the start", scene, "// note\r\n" + scene, 200},
        {"same", scene, scene, 0},
        {"empty before", "", scene, scene.size() + 100},
        {"empty after", scene, "", scene.size() + 100},
        {"nothing in common", "aaaa\r\nbbbb\r\n", "cccc\ndddd", 100},
        {"LF only", "a\nb\nc\nd\n", "a\nB\nc\nd\ne", 100},
        // Differences are found again line by line: one long line is one hunk.
        {"no line breaks", Text(5000, 'x'), Text(2500, 'x') + "y" + Text(2500, 'x'), 10100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectExactBothWays(c.before, c.after);
        EXPECT_LE(core::deltaFileText(core::deltaBetween(c.before, c.after)).size(), c.atMost);
    }
}

TEST(SceneDelta, RandomEditsComeBackExactly) {
    std::mt19937 random(7);
    const Text scene = sceneOf(300);
    for (int round = 0; round < 300; ++round) {
        Text after = scene;
        const int edits = 1 + static_cast<int>(random() % 6);
        for (int e = 0; e < edits; ++e) {
            const size_t at = random() % (after.size() + 1);
            const size_t cut = std::min<size_t>(random() % 200, after.size() - at);
            // Pieces of the scene itself make repeated lines, the hard case.
            const size_t from = random() % scene.size();
            after.replace(at, cut, scene.substr(from, random() % 150));
        }
        SCOPED_TRACE(round);
        expectExactBothWays(scene, after);
    }
}

TEST(SceneDelta, TheWrongTextIsRefused) {
    const Text scene = sceneOf(20);
    const Text added = core::withEntryAdded(scene, 20, core::composeObjectEntry("x", "1", "2", "3", "m"));
    const SceneDelta delta = core::deltaBetween(scene, added);
    Text other = scene;
    other[15] = 'X';  // inside the count line the delta replaces
    EXPECT_FALSE(core::appliedForward(other, delta).has_value());
    EXPECT_FALSE(core::appliedBackward(scene, delta).has_value());
    EXPECT_FALSE(core::appliedForward(scene.substr(0, 40), delta).has_value());
    // A file cut short or with a wrong length is not a delta.
    const Text file = core::deltaFileText(delta);
    for (const size_t keep : {file.size() - 1, file.size() / 2, size_t{3}})
        EXPECT_FALSE(core::deltaFromFileText(file.substr(0, keep)).has_value()) << keep;
    EXPECT_FALSE(core::deltaFromFileText("@ 1 2 x\r\n").has_value());
}
