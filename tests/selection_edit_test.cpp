// The objects window's editing rules apart from the window: the strip's
// shared values and the change typed into it, whole steps, a run of nudges,
// and the selection found again after a reread.
#include "core/editor/selection_edit.h"

#include <gtest/gtest.h>


using namespace core;
using textfile::Text;

namespace {

// Each block opens with its own line break and ends at the brace, so blocks can be appended
// straight after the count line or one another. An empty argument leaves its whole line out, which
// is how a test gets an object lacking that field.
Text block(const char* name, const char* position, const char* quaternion, const char* model) {
    Text out = Text("\r\nObject ") + name + "\r\n{\r\n";
    if (*position) out += Text("  Position: ") + position + "\r\n";
    if (*quaternion) out += Text("  Quaternion: ") + quaternion + "\r\n";
    if (*model) out += Text("  model=") + model + "\r\n";
    return out + "}";
}

TEST(SelectionStrip, ShowsWhatTheSelectedObjectsShare) {
    ObjectList list;
    // The two lamps write the same Y as 2.500 and 2.5 and differ in Z, so they separate comparing
    // by value from comparing by text. The tree has a quaternion that is not a plain turn, and the
    // last object has a name only.
    list.load("DummeyObjects 4" + block("lamp", "1 2.500 3", "-1.000 0.000 0.000 0.000", "lamp.mdl") +
              block("lamp", "1 2.5 4", "-1.000 0.000 0.000 0.000", "lamp.mdl ") +
              block("tree", "1.0 2.50 3", "0.707 0.707 0.000 0.000", "lamp.mdl") + block("bare", "", "", ""));
    struct Case {
        const char* name;
        std::vector<uint32_t> objects;
        SelectionBoxes shown;
    };
    // Boxes run name, X, Y, Z, model, yaw. An empty box stands for values that differ as well as
    // for a field some selected object lacks: objects 0 and 3 share nothing, so all six are empty.
    const Case cases[] = {
        {"nothing", {}, {}},
        {"one, as written", {0}, {"lamp", "1", "2.500", "3", "lamp.mdl", "0.0"}},
        // Coordinates by value, shown as the first writes them; a model with a
        // trailing space is another model.
        {"two", {0, 1}, {"lamp", "1", "2.500", "", "", "0.0"}},
        {"a tilted one has no yaw", {0, 2}, {"", "1", "2.500", "3", "lamp.mdl", ""}},
        {"one without a position or model", {0, 3}, {"", "", "", "", "", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(sharedFields(list, c.objects), c.shown) << c.name;
}

TEST(SelectionStrip, AsksOnlyForTheBoxesTyped) {
    // Z is empty here as it is for objects that differ in it, so a number typed there is a change
    // for the whole selection.
    const SelectionBoxes shown = {"lamp", "1", "2.500", "", "lamp.mdl", "0.0"};
    struct Case {
        const char* name;
        SelectionBoxes typed;
        ObjectChange want;
        bool bad;
    };
    // Each expected change sets one or two fields and leaves the others unset. Coordinates are
    // kept as the typed text, while the yaw becomes a number.
    ObjectChange renamed, movedX, zGiven, turned, several;
    renamed.name = "lamp_2";
    movedX.x = "-7.25";
    zGiven.z = "5";
    turned.yaw = 90;
    several.y = "3";
    several.model = "tree.mdl";
    // A box counts as typed when it is not empty and differs from what was shown. The exponent
    // form 1e3 is refused as a coordinate, and 2147483648 is one past the largest signed 32-bit
    // value.
    const Case cases[] = {
        {"nothing typed", shown, {}, false},
        {"a box emptied leaves its field", {"", "", "", "", "", ""}, {}, false},
        {"the name", {"lamp_2", "1", "2.500", "", "lamp.mdl", "0.0"}, renamed, false},
        {"X", {"lamp", "-7.25", "2.500", "", "lamp.mdl", "0.0"}, movedX, false},
        {"Z where they differed", {"lamp", "1", "2.500", "5", "lamp.mdl", "0.0"}, zGiven, false},
        {"the yaw", {"lamp", "1", "2.500", "", "lamp.mdl", "90"}, turned, false},
        {"Y and the model", {"lamp", "1", "3", "", "tree.mdl", "0.0"}, several, false},
        {"not a coordinate", {"lamp", "1e3", "2.500", "", "lamp.mdl", "0.0"}, {}, true},
        {"beyond the range", {"lamp", "1", "2.500", "2147483648", "lamp.mdl", "0.0"}, {}, true},
        {"not an angle", {"lamp", "1", "2.500", "", "lamp.mdl", "east"}, {}, true},
    };
    for (const Case& c : cases) {
        const BoxesChange got = changeFromBoxes(shown, c.typed);
        EXPECT_EQ(!got.bad.empty(), c.bad) << c.name;
        // For a refused row only the refusal is checked, not what the change holds.
        if (c.bad) continue;
        EXPECT_EQ(got.change.name, c.want.name) << c.name;
        EXPECT_EQ(got.change.x, c.want.x) << c.name;
        EXPECT_EQ(got.change.y, c.want.y) << c.name;
        EXPECT_EQ(got.change.z, c.want.z) << c.name;
        EXPECT_EQ(got.change.model, c.want.model) << c.name;
        EXPECT_EQ(got.change.yaw, c.want.yaw) << c.name;
    }
    // The refusal has to quote the offending text, so the user can tell which box to correct.
    EXPECT_NE(changeFromBoxes(shown, {"lamp", "1", "2.500", "2147483648", "lamp.mdl", "0.0"}).bad.find("2147483648"),
              Text::npos);
}

TEST(PlanMoves, WholeStepsAreExact) {
    struct Case {
        const char* step;
        double distance;
        const char* want;
    };
    // The distance is rounded to a whole number of steps, and the result is written with the
    // step's own decimals. With step 0.5, 1.3 is 2.6 steps, so 3 steps give 1.5; with step 100,
    // -149 is -1.49 steps and gives -100. A negative distance that rounds to no step loses its
    // sign: -0.04 gives 0.0.
    const Case cases[] = {
        {"1", 2.4, "2"},     {"1", -2.6, "-3"},  {"0.1", 0.30000000000000004, "0.3"}, {"0.1", -0.04, "0.0"},
        {"0.5", 1.3, "1.5"}, {"100", -149, "-100"}, {"10", 0, "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(snappedOffset(c.step, c.distance), Text(c.want)) << c.step << " " << c.distance;
    // 1e12 in steps of 0.1 would be 1e13 steps. That and NaN give no offset at all, not a clamped
    // one.
    EXPECT_FALSE(snappedOffset("0.1", 1e12).has_value());
    EXPECT_FALSE(snappedOffset("1", NAN).has_value());

    // Without a step, the offset is rounded to three decimals and trailing zeros are dropped, so
    // -0.0001 becomes a plain 0 with no minus sign.
    for (const auto& [distance, want] : std::vector<std::pair<double, const char*>>{
             {1.25, "1.25"}, {-3.0, "-3"}, {-0.0001, "0"}, {2.0005, "2.001"}, {0.1 + 0.2, "0.3"}})
        EXPECT_EQ(freeOffset(distance), want) << distance;

    // Arguments come in pairs of axis index and offset, in either axis order; the axis not named
    // gets "0".
    EXPECT_EQ(planOffset(0, "2", 2, "-1"), (std::array<Text, 3>{"2", "0", "-1"}));
    EXPECT_EQ(planOffset(2, "5", 1, "0.5"), (std::array<Text, 3>{"0", "0.5", "5"}));
}

TEST(PlanMoves, ARunOfNudgesIsOneChange) {
    NudgeRun run;
    EXPECT_TRUE(run.empty());
    ASSERT_TRUE(run.move(0, "0.1"));
    ASSERT_TRUE(run.move(0, "0.1"));
    ASSERT_TRUE(run.move(0, "0.1"));  // exactly 0.3, not 0.30000000000000004
    ASSERT_TRUE(run.move(2, "-10"));
    run.turn(15);
    run.turn(-1);
    // One change carries both sums: the moves per axis as decimal text, the turns as 15 - 1 = 14.
    // When a run holds both, its kind is move.
    const ObjectChange change = run.change();
    ASSERT_TRUE(change.by.has_value());
    EXPECT_EQ(*change.by, (std::array<std::string, 3>{"0.3", "0", "-10"}));
    EXPECT_EQ(change.turn, 14.0);
    EXPECT_EQ(run.kind(), ChangeKind::move);
    EXPECT_DOUBLE_EQ(run.offset(0), 0.3);
    EXPECT_FALSE(run.move(1, "2147483648"));  // refused, the run kept
    // Y still reads 0, so a refused nudge leaves no partial sum behind.
    EXPECT_EQ(run.change().by->at(1), "0");

    NudgeRun turnOnly;
    turnOnly.turn(15);
    EXPECT_EQ(turnOnly.kind(), ChangeKind::turn);
    // With no move made, the offset stays unset instead of being three zeros, so a pure turn asks
    // for no change of position.
    EXPECT_FALSE(turnOnly.change().by.has_value());
    turnOnly.clear();
    EXPECT_TRUE(turnOnly.empty());
}

TEST(Selection, FollowsTheObjectsAcrossARead) {
    const Text before = "DummeyObjects 4" + block("a", "1 2 3", "", "") + block("lamp", "1 2 3", "", "") +
                        block("lamp", "1 2 3", "", "") + block("b", "1 2 3", "", "");
    const SceneObjects read = readSceneObjects(before);
    // Indexes shift when objects are removed, so they are turned into keys before the reread.
    // Afterwards b is found at 1 instead of 3, and the key of the second lamp finds nothing
    // because one lamp is left.
    const std::vector<ObjectKey> keys = keysOf(read, {2, 3});  // the second lamp and b
    // Another program took out the first object and the first lamp and added one at the end.
    const Text after = "DummeyObjects 3" + block("lamp", "5 5 5", "", "") + block("b", "1 2 3", "", "") +
                       block("c", "0 0 0", "", "");
    // Identity by name and occurrence: the lamp that was second is now the first of its name.
    EXPECT_EQ(objectsWithKeys(readSceneObjects(after), keys), (std::set<uint32_t>{1}));
    // Positions are no part of a key: the second lamp and b have both moved here and are still
    // found at 2 and 3.
    const Text moved = "DummeyObjects 4" + block("a", "1 2 3", "", "") + block("lamp", "1 2 3", "", "") +
                       block("lamp", "9 9 9", "", "") + block("b", "7 2 3", "", "");
    EXPECT_EQ(objectsWithKeys(readSceneObjects(moved), keys), (std::set<uint32_t>{2, 3}));
    EXPECT_TRUE(objectsWithKeys(read, {}).empty());
}

}  // namespace
