// The checks a map maker can act on, each at its edges: objects 0.01 apart
// and 0.011 apart, a stray on a map of 19 and of 20 objects, letter case in
// GBK names where only ASCII letters fold.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <tuple>

#include "core/checks/scene_checks.h"
#include "core/scene/entry_template.h"

using core::Finding;
using core::FindingKind;
using textfile::Text;

namespace {

struct Object {
    std::string name, x, y, z, model;
    std::string quaternion = "";  // another Quaternion line than the entry's own
};

constexpr std::string_view kDefaultQuaternion = "Quaternion: -1.000 0.000 0.000 0.000";
constexpr std::string_view kTurnedQuaternion = "Quaternion: -0.707 0.000 -0.707 0.000";

Text entryOf(const Object& o) {
    Text entry = core::composeObjectEntry(o.name, o.x, o.y, o.z, o.model);
    if (!o.quaternion.empty()) entry.replace(entry.find(kDefaultQuaternion), kDefaultQuaternion.size(), o.quaternion);
    return entry;
}

Text sceneOf(const std::vector<Object>& objects, const std::string& extra = "") {
    Text scene = "SceneName t\r\nDummeyObjects " + std::to_string(objects.size());
    for (const Object& o : objects) scene += "\r\n" + entryOf(o);
    return scene + extra;
}

// The line of the i-th object in sceneOf: each entry is ten lines.
uint32_t lineOf(size_t i) { return static_cast<uint32_t>(3 + 10 * i); }

std::vector<Finding> check(const Text& scene, const core::ModelSpellings* spellings = nullptr) {
    return core::checkScene(scene, core::readSceneObjects(scene), spellings);
}

std::vector<std::pair<FindingKind, uint32_t>> kindsAndLines(const std::vector<Finding>& findings) {
    std::vector<std::pair<FindingKind, uint32_t>> out;
    for (const Finding& f : findings) out.emplace_back(f.kind, f.line);
    return out;
}

// n objects on a row 10 apart along X, all at Y 0.
std::vector<Object> row(size_t n) {
    std::vector<Object> out;
    for (size_t i = 0; i < n; ++i) out.push_back({"o" + std::to_string(i), std::to_string(10 * i), "0", "0", "m.mdl"});
    return out;
}

}  // namespace

TEST(SceneChecks, EachCheckAtItsEdges) {
    std::vector<Object> strayOf19 = row(18), strayOf20 = row(19);
    strayOf19.push_back({"far", "100000", "0", "0", "m.mdl"});
    strayOf20.push_back({"far", "100000", "0", "0", "m.mdl"});
    std::vector<Object> twoFar = strayOf20, belowAndAbove = row(25);
    twoFar.push_back({"far too", "100000", "5", "0", "m.mdl"});  // each within the box of the others
    belowAndAbove.push_back({"deep", "50", "-5000", "0", "m.mdl"});
    belowAndAbove.push_back({"high", "50", "0", "9000", "m.mdl"});
    // On a map that is all at Y 0, a lamp raised a little is no stray.
    std::vector<Object> raised = row(25);
    raised.push_back({"lamp", "50", "60", "0", "m.mdl"});
    const struct Case {
        const char* name;
        Text scene;
        std::vector<std::pair<FindingKind, uint32_t>> want;
    } cases[] = {
        {"doubled within 0.01",
         sceneOf({{"a", "10", "2", "3", "m"}, {"b", "10.01", "2", "2.99", "m"}}),
         {{FindingKind::doubled, lineOf(1)}}},
        {"0.011 apart", sceneOf({{"a", "10", "2", "3", "m"}, {"b", "10.011", "2", "3", "m"}}), {}},
        {"within 0.01 across a border on every axis",
         sceneOf({{"a", "0.12", "-0.13", "100.37", "m"}, {"b", "0.13", "-0.12", "100.38", "m"}}),
         {{FindingKind::doubled, lineOf(1)}}},
        {"another model", sceneOf({{"a", "10", "2", "3", "m"}, {"b", "10", "2", "3", "n"}}), {}},
        {"three in one place: the later two",
         sceneOf({{"a", "1", "1", "1", "m"}, {"b", "1", "1", "1", "m"}, {"c", "1", "1", "1", "m"}}),
         {{FindingKind::doubled, lineOf(1)}, {FindingKind::doubled, lineOf(2)}}},
        {"model spacing", sceneOf({{"a", "1", "1", "1", " m.mdl"}, {"b", "5", "1", "1", "m.mdl\t"}}),
         {{FindingKind::modelSpacing, lineOf(0)}, {FindingKind::modelSpacing, lineOf(1)}}},
        {"empty name and model", sceneOf({{"", "1", "1", "1", "m"}, {"b", "5", "1", "1", ""}}),
         {{FindingKind::emptyField, lineOf(0)}, {FindingKind::emptyField, lineOf(1)}}},
        {"a stray on 19 objects", sceneOf(strayOf19), {}},
        {"a stray on 20 objects", sceneOf(strayOf20), {{FindingKind::stray, lineOf(19)}}},
        {"raised a little", sceneOf(raised), {}},
        {"two far ones together", sceneOf(twoFar), {}},
        {"one below, one far along Z", sceneOf(belowAndAbove),
         {{FindingKind::stray, lineOf(25)}, {FindingKind::stray, lineOf(26)}}},
        {"count mismatch stays a problem", "SceneName t\r\nDummeyObjects 3\r\n" + core::composeObjectEntry("a", "1", "2", "3", "m"),
         {{FindingKind::countMismatch, 2}}},
    };
    for (const Case& c : cases) EXPECT_EQ(kindsAndLines(check(c.scene)), c.want) << c.name;

    // The doubled one names the earlier.
    const std::vector<Finding> doubled = check(sceneOf({{"a", "10", "2", "3", "m"}, {"b", "10", "2", "3", "m"}}));
    ASSERT_EQ(doubled.size(), 1u);
    EXPECT_EQ(doubled[0].otherLine, lineOf(0));
    EXPECT_TRUE(core::isWarning(FindingKind::doubled));
    EXPECT_FALSE(core::isWarning(FindingKind::countMismatch));
}

