#include "core/search/object_find.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using core::NamePattern;

TEST(NamePattern, WildcardsCaseAndGbkCharacters) {
    // "\xC2\xB7" and "\xB5\xC6" are two GBK characters (灯 is "\xB5\xC6"); "\x81\x41" and
    // "\x81\x61" have trail bytes that look like 'A' and 'a'.
    const struct {
        const char* pattern;
        const char* text;
        bool matchCase;
        bool want;
    } cases[] = {
        {"lamp_old.mdl", "lamp_old.mdl", false, true},
        {"lamp*", "lamp_old.mdl", false, true},
        {"*.mdl", "lamp_old.mdl", false, true},
        {"l*_*.mdl", "lamp_old.mdl", false, true},
        {"*old*", "lamp_old.mdl", false, true},
        {"*new*", "lamp_old.mdl", false, false},
        {"lamp", "lamp_old.mdl", false, false},          // the whole text, not a part of it
        {"*", "", false, true},
        {"?", "", false, false},
        {"", "", false, true},
        {"a*b*c", "axxbyyc", false, true},
        {"a*b*c", "axxbyy", false, false},
        {"*a*a*a*b", "aaaaaaaaaaaaaaaaaaaa", false, false},
        {"LAMP*", "lamp_old.mdl", false, true},         // letter case ignored...
        {"LAMP*", "lamp_old.mdl", true, false},         // ...unless it must match
        {"Lamp*", "Lamp_old.mdl", true, true},
        {"\xB4\xAB\xCB\xCD\xC3\xC5*", "\xB4\xAB\xCB\xCD\xC3\xC5_2", false, true},  // 传送门*
        {"?", "\xB5\xC6", false, true},                   // one GBK character is one "?"
        {"??", "\xB5\xC6", false, false},
        {"\xB5\xC6?", "\xB5\xC6" "a", false, true},
        {"\x81\x41", "\x81\x61", false, false},            // a trail byte is no letter to fold
        {"*A*", "\x81\x41", false, false},                 // nor a letter to find
        {"*a*", "\x81\x41" "a", false, true},
        {"?A", "\x81\x41", false, false},
        {"*\x5C*", "\x81\x5C", false, false},             // a trail byte that looks like "\"
    };
    for (const auto& c : cases)
        EXPECT_EQ(NamePattern(c.pattern, c.matchCase).matches(c.text), c.want)
            << "pattern " << c.pattern << " text " << c.text << " case " << c.matchCase;
}

constexpr const char* kScene =
    "DummeyObjects 5\r\n"
    "Object lamp_1\r\n{\r\n\tPosition: 10 0 10\r\n\tmodel=lamp_old.mdl\r\n}\r\n"
    "Object lamp_2\r\n{\r\n\tPosition: -5 2.5 30\r\n\tmodel=Lamp_Old.mdl\r\n}\r\n"
    "Object rock\r\n{\r\n\tPosition: 0 0 0\r\n\tmodel=rock.mdl\r\n}\r\n"
    "Object rock\r\n{\r\n\tPosition: 0 0 0\r\n\tmodel=rock.mdl\r\n}\r\n"
    "Object sound\r\n{\r\n\tPosition: 20 0 20\r\n}\r\n";

std::vector<uint32_t> linesFound(const core::FindQuery& q) {
    const core::SceneObjects read = core::readSceneObjects(kScene);
    std::vector<uint32_t> lines;
    for (const core::SceneObject* o : core::findObjects(kScene, read, q)) lines.push_back(o->line);
    return lines;
}

TEST(FindObjects, EveryFilterGivenHolds) {
    core::FindQuery all;
    EXPECT_EQ(linesFound(all), (std::vector<uint32_t>{2, 7, 12, 17, 22}));

    core::FindQuery model;
    model.model.emplace("lamp_old.mdl", false);
    EXPECT_EQ(linesFound(model), (std::vector<uint32_t>{2, 7}));
    model.model.emplace("lamp_old.mdl", true);
    EXPECT_EQ(linesFound(model), (std::vector<uint32_t>{2}));

    core::FindQuery anyModel;  // an object without a model line has no model to match
    anyModel.model.emplace("*", false);
    EXPECT_EQ(linesFound(anyModel), (std::vector<uint32_t>{2, 7, 12, 17}));

    core::FindQuery box;  // corners in either order, edges inclusive, decimals
    box.box = core::boxBetween({10, 2.5, 30}, {-5, 0, 0});
    EXPECT_EQ(linesFound(box), (std::vector<uint32_t>{2, 7, 12, 17}));
    box.box = core::boxBetween({-4.99, 0, 0}, {10, 2.5, 30});
    EXPECT_EQ(linesFound(box), (std::vector<uint32_t>{2, 12, 17}));

    core::FindQuery doubled;
    doubled.kind = core::FindingKind::doubled;
    EXPECT_EQ(linesFound(doubled), (std::vector<uint32_t>{17}));

    core::FindQuery together;  // name, box and kind at once
    together.name.emplace("ROCK", false);
    together.box = core::boxBetween({0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(linesFound(together), (std::vector<uint32_t>{12, 17}));
    together.kind = core::FindingKind::doubled;
    EXPECT_EQ(linesFound(together), (std::vector<uint32_t>{17}));
    together.name.emplace("lamp*", false);
    EXPECT_EQ(linesFound(together), (std::vector<uint32_t>{}));
}

// The area as the find window and adder-cli find --box take it, and as the
// find window writes the plan's view into its box: widened to whole numbers.
TEST(FindBox, ReadFromTextAndWrittenWhole) {
    struct Case {
        const char* text;
        bool read;
    };
    const Case cases[] = {
        {"1,2,3,4,5,6", true},      {"-4.5,0,3,2,-1.25,6", true}, {"1,2,3,4,5", false},
        {"1,2,3,4,5,6,7", false},   {"1,2,x,4,5,6", false},       {"", false},
        {"1, 2,3,4,5,6", false},    {"1e3,2,3,4,5,6", false},
    };
    for (const Case& c : cases) EXPECT_EQ(core::boxFromText(c.text).has_value(), c.read) << c.text;
    const core::FindBox box = core::boxBetween({1.5, -2, 3}, {-4.2, 5.2, 6});
    EXPECT_EQ(core::boxText(box), "-5,-2,3,2,6,6");
    const std::optional<core::FindBox> back = core::boxFromText(core::boxText(box));
    ASSERT_TRUE(back.has_value());
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_LE(back->low[k], box.low[k]);  // what was in view stays in the box
        EXPECT_GE(back->high[k], box.high[k]);
    }
}

}  // namespace
