// Objects told apart between two versions of a scene, and three versions
// merged by their objects: each kind of change, both sides adding at the
// end, an edit beside an add, conflicts of each kind, and blocks in odd
// shapes (tabs, LF only, nested braces, GBK names).
#include <gtest/gtest.h>

#include "core/editor/version_comparison.h"
#include "core/scene/entry_template.h"
#include "core/scene/object_diff.h"
#include "core/scene/object_merge.h"
#include "core/scene/scene_text.h"
#include "core/texts/messages.h"
#include "textfile/text.h"

using textfile::Text;

namespace {

// The coordinates go in as texts, not numbers, so a case can write one value two ways: "1" and
// "1.0" make different lines of the same position.
Text entry(const Text& name, const char* x, const char* y, const char* z, const char* model = "lamp.mdl") {
    return core::composeObjectEntry(name, x, y, z, model);
}

// The count line is taken from the entries given, so it agrees with them; a case that needs
// another count rewrites that line through with(). Two header lines come first, so the first
// object's line is 3.
Text scene(const std::vector<Text>& entries, const char* lineBreak = "\r\n") {
    Text s = "SceneName t" + Text(lineBreak) + "DummeyObjects " + std::to_string(entries.size());
    for (const Text& e : entries) s += lineBreak + e;
    return s + lineBreak;
}

// Replaces all 24 characters of the unturned quaternion, which said() reports as 0.0, by one it
// reports as 90.0. The entry must still hold the unturned one: on an entry without it, replace()
// gets npos and throws. The argument is a copy, so the shared a and b stay as they are.
Text turned(Text e) {
    const size_t at = e.find("-1.000 0.000 0.000 0.000");
    return e.replace(at, 24, "-0.707 0.000 -0.707 0.000");
}

// Changes the first match only. If the text is not there the entry comes back unchanged and
// nothing fails here, so from must match exactly, spaces included.
Text with(Text e, const Text& from, const Text& to) {
    const size_t at = e.find(from);
    return at == Text::npos ? e : e.replace(at, from.size(), to);
}

// Each difference as "kind name old>new fields", one after another.
Text said(const core::SceneObjectDiff& d) {
    Text out;
    for (const core::ObjectDifferenceEntry& e : d.entries) {
        static const char* kinds[] = {"added", "removed", "changed", "outside"};
        // The enum value is the index, so this array has to keep the order of
        // ObjectDifferenceEntry::Kind. A line of 0 means the object is not on that side: "added c
        // 0>23", "removed b 13>0".
        out += Text(kinds[static_cast<int>(e.kind)]) + " " + e.name + " " + std::to_string(e.oldLine) + ">" +
               std::to_string(e.newLine);
        const core::ObjectFieldChanges& f = e.fields;
        // Unlike the other fields, this one is not an old and new pair but the shift along the
        // three axes: from 2 0 2 to 4 0 1.5 it says "2,0,-0.5".
        if (f.moved) out += " moved " + (*f.moved)[0] + "," + (*f.moved)[1] + "," + (*f.moved)[2];
        if (f.turned) out += " turned " + (*f.turned)[0] + ">" + (*f.turned)[1];
        if (f.renamed) out += " renamed " + (*f.renamed)[0] + ">" + (*f.renamed)[1];
        if (f.model) out += " model " + (*f.model)[0] + ">" + (*f.model)[1];
        if (f.otherLines) out += " other";
        out += "; ";
    }
    return out;
}

// Each entry takes ten lines, so in scene({a, b, c}) the "Object" lines are 3, 13 and 23. The line
// numbers expected below rest on this; a change in the entry's layout shifts them all.
const Text a = entry("a", "1", "0", "1"), b = entry("b", "2", "0", "2"), c = entry("c", "3", "0", "3");
// "jing" (well) in GBK: its trail byte is "{" (0x7B) .
const Text gbkName = "\xBE\x7B_1";

}  // namespace