// The fix deletes what is doubled, so doubled must mean the same object
// twice: a turned copy, another kind of object without a model, or a post
// that is near only a deleted one are kept.
TEST(SceneChecks, DoubledIsTheSameObjectTwice) {
    const std::string turned(kTurnedQuaternion);
    const Text sound = "Object sound\r\n{\r\n  Position: 5 0 5\r\n  Range: 30\r\n}";
    const Text light = "Object light\r\n{\r\n  Position: 5 0 5\r\n  Colour: 255 200 120\r\n}";
    const Text soundTwice = sound + "\r\n" + sound;
    using Found = std::vector<std::pair<FindingKind, uint32_t>>;
    const struct Case {
        const char* name;
        Text scene;
        Found want;
        std::vector<uint32_t> others;  // the line each finding names
    } cases[] = {
        {"a corner: one wall turned", sceneOf({{"wall", "10", "0", "10", "wall.mdl"}, {"wall", "10", "0", "10", "wall.mdl", turned}}),
         {{FindingKind::overlap, lineOf(1)}}, {lineOf(0)}},
        {"a sound and a light, no model", "SceneName t\r\nDummeyObjects 2\r\n" + sound + "\r\n" + light, {}, {}},
        {"the same sound twice, no model", "SceneName t\r\nDummeyObjects 2\r\n" + soundTwice,
         {{FindingKind::doubled, 8}}, {3}},
        {"posts at 50, 50.01 and 50.02",
         sceneOf({{"post", "50", "0", "0", "post.mdl"}, {"post", "50.01", "0", "0", "post.mdl"}, {"post", "50.02", "0", "0", "post.mdl"}}),
         {{FindingKind::doubled, lineOf(1)}}, {lineOf(0)}},
        {"three copies at one spot",
         sceneOf({{"a", "1", "1", "1", "m"}, {"a", "1", "1", "1", "m"}, {"a", "1", "1", "1", "m"}}),
         {{FindingKind::doubled, lineOf(1)}, {FindingKind::doubled, lineOf(2)}}, {lineOf(0), lineOf(0)}},
        {"copies differing only in the name", sceneOf({{"lamp_1", "3", "0", "3", "lamp.mdl"}, {"lamp_2", "3", "0", "3", "lamp.mdl"}}),
         {{FindingKind::doubled, lineOf(1)}}, {lineOf(0)}},
        {"a copy beside a turned one", sceneOf({{"w", "0", "0", "0", "w.mdl"}, {"w", "0", "0", "0", "w.mdl", turned}, {"w", "0", "0", "0", "w.mdl"}}),
         {{FindingKind::overlap, lineOf(1)}, {FindingKind::doubled, lineOf(2)}}, {lineOf(0), lineOf(0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Finding> found = check(c.scene);
        std::erase_if(found, [](const Finding& f) { return f.kind != FindingKind::doubled && f.kind != FindingKind::overlap; });
        EXPECT_EQ(kindsAndLines(found), c.want);
        std::vector<uint32_t> others;
        for (const Finding& f : found) others.push_back(f.otherLine);
        EXPECT_EQ(others, c.others);
    }
    EXPECT_TRUE(core::isWarning(FindingKind::overlap));
    EXPECT_FALSE(core::hasFix(FindingKind::overlap));
}

// Positions crowded near cell borders, copies by the hundred in two places
// close together, two models, some turned: going down the file, each object
// must be doubled exactly when it agrees with an earlier kept one, naming
// the earliest, as comparing with every kept object finds it.
TEST(SceneChecks, DoubledAsComparingWithEveryKeptObjectFindsIt) {
    std::mt19937 random(27);
    for (int round = 0; round < 20; ++round) {
        std::vector<Object> objects;
        const auto coordinate = [&] {
            // Steps of 0.004 across one of three cell borders, now and then far away.
            if (random() % 50 == 0) return std::to_string(static_cast<int>(random() % 2000) - 1000);
            const double bases[] = {0.105, -0.145, 0.355};
            const double v = bases[random() % 3] + 0.004 * static_cast<double>(random() % 11);
            char text[32];
            std::snprintf(text, sizeof text, "%.3f", v);
            return std::string(text);
        };
        for (int i = 0; i < 300; ++i) {
            if (i > 0 && random() % 4 == 0) {  // a copy of an earlier one
                objects.push_back(objects[random() % objects.size()]);
                continue;
            }
            objects.push_back({"o" + std::to_string(random() % 2), coordinate(), coordinate(), coordinate(),
                               random() % 3 ? "m.mdl" : "n.mdl", random() % 5 ? "" : std::string(kTurnedQuaternion)});
        }
        for (int i = 0; i < 200; ++i) objects.push_back(objects[round % 7]);
        for (int i = 0; i < 200; ++i) objects.push_back(objects[round % 7 + 1]);

        const auto value = [](const std::string& t) { return std::strtod(t.c_str(), nullptr); };
        const auto near = [&](const Object& a, const Object& b) {
            return a.model == b.model && std::abs(value(a.x) - value(b.x)) <= 0.01 + 1e-9 &&
                   std::abs(value(a.y) - value(b.y)) <= 0.01 + 1e-9 && std::abs(value(a.z) - value(b.z)) <= 0.01 + 1e-9;
        };
        std::vector<std::tuple<FindingKind, uint32_t, uint32_t>> want;
        std::vector<size_t> kept;
        for (size_t j = 0; j < objects.size(); ++j) {
            std::optional<size_t> doubled, overlap;
            for (const size_t i : kept) {
                if (!near(objects[i], objects[j])) continue;
                if (objects[i].quaternion == objects[j].quaternion) {
                    if (!doubled) doubled = i;
                } else if (!overlap) {
                    overlap = i;
                }
            }
            if (doubled) {
                want.emplace_back(FindingKind::doubled, lineOf(j), lineOf(*doubled));
                continue;
            }
            kept.push_back(j);
            if (overlap) want.emplace_back(FindingKind::overlap, lineOf(j), lineOf(*overlap));
        }
        std::vector<std::tuple<FindingKind, uint32_t, uint32_t>> got;
        for (const Finding& f : check(sceneOf(objects)))
            if (f.kind == FindingKind::doubled || f.kind == FindingKind::overlap) got.emplace_back(f.kind, f.line, f.otherLine);
        ASSERT_EQ(got, want) << "round " << round;
    }
}

TEST(SceneChecks, AnOrientationMustBeFourNumbersOfARotation) {
    const Text entry = core::composeObjectEntry("a", "1", "2", "3", "m");
    const std::string kDefault = "Quaternion: -1.000 0.000 0.000 0.000";
    const struct {
        const char* line;
        bool warned;
    } cases[] = {
        {"Quaternion: -1.000 0.000 0.000 0.000", false},
        {"Quaternion: -0.707 0.000 -0.707 0.000", false},  // 0.99960: within 0.01
        {"Quaternion: 0.5 0.5 0.5 0.5", false},
        {"Quaternion: 1 1 0 0", true},
        {"Quaternion: 0.9 0 0 0", true},  // 0.81
        {"Quaternion: 1 0 0", true},
        {"Quaternion: 1 0 0 0 0", true},
        {"Quaternion: one 0 0 0", true},
    };
    for (const auto& c : cases) {
        Text block = entry;
        block.replace(block.find(kDefault), kDefault.size(), c.line);
        const Text scene = "SceneName t\r\nDummeyObjects 1\r\n" + block;
        using Found = std::vector<std::pair<FindingKind, uint32_t>>;
        const Found want = c.warned ? Found{{FindingKind::orientation, 3}} : Found{};
        EXPECT_EQ(kindsAndLines(check(scene)), want) << c.line;
    }
    // A block without a Quaternion line is not warned about.
    const Text bare = "SceneName t\r\nDummeyObjects 1\r\nObject a\r\n{\r\n  Position: 1 2 3\r\n  model=m\r\n}";
    EXPECT_TRUE(check(bare).empty());
}

TEST(SceneChecks, ModelCaseFoldsOnlyAsciiLetters) {
    // "石A.mdl": 0xCA 0xAF is one GBK character; "\x81\x41" has a second
    // byte that looks like 'A' and must not be folded to 'a'.
    const std::string stone = "\xCA\xAF" "A.mdl", stoneLower = "\xCA\xAF" "a.mdl";
    const std::string odd = "\x81\x41" "x.mdl", oddFolded = "\x81\x61" "x.mdl";
    EXPECT_EQ(core::foldedModel(stone), stoneLower);
    EXPECT_EQ(core::foldedModel(odd), odd);
    core::ModelSpellings spellings;
    const Text other = sceneOf({{"a", "1", "0", "0", stoneLower}, {"b", "2", "0", "0", stoneLower},
                                {"c", "3", "0", "0", "Tree.MDL"}, {"d", "4", "0", "0", oddFolded}});
    const Text scene = sceneOf({{"x", "1", "0", "0", stone}, {"y", "9", "0", "0", "tree.mdl"}, {"z", "20", "0", "0", odd}});
    spellings.count(core::readSceneObjects(other));
    spellings.count(core::readSceneObjects(scene));
    const std::vector<Finding> found = check(scene, &spellings);
    // The stone differs only in case from the spelling used twice; the tree's
    // two spellings are used once each (no common one); the odd character's
    // second byte is no letter, so it is another model.
    ASSERT_EQ(kindsAndLines(found), (std::vector<std::pair<FindingKind, uint32_t>>{{FindingKind::modelCase, lineOf(0)}}));
    EXPECT_EQ(found[0].spelling, stoneLower);
}

// The map shown is checked against the other maps' models, its own added from
// the checks' pass: counted once, as when every map is counted first.
TEST(SceneChecks, AMapCheckedAmongTheOthersCountsItsOwnModelsOnce) {
    const auto objects = [](std::initializer_list<const char*> models) {
        std::vector<Object> out;
        for (const char* m : models) out.push_back({"o", std::to_string(out.size() * 10), "0", "0", m});
        return out;
    };
    const Text other = sceneOf(objects({"lamp.mdl", "lamp.mdl"}));
    const struct Case {
        const char* name;
        Text shown;
        std::vector<uint32_t> lines;  // the model-case findings
        const char* spelling;
    } cases[] = {
        // 2 against 3 (as 4 against 4, counted twice, it would be the other way).
        {"its own tip the balance", sceneOf(objects({"Lamp.mdl", "Lamp.mdl", "lamp.mdl"})), {lineOf(0), lineOf(1)},
         "lamp.mdl"},
        // 3 against 3: neither is more common (left out, 0 against 2, the
        // capitals would be).
        {"a tie", sceneOf(objects({"Lamp.mdl", "Lamp.mdl", "Lamp.mdl", "lamp.mdl"})), {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const core::SceneObjects read = core::readSceneObjects(c.shown);
        core::ModelSpellings all, others;
        all.count(core::readSceneObjects(other));
        others.count(core::readSceneObjects(other));
        all.count(read);
        const std::vector<Finding> found = core::checkSceneAmong(c.shown, read, others);
        std::vector<uint32_t> lines;
        for (const Finding& f : found) {
            EXPECT_EQ(f.kind, FindingKind::modelCase);
            EXPECT_EQ(f.spelling, c.spelling);
            lines.push_back(f.line);
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(kindsAndLines(found), kindsAndLines(check(c.shown, &all)));
        // What it was given now counts every map, as a fix of the letter case needs.
        EXPECT_EQ(others.moreCommon("lamp.mdl"), all.moreCommon("lamp.mdl"));
        EXPECT_EQ(others.moreCommon("Lamp.mdl"), all.moreCommon("Lamp.mdl"));
    }
}
