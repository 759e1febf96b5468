// Changing placed objects exactly: only the bytes of the fields changed.
#include <gtest/gtest.h>

#include "core/scene/entry_template.h"
#include "core/scene/object_edit.h"
#include "core/scene/scene_text.h"

using namespace core;

namespace {

const std::string kScene = "SceneName t\r\nDummeyObjects 2\r\n" + composeObjectEntry("lamp", "10", "-2", "5", "lamp.mdl") +
                           "\r\n" +
                           // By hand: tabs, odd spacing, a nested block, LF-only lines.
                           "\tObject  old tree \n\t{\n\t\tPosition:\t12.500   0 -3\t\n\t\tQuaternion: -0.707 0.000 "
                           "-0.707 0.000\n\t\t{\n\t\t\tmodel=tree.mdl\n\t\t}\n\t\textra line\n\t}";
constexpr uint32_t kLamp = 3, kTree = 13;

ObjectChange named(std::string name) {
    ObjectChange c;
    c.name = std::move(name);
    return c;
}

TEST(ObjectEdit, ChangesOnlyTheFieldsGiven) {
    const struct {
        const char* what;
        uint32_t line;
        ObjectChange change;
        std::string from, to;  // the one run of bytes that differs
    } cases[] = {
        {"name", kLamp, named("lantern"), "Object lamp\r\n", "Object lantern\r\n"},
        // The name is all after "Object" and its one separator.
        {"name after a tab and two spaces", kTree, named("oak"), "Object  old tree \n", "Object oak\n"},
        {"x only", kTree, [] { ObjectChange c; c.x = "7"; return c; }(), "Position:\t12.500   0", "Position:\t7   0"},
        {"a decimal as written", kLamp, [] { ObjectChange c; c.z = "5.250"; return c; }(), " -2 5\r\n", " -2 5.250\r\n"},
        {"moved by an offset", kTree, [] { ObjectChange c; c.by = {{"1", "-0.25", "3"}}; return c; }(),
         "Position:\t12.500   0 -3\t", "Position:\t13.500   -0.25 0\t"},
        {"model", kTree, [] { ObjectChange c; c.model = "oak.mdl"; return c; }(), "model=tree.mdl", "model=oak.mdl"},
        {"yaw", kLamp, [] { ObjectChange c; c.yaw = 90; return c; }(), "Quaternion: -1.000 0.000 0.000 0.000",
         "Quaternion: -0.707 0.000 -0.707 0.000"},
        {"turned by 90 from 90", kTree, [] { ObjectChange c; c.turn = 90; return c; }(),
         "Quaternion: -0.707 0.000 -0.707 0.000", "Quaternion: 0.000 0.000 -1.000 0.000"},
        {"yaw 0 is the template's", kTree, [] { ObjectChange c; c.yaw = 360; return c; }(),
         "Quaternion: -0.707 0.000 -0.707 0.000", "Quaternion: -1.000 0.000 0.000 0.000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ChangedObjects changed = withObjectsChanged(kScene, {c.line}, c.change);
        ASSERT_EQ(changed.refusal, ObjectChangeRefusal::none);
        std::string want = kScene;
        const size_t at = want.find(c.from);
        ASSERT_NE(at, std::string::npos);
        want.replace(at, c.from.size(), c.to);
        EXPECT_EQ(changed.text, want);
        // Read back as the reader reads it.
        EXPECT_EQ(readSceneObjects(changed.text).objects.size(), 2u);
    }
}

TEST(ObjectEdit, SeveralObjectsAndTheWayBack) {
    ObjectChange down;
    down.by = {{"0", "-1", "0"}};
    down.model = "m";
    const ChangedObjects both = withObjectsChanged(kScene, {kTree, kLamp, kTree}, down);
    ASSERT_EQ(both.refusal, ObjectChangeRefusal::none);
    const SceneObjects read = readSceneObjects(both.text);
    EXPECT_EQ(read.objects[0].y, "-3");
    EXPECT_EQ(read.objects[1].y, "-1");
    EXPECT_EQ(read.objects[0].model, "m");
    EXPECT_EQ(read.objects[1].model, "m");

    ObjectChange up;
    up.by = {{"0", "1", "0"}};
    const ChangedObjects lamp = withObjectsChanged(both.text, {kLamp}, up);
    ObjectChange back;
    back.model = "lamp.mdl";
    const ChangedObjects again = withObjectsChanged(lamp.text, {kLamp}, back);
    ObjectChange treeBack;
    treeBack.y = "0";
    treeBack.model = "tree.mdl";
    EXPECT_EQ(withObjectsChanged(again.text, {kTree}, treeBack).text, kScene);
}

TEST(ObjectEdit, RefusesWhatItCannotChangeExactly) {
    const std::string noPositionNoQuaternion = "DummeyObjects 1\r\nObject bare\r\n{\r\n  model=m\r\n}";
    const std::string tilted = "DummeyObjects 1\r\nObject t\r\n{\r\n  Position: 1 2 3\r\n  Quaternion: -0.9 0.3 0 0\r\n}";
    const struct {
        const char* what;
        std::string text;
        uint32_t line;
        ObjectChange change;
        ObjectChangeRefusal refusal;
    } cases[] = {
        {"not an object", kScene, 4, named("x"), ObjectChangeRefusal::notAnObject},
        {"line break in a name", kScene, kLamp, named("a\r\nb"), ObjectChangeRefusal::badText},
        {"terminator in a name", kScene, kLamp, named(std::string("a\x1A", 2)), ObjectChangeRefusal::badText},
        {"beyond the range", kScene, kLamp, [] { ObjectChange c; c.by = {{"2147483640", "0", "0"}}; return c; }(),
         ObjectChangeRefusal::beyondRange},
        {"not a number", kScene, kLamp, [] { ObjectChange c; c.x = "1e3"; return c; }(), ObjectChangeRefusal::badNumber},
        {"no position to move", noPositionNoQuaternion, 2, [] { ObjectChange c; c.by = {{"1", "0", "0"}}; return c; }(),
         ObjectChangeRefusal::noPosition},
        {"no orientation to turn", noPositionNoQuaternion, 2, [] { ObjectChange c; c.turn = 10; return c; }(),
         ObjectChangeRefusal::noOrientation},
        {"tilted", tilted, 2, [] { ObjectChange c; c.turn = 10; return c; }(), ObjectChangeRefusal::tilted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ChangedObjects changed = withObjectsChanged(c.text, {c.line}, c.change);
        EXPECT_EQ(changed.refusal, c.refusal);
        EXPECT_EQ(changed.line, c.line);
        EXPECT_EQ(changed.text, "");
    }
}

TEST(ObjectEdit, YawReadAndWritten) {
    EXPECT_EQ(quaternionOfYaw(0), (std::array<std::string, 4>{"-1.000", "0.000", "0.000", "0.000"}));
    EXPECT_EQ(quaternionOfYaw(90), (std::array<std::string, 4>{"-0.707", "0.000", "-0.707", "0.000"}));
    EXPECT_EQ(quaternionOfYaw(-90), quaternionOfYaw(270));
    for (const double yaw : {0.0, 45.0, 90.0, 180.0, 270.0, 359.0}) {
        const std::array<std::string, 4> q = quaternionOfYaw(yaw);
        const std::optional<double> back = yawOf(q[0], q[1], q[2], q[3]);
        ASSERT_TRUE(back.has_value()) << yaw;
        EXPECT_NEAR(*back, yaw, 0.1) << yaw;
    }
    EXPECT_EQ(yawOf("-0.9", "0.3", "0", "0"), std::nullopt);
}

// Three decimals hold a yaw to about a tenth of a degree: what is written for
// a whole-degree yaw reads back as exactly that yaw (also with all four
// numbers negated, the same turn), so turns by whole degrees stay whole.
TEST(ObjectEdit, AWholeDegreeYawReadsBackExactly) {
    for (int yaw = -360; yaw <= 360; ++yaw) {
        const std::array<std::string, 4> q = quaternionOfYaw(yaw);
        const double expected = ((yaw % 360) + 360) % 360;
        EXPECT_EQ(yawOf(q[0], q[1], q[2], q[3]), expected) << yaw;
        const auto negated = [](const std::string& n) { return n == "0.000" ? n : n[0] == '-' ? n.substr(1) : "-" + n; };
        EXPECT_EQ(yawOf(negated(q[0]), q[1], negated(q[2]), q[3]), expected) << yaw;
    }
    // A tenth reads back as the tenth when its numbers are its own.
    const std::array<std::string, 4> q = quaternionOfYaw(37.3);
    EXPECT_EQ(yawOf(q[0], q[1], q[2], q[3]), 37.3);
    // More decimals are read as they are.
    EXPECT_NEAR(*yawOf("-0.9914449", "0", "-0.1305262", "0"), 15.0, 1e-5);
    EXPECT_NE(*yawOf("-0.9914", "0", "-0.1305", "0"), 15.0);
    // E, E, Shift+Q from 0: each turn written and read back before the next.
    std::string text = kScene;
    const uint32_t line = readSceneObjects(text).objects[0].line;
    for (const double turn : {15.0, 15.0, -1.0}) {
        ObjectChange c;
        c.turn = turn;
        text = withObjectsChanged(text, {line}, c).text;
    }
    EXPECT_EQ(yawText(shownYaw(text, readSceneObjects(text).objects[0])), "29.0");
}

// The block's first line that starts with the label after spaces and tabs;
// the label elsewhere in a line does not count.
TEST(ObjectEdit, TheOrientationLineOfABlock) {
    const struct {
        const char* block;
        const char* rest;  // nullptr: none
    } cases[] = {
        {"Object a\r\n{\r\n  Quaternion: 1 0 0 0\r\n}", " 1 0 0 0"},
        {"Object a\n{\n\t \tQuaternion:0 0 0 1\n}", "0 0 0 1"},
        {"Object Quaternion: 9\r\n{\r\n  model=Quaternion: 8\r\n  xQuaternion: 7\r\n}", nullptr},
        {"Object Quaternion: 9\r\n{\r\n  model=Quaternion: 8\r\n  Quaternion: 1 0 0 0\r\n  Quaternion: 2\r\n}",
         " 1 0 0 0"},
        {"Object a\r\n{\r\n  {\r\n    Quaternion:\r\n  }\r\n}", ""},  // nested, and nothing after the label
        {"Object a\r\n{\r\n  Position: 1 2 3\r\n}", nullptr},
    };
    for (const auto& c : cases) {
        const std::string scene = "DummeyObjects 2\r\n" + composeObjectEntry("before", "0", "0", "0", "m") + "\r\n" +
                                  c.block + "\r\nQuaternion: 5 5 5 5";
        const SceneObjects read = readSceneObjects(scene);
        ASSERT_EQ(read.objects.size(), 2u) << c.block;
        const std::optional<std::string_view> rest = quaternionLineOf(scene, read.objects[1]);
        if (!c.rest) {
            EXPECT_EQ(rest, std::nullopt) << c.block;
        } else {
            EXPECT_EQ(rest, std::optional<std::string_view>(c.rest)) << c.block;
        }
    }
}

// K copies appended as an add appends entries, each moved and turned i times;
// taking them out again gives back the bytes before.
TEST(ObjectEdit, ARowOfCopies) {
    ObjectChange step;
    step.by = {{"2.5", "0", "0"}};
    step.turn = 90;
    const DuplicatedObject copies = copiesOfObject(kScene, kTree, 3, step);
    ASSERT_EQ(copies.refusal, ObjectChangeRefusal::none);
    ASSERT_EQ(copies.copies.size(), 3u);
    const std::optional<std::string> added = withEntriesAdded(kScene, copies.copies);
    ASSERT_TRUE(added.has_value());
    const SceneObjects read = readSceneObjects(*added);
    ASSERT_EQ(read.objects.size(), 5u);
    EXPECT_EQ(*read.count, 5);
    EXPECT_EQ(read.objects[2].x, "15.000");
    EXPECT_EQ(read.objects[4].x, "20.000");
    EXPECT_EQ(read.objects[4].name, " old tree ");
    // The block is copied byte for byte but for the fields changed.
    EXPECT_NE(copies.copies[0].find("\t\textra line\n\t}"), std::string::npos);
    EXPECT_NE(copies.copies[0].find("Quaternion: 0.000 0.000 -1.000 0.000"), std::string::npos);
    std::vector<uint32_t> lines;
    for (size_t i = 2; i < read.objects.size(); ++i) lines.push_back(read.objects[i].line);
    EXPECT_EQ(withObjectsRemoved(*added, lines).text, kScene);
}

// A row per object, as a spreadsheet gives them back: what equals the file
// (by value for numbers, within 0.05 degree for a yaw) is not written.
TEST(ObjectEdit, EachObjectTakesOnlyWhatDiffers) {
    ObjectChange same;
    same.name = " old tree ";
    same.x = "12.5";  // the file says 12.500
    same.y = "-0";
    same.model = "tree.mdl";
    same.yaw = 90.04;
    ObjectChange lamp;
    lamp.name = "lamp";
    lamp.z = "6";
    const ChangedObjects unchanged = withEachObjectChanged(kScene, {{kTree, same}});
    ASSERT_EQ(unchanged.refusal, ObjectChangeRefusal::none);
    EXPECT_EQ(unchanged.text, kScene);
    EXPECT_TRUE(unchanged.made.empty());

    const ChangedObjects one = withEachObjectChanged(kScene, {{kTree, same}, {kLamp, lamp}});
    ASSERT_EQ(one.refusal, ObjectChangeRefusal::none);
    ObjectChange z;
    z.z = "6";
    EXPECT_EQ(one.text, withObjectsChanged(kScene, {kLamp}, z).text);
    ASSERT_EQ(one.made.size(), 1u);
    EXPECT_EQ(one.made[0].line, kLamp);
    EXPECT_EQ(one.made[0].row, 1u);
    EXPECT_EQ(one.made[0].fields, changedZ);  // the name it already had is not said

    EXPECT_EQ(withEachObjectChanged(kScene, {{kLamp, lamp}, {4, lamp}}).refusal, ObjectChangeRefusal::notAnObject);
    // Of rows refused, the table's first is named, whatever their lines' order.
    EXPECT_EQ(withEachObjectChanged(kScene, {{kLamp, lamp}, {5, lamp}, {4, lamp}}).line, 5u);
    // One object in two rows: which change is meant cannot be told; refused
    // rather than both written over the same bytes.
    const ChangedObjects twice = withEachObjectChanged(kScene, {{kLamp, lamp}, {kTree, same}, {kLamp, z}});
    EXPECT_EQ(twice.refusal, ObjectChangeRefusal::namedTwice);
    EXPECT_EQ(twice.line, kLamp);
    EXPECT_TRUE(twice.text.empty());
}

// The difference a change gives of itself leads exactly from the text
// before to the text after and back, in whole lines, a hunk a run of lines.
TEST(ObjectEdit, TheChangesOwnDifferenceLeadsBothWays) {
    ObjectChange move;
    move.by = {{"1", "0", "-0.5"}};
    ObjectChange rename;
    rename.name = "renamed";
    rename.yaw = 45;
    ObjectChange same;
    same.model = "tree.mdl";  // as it is: no difference at all
    for (const ChangedObjects& changed :
         {withObjectsChanged(kScene, {kTree, kLamp}, move), withObjectsChanged(kScene, {kLamp}, rename),
          withEachObjectChanged(kScene, {{kTree, rename}, {kLamp, move}}),
          withEachObjectChanged(kScene, {{kLamp, move}, {kTree, rename}}), withObjectsChanged(kScene, {kTree}, same)}) {
        ASSERT_EQ(changed.refusal, ObjectChangeRefusal::none);
        const std::optional<core::SceneDelta> delta = core::deltaFromFileText(changed.delta);
        ASSERT_TRUE(delta.has_value()) << changed.delta;
        EXPECT_EQ(core::appliedForward(kScene, *delta), changed.text);
        EXPECT_EQ(core::appliedBackward(changed.text, *delta), kScene);
        EXPECT_EQ(delta->hunks.empty(), changed.text == kScene);
        for (const core::DeltaHunk& h : delta->hunks) {
            EXPECT_TRUE(h.at == 0 || kScene[h.at - 1] == '\n') << h.at;
            EXPECT_EQ(h.before.find('\n'), std::string::npos) << h.before;  // one line here: fields sit on their own
        }
    }
}

}  // namespace

// Copies numbered after their object skip every name taken, the map's and
// those just given (two objects of one name in one go never share one).
TEST(ObjectEdit, NumberedNamesSkipNamesTaken) {
    const struct {
        const char* base;
        uint32_t count;
        std::set<std::string, std::less<>> taken;
        std::vector<std::string> names;
    } cases[] = {
        {"lamp_6", 3, {}, {"lamp_6_1", "lamp_6_2", "lamp_6_3"}},
        {"lamp_6", 2, {"lamp_6_1", "lamp_6_3", "lamp_6"}, {"lamp_6_2", "lamp_6_4"}},
        {"\xBE\x7B", 1, {}, {"\xBE\x7B_1"}},  // a GBK name whose trail byte is a brace
    };
    for (auto c : cases) EXPECT_EQ(numberedNames(c.base, c.count, c.taken), c.names) << c.base;
    std::set<std::string, std::less<>> taken;
    EXPECT_EQ(numberedNames("a", 2, taken), (std::vector<std::string>{"a_1", "a_2"}));
    EXPECT_EQ(numberedNames("a", 1, taken), (std::vector<std::string>{"a_3"}));
    // Each copy takes its own name, and its offset i times.
    ObjectChange step;
    step.by = {{"1", "0", "0"}};
    const std::vector<std::string> names = {"lamp_1", "lamp_2"};
    const DuplicatedObject copies = copiesOfObject(kScene, readSceneObjects(kScene).objects[0].line, 2, step, &names);
    ASSERT_EQ(copies.copies.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const std::string alone = "DummeyObjects 1\r\n" + copies.copies[i];
        const SceneObjects read = readSceneObjects(alone);
        ASSERT_EQ(read.objects.size(), 1u);
        EXPECT_EQ(read.objects[0].name, names[i]);
        EXPECT_EQ(read.objects[0].x, std::to_string(11 + i));
    }
}