TEST(ObjectDiff, EachKindOfChangeIsNamedWithItsLines) {
    // A rename is told from a removal and an add because the block keeps its place and its other
    // lines. A coordinate rewritten as "1.0" is no move, yet the line differs, so it counts as
    // "other". Text outside objects has no name, hence the two spaces in "outside  1>1".
    const struct {
        const char* what;
        Text before, after, expected;
    } cases[] = {
        {"same", scene({a, b}), scene({a, b}), ""},
        {"added at the end", scene({a, b}), scene({a, b, c}), "added c 0>23; "},
        {"removed", scene({a, b, c}), scene({a, c}), "removed b 13>0; "},
        {"moved", scene({a, b}), scene({a, entry("b", "4", "0", "1.5")}), "changed b 13>13 moved 2,0,-0.5; "},
        {"turned", scene({a, b}), scene({a, turned(b)}), "changed b 13>13 turned 0.0>90.0; "},
        {"renamed in place", scene({a, b, c}), scene({a, entry("bb", "2", "0", "2"), c}), "changed bb 13>13 renamed b>bb; "},
        {"model", scene({a, b}), scene({a, entry("b", "2", "0", "2", "tree.mdl")}), "changed b 13>13 model lamp.mdl>tree.mdl; "},
        {"another line", scene({a}), scene({with(a, "TextureAnimation: 0", "TextureAnimation: 1")}), "changed a 3>3 other; "},
        {"several at once", scene({a}), scene({turned(entry("a", "5", "0", "1", "x.mdl"))}),
         "changed a 3>3 moved 4,0,0 turned 0.0>90.0 model lamp.mdl>x.mdl; "},
        {"the same number written otherwise", scene({a}), scene({entry("a", "1.0", "0", "1")}), "changed a 3>3 other; "},
        {"text outside objects", scene({a, b}), with(scene({a, b}), "SceneName t", "SceneName u"), "outside  1>1; "},
        {"an edit beside an add", scene({a, b}), scene({a, c, entry("b", "9", "0", "2")}),
         "added c 0>13; changed b 13>23 moved 7,0,0; "},
        {"a GBK name whose byte is a brace", scene({entry(gbkName, "1", "0", "1")}), scene({entry(gbkName, "2", "0", "1")}),
         "changed " + gbkName + " 3>3 moved 1,0,0; "},
    };
    for (const auto& k : cases) EXPECT_EQ(said(core::diffSceneObjects(k.before, k.after)), k.expected) << k.what;
    // The counts belong to the two whole scenes, not to the differences: one object before and two
    // after, though only one entry is listed.
    const core::SceneObjectDiff counted = core::diffSceneObjects(scene({a}), scene({a, b}));
    EXPECT_EQ(counted.oldCount, 1);
    EXPECT_EQ(counted.newCount, 2);
    EXPECT_FALSE(counted.same());
    EXPECT_TRUE(core::diffSceneObjects(scene({a, b}), scene({a, b})).same());
}

TEST(ObjectDiff, ManyEqualBlocksAlignByOrder) {
    // Three identical lamps, one removed from the middle: one removal, nothing else.
    EXPECT_EQ(said(core::diffSceneObjects(scene({a, b, b, b, c}), scene({a, b, b, c}))), "removed b 33>0; ");
}

