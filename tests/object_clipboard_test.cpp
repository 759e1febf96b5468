// Objects on the clipboard: copied as the file holds them, read back by the
// reader's rules, and placed by whole units.
#include <gtest/gtest.h>

#include <string>

#include "core/editor/object_clipboard.h"
#include "core/scene/scene_objects.h"

namespace {

using textfile::Text;

// A GBK name whose second bytes look like "\", "{" and "}", a nested block,
// tabs and a decimal position: nothing may be re-written on the way.
const std::string kScene = "DummeyObjects 3\r\n"
                           "Object \x95\x5C\x95\x7B\x95\x7D\r\n{\r\n\tPosition: 10.25 1 -4\r\n\tCustom:\r\n\t{\r\n"
                           "\t\tmodel=a.mdl\r\n\t}\r\n}\r\n"
                           "Object lamp\r\n{\r\n  Position: 12 0 -2\r\n  model=lamp.mdl\r\n}\r\n"
                           "Object sound\r\n{\r\n  model=s.wav\r\n}\r\n";

TEST(ObjectClipboard, CopiesBlocksExactlyAndReadsThemBack) {
    const core::SceneObjects read = core::readSceneObjects(kScene);
    ASSERT_EQ(read.objects.size(), 3u);
    const Text copied = core::copiedObjectsText(kScene, read, {0, 1});
    EXPECT_EQ(copied, kScene.substr(read.objects[0].begin, read.objects[1].end - read.objects[0].begin) + "\r\n");

    const core::ObjectsToPaste pasted = core::objectsToPaste(copied);
    EXPECT_EQ(pasted.lines, (std::vector<uint32_t>{1, 9}));
    ASSERT_TRUE(pasted.middle.has_value());
    EXPECT_DOUBLE_EQ((*pasted.middle)[0], 11.125);  // the middle of the bounds, not the mean
    EXPECT_DOUBLE_EQ((*pasted.middle)[1], 0.5);
    EXPECT_DOUBLE_EQ((*pasted.middle)[2], -3);
    // An object without a position is pasted but has no middle: it goes in place.
    const core::ObjectsToPaste sound = core::objectsToPaste(core::copiedObjectsText(kScene, read, {2}));
    EXPECT_EQ(sound.lines.size(), 1u);
    EXPECT_FALSE(sound.middle.has_value());
}

TEST(ObjectClipboard, TextFromElsewhere) {
    struct Case {
        const char* name;
        std::string text;
        size_t objects;
    };
    const Case cases[] = {
        {"typed by hand, LF only", "Object a\n{\n Position: 1 2 3\n}\n", 1},
        {"prose around a block", "see this:\r\nObject a\r\n{\r\n}\r\nthanks", 1},
        {"a whole scene, count line and all", kScene, 3},
        {"no block", "just some words", 0},
        {"a block never closed", "Object a\r\n{\r\n Position: 1 2 3\r\n", 0},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(core::objectsToPaste(c.text).lines.size(), c.objects);
    }
}

TEST(ObjectClipboard, PasteOffsetBringsTheMiddleToThePointInWholeUnits) {
    struct Case {
        std::array<double, 3> middle;
        int right, up;
        core::PlanPoint target;
        std::array<Text, 3> offset;
    };
    const Case cases[] = {
        {{11.125, 0.5, -3}, 0, 2, {0, 0}, {"-11", "0", "3"}},      // X and Z, Y kept
        {{11.125, 0.5, -3}, 0, 2, {100.4, -7.6}, {"89", "0", "-5"}},
        {{11.125, 0.5, -3}, 0, 1, {0, 10}, {"-11", "10", "0"}},     // another plane keeps its third axis
        {{0, 0, 0}, 0, 2, {1e300, -1e300}, {"2147483647", "0", "-2147483647"}},
    };
    for (const Case& c : cases) EXPECT_EQ(core::pasteOffset(c.middle, c.right, c.up, c.target), c.offset);
}

}  // namespace