TEST(ObjectMerge, ChangesOfBothSidesComeTogether) {
    // a2 shifts a by 4 along x and b2 only turns b, so each touches a single line of its block.
    // That lets edits of different lines, and of different objects, be merged without a conflict.
    const Text a2 = entry("a", "5", "0", "1"), b2 = turned(b), d = entry("d", "4", "0", "4"), e = entry("e", "5", "0", "5");
    const struct {
        const char* what;
        Text base, ours, theirs, merged;
    } cases[] = {
        {"one side only", scene({a, b}), scene({a2, b}), scene({a, b}), scene({a2, b})},
        {"both sides add at the end", scene({a}), scene({a, d}), scene({a, e}), scene({a, d, e})},
        {"both add the same block: once", scene({a}), scene({a, d}), scene({a, d}), scene({a, d})},
        {"both remove the same object", scene({a, b, c}), scene({a, c}), scene({a, c}), scene({a, c})},
        {"each changes another object", scene({a, b}), scene({a2, b}), scene({a, b2}), scene({a2, b2})},
        {"different lines of one object", scene({a}), scene({entry("a", "7", "0", "1")}), scene({turned(a)}),
         scene({turned(entry("a", "7", "0", "1"))})},
        {"an edit beside an add", scene({a, b, c}), scene({a, d, b, c}), scene({a, b2, c}), scene({a, d, b2, c})},
        {"removed on one side, untouched on the other", scene({a, b, c}), scene({a, c}), scene({a, b, c, e}),
         scene({a, c, e})},
    };
    for (const auto& k : cases) {
        const core::SceneMerge m = core::mergeScenes(k.base, k.ours, k.theirs);
        EXPECT_EQ(m.text, k.merged) << k.what;
        EXPECT_TRUE(m.conflicts.empty()) << k.what;
        // Either way round, no conflict and the same count.
        const core::SceneMerge swapped = core::mergeScenes(k.base, k.theirs, k.ours);
        // The texts themselves are not compared here, because the order of added objects depends
        // on which side is ours: d then e one way round need not be d then e the other.
        EXPECT_TRUE(swapped.conflicts.empty()) << k.what;
        EXPECT_EQ(core::readObjectCount(swapped.text), core::readObjectCount(k.merged)) << k.what;
    }
    // LF only, with tabs and nested braces: each side's lines kept as they were.
    const auto lf = [](Text s) {
        // The search starts over from the beginning after each replacement; it ends because every
        // pass takes one "\r\n" away and puts none back.
        for (size_t at; (at = s.find("\r\n")) != Text::npos;) s.replace(at, 2, "\n");
        return s;
    };
    // The tab is in the base and in theirs, while ours has the line with spaces and a new x. Only
    // ours changed it, so its spaces must come through, and theirs adds just the object with the
    // brace byte in its name.
    const Text la = lf(with(a, "  Position", "\tPosition")), lb = lf(b);
    const core::SceneMerge m = core::mergeScenes(scene({la, lb}, "\n"), scene({lf(a2), lb}, "\n"),
                                                 scene({la, lb, lf(entry(gbkName, "1", "1", "1"))}, "\n"));
    EXPECT_EQ(m.text, scene({lf(a2), lb, lf(entry(gbkName, "1", "1", "1"))}, "\n"));
    EXPECT_TRUE(m.conflicts.empty());
}

TEST(ObjectMerge, AConflictKeepsOursAndNamesTheObjectItsLineAndTheThreeValues) {
    using Field = core::MergeConflict::Field;
    const Text b2 = turned(b);
    // For an object removed on one side there are no two lines to quote, so the three values are
    // these state messages instead, in the same order of base, ours, theirs.
    const Text there(core::kMergeObjectThere), changed(core::kMergeObjectChanged), removed(core::kMergeObjectRemoved);
    const struct {
        const char* what;
        Text base, ours, theirs, merged;
        Field field;
        Text values;  // base|ours|theirs
    } cases[] = {
        {"one line changed two ways", scene({a, b}), scene({a, entry("b", "7", "0", "2")}),
         scene({a, entry("b", "8", "0", "2")}), scene({a, entry("b", "7", "0", "2")}), Field::position,
         "Position:  2 0 2|Position:  7 0 2|Position:  8 0 2"},
        {"the model two ways", scene({a}), scene({entry("a", "1", "0", "1", "x.mdl")}), scene({entry("a", "1", "0", "1", "y.mdl")}),
         scene({entry("a", "1", "0", "1", "x.mdl")}), Field::model, "model=lamp.mdl|model=x.mdl|model=y.mdl"},
        {"removed by us, changed by them", scene({a, b}), scene({a}), scene({a, b2}), scene({a}), Field::removed,
         there + "|" + removed + "|" + changed},
        {"changed by us, removed by them", scene({a, b}), scene({a, b2}), scene({a}), scene({a, b2}), Field::removed,
         there + "|" + changed + "|" + removed},
        {"text outside objects two ways", scene({a}), with(scene({a}), "SceneName t", "SceneName u"),
         with(scene({a}), "SceneName t", "SceneName v"), with(scene({a}), "SceneName t", "SceneName u"), Field::head,
         "SceneName t|SceneName u|SceneName v"},
    };
    for (const auto& k : cases) {
        const core::SceneMerge m = core::mergeScenes(k.base, k.ours, k.theirs);
        EXPECT_EQ(m.text, k.merged) << k.what;
        // Stops here if the number is wrong, since the next line reads the first conflict and
        // would be out of range on an empty list.
        ASSERT_EQ(m.conflicts.size(), 1u) << k.what;
        const core::MergeConflict& c = m.conflicts[0];
        EXPECT_EQ(c.field, k.field) << k.what;
        EXPECT_EQ(c.base + "|" + c.ours + "|" + c.theirs, k.values) << k.what;
    }
    // Its line in the result: b's "Object" line.
    const core::SceneMerge m = core::mergeScenes(scene({a, b}), scene({a, entry("b", "7", "0", "2")}),
                                                 scene({a, entry("b", "8", "0", "2")}));
    // Two header lines and the ten lines of a come before b, which puts its "Object" line at 13.
    EXPECT_EQ(m.conflicts[0].line, 13u);
    EXPECT_EQ(m.conflicts[0].name, "b");
}

TEST(ObjectMerge, TheCountIsTheCommonCountPlusBothSidesChanges) {
    // Ours adds two and theirs removes one; a count line that was already wrong stays as far off.
    Text base = scene({a, b});
    // The base says 5 for two objects, 3 too many, and both sides below carry the same 3: ours 7
    // for four objects, theirs 4 for one.
    base = with(base, "DummeyObjects 2", "DummeyObjects 5");
    const Text ours = with(scene({a, b, c, entry("d", "1", "1", "1")}), "DummeyObjects 4", "DummeyObjects 7");
    const Text theirs = with(scene({a}), "DummeyObjects 1", "DummeyObjects 4");
    const core::SceneMerge m = core::mergeScenes(base, ours, theirs);
    // 5 from the base, plus 2 added by ours, minus 1 removed by theirs, is 6; the merged text
    // holds three objects, so it is still 3 off. The line break in the search keeps a longer
    // number such as 60 from matching.
    EXPECT_NE(m.text.find("DummeyObjects 6\r\n"), Text::npos) << m.text;
    EXPECT_EQ(m.text, with(scene({a, c, entry("d", "1", "1", "1")}), "DummeyObjects 3", "DummeyObjects 6"));
}

// What the objects window lists and marks when it compares a version with the
// file: each row as the command line says it, the object it selects, and
// where an object removed or moved stood in the version.
TEST(VersionComparison, RowsNameTheObjectNowAndWhereItStood) {
    const Text version = scene({a, b, c}), now = scene({entry("a", "4", "0", "1"), c, entry("d", "7", "8", "9")});
    const core::SceneObjects was = core::readSceneObjects(version), is = core::readSceneObjects(now);
    const core::VersionComparison compared = core::compareWithVersion(version, was, now, is);
    ASSERT_EQ(compared.rows.size(), 3u);
    using Kind = core::ObjectDifferenceEntry::Kind;
    // The object is an index into the scene as it is now, so the removed b has none and d is 2,
    // after a and c. The place where it stood comes from the version, so the added d has none.
    const struct {
        Kind kind;
        Text line, name, what;
        std::optional<uint32_t> object;
        std::optional<std::array<double, 3>> stood;
    } expected[] = {
        {Kind::changed, "3", "a", textfile::concatTexts({core::kDiffMoved, "3", core::kDiffMovedY, "0", core::kDiffMovedZ, "0"}),
         0u, std::array<double, 3>{1, 0, 1}},
        {Kind::removed, textfile::concatTexts({core::kComparedOldLine, "13"}), "b", Text(core::kDiffRemoved), std::nullopt,
         std::array<double, 3>{2, 0, 2}},
        {Kind::added, "23", "d", Text(core::kDiffAdded), 2u, std::nullopt},
    };
    for (size_t k = 0; k < 3; ++k) {
        const core::ComparedRow& r = compared.rows[k];
        EXPECT_EQ(r.kind, expected[k].kind) << k;
        EXPECT_EQ(r.line, expected[k].line) << k;
        EXPECT_EQ(r.name, expected[k].name) << k;
        EXPECT_EQ(r.what, expected[k].what) << k;
        EXPECT_EQ(r.object, expected[k].object) << k;
        // Exact comparison of doubles holds here because the coordinates are whole numbers.
        EXPECT_EQ(r.was, expected[k].stood) << k;
    }
    using Mark = core::ComparedMark;
    // There is one mark for each object of the present scene, in file order: a, c, d. The removed
    // b has a row but no mark.
    EXPECT_EQ(compared.marks, (std::vector<Mark>{Mark::changed, Mark::none, Mark::added}));
    EXPECT_TRUE(compared.count.empty());  // three objects then and now
    // With one object then and two now the count is said; it stays empty above because an add and
    // a removal cancel out.
    EXPECT_EQ(core::compareWithVersion(scene({a}), core::readSceneObjects(scene({a})), scene({a, b}),
                                       core::readSceneObjects(scene({a, b})))
                  .count,
              textfile::concatTexts({core::kDiffCount, "1", core::kDiffArrow, "2"}));
}
