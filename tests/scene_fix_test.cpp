// Fixing what the checks find: each kind gives exactly the bytes expected,
// through the one locked replace with its backup, and an undo gives back the
// bytes before.
#include <gtest/gtest.h>

#include "core/changes/scene_change.h"
#include "core/checks/finding_text.h"
#include "core/checks/scene_checks.h"
#include "core/history/journal.h"
#include "core/history/version_text.h"
#include "core/scene/entry_template.h"
#include "textfile/utf8_text.h"
#include "support/temp_folder.h"

using namespace testsupport;
using core::FindingKind;
using textfile::Text;

namespace {

// The last character is the object count, which withoutB cuts off and replaces with 3. Objects
// added to or taken from kScene need this digit changed too, or each run also holds a count
// mismatch.
const Text kHead = "SceneName t\r\nDummeyObjects 4";
// a and b differ only in name, so b is the doubled one. Their capital R also makes both of them
// model-case findings once "rock.mdl" is the more common spelling.
const Text kA = core::composeObjectEntry("a", "1", "2", "3", "Rock.mdl");
const Text kB = core::composeObjectEntry("b", "1", "2", "3", "Rock.mdl");  // on a
const Text kC = core::composeObjectEntry("c", "9", "2", "3", " tree.mdl\t");
const Text kD = core::composeObjectEntry("d", "20", "2", "3", "rock.mdl");
const Text kScene = kHead + "\r\n" + kA + "\r\n" + kB + "\r\n" + kC + "\r\n" + kD;

// Changes the first occurrence only, so a text holding "Rock.mdl" twice needs two nested calls. A
// piece that isn't found fails the test rather than giving back the text unchanged.
Text replaced(Text text, const Text& from, const Text& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, Text::npos) << from;
    return text.replace(at, from.size(), to);
}

// The texts below are written as UTF-8; the core says them in GBK.
Text gbk(std::string_view utf8) {
    Text out;
    EXPECT_TRUE(textfile::utf8ToGbk(utf8, out));
    return out;
}

}  // namespace

TEST(SceneFix, EachKindGivesTheBytesExpectedAndUndoGivesThemBack) {
    core::ModelSpellings spellings;  // "rock.mdl" is written so elsewhere, twice
    // kScene itself has "Rock.mdl" twice and "rock.mdl" once. With these two the count is 3
    // against 2 for the small letters; without them the capitals would win and d would be the
    // finding.
    spellings.add("rock.mdl", 2);
    spellings.count(core::readSceneObjects(kScene));
    // Taking out b must also lower the count line from 4 to 3, in the same write.
    const Text withoutB = kHead.substr(0, kHead.size() - 1) + "3\r\n" + kA + "\r\n" + kC + "\r\n" + kD;
    const struct Case {
        const char* name;
        std::vector<FindingKind> kinds;
        Text want;
        // Counts findings, not changed places in the result: with all kinds together it is 1
        // doubled + 1 spacing + 2 letter case = 4, although b, one of the two case findings, is
        // itself deleted.
        size_t fixed;
        Text said;  // what the history and the undo name
    } cases[] = {
        {"doubled", {FindingKind::doubled}, withoutB, 1, "删除重合 1 个"},
        {"model spacing", {FindingKind::modelSpacing}, replaced(kScene, " tree.mdl\t", "tree.mdl"), 1, "模型名空格 1 个"},
        {"model case", {FindingKind::modelCase}, replaced(replaced(kScene, "Rock.mdl", "rock.mdl"), "Rock.mdl", "rock.mdl"), 2,
         "模型大小写 2 个"},
        {"count", {FindingKind::countMismatch}, kScene, 0, ""},
        {"all in one write", {FindingKind::doubled, FindingKind::modelSpacing, FindingKind::modelCase},
         replaced(replaced(withoutB, " tree.mdl\t", "tree.mdl"), "Rock.mdl", "rock.mdl"), 4,
         "删除重合 1 个、模型名空格 1 个、模型大小写 2 个"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, so that a backup left by one can't upset the check that another
        // wrote none.
        TempFolder dir;
        const fs::path file = dir.path() / "sn01.des";
        const Text path = dir.gbk() + "\\sn01.des";
        writeRaw(file, kScene);
        // Filled by the fix with what it did of each kind; the total and the text are both taken
        // from it.
        core::FixedFindings fixed;
        // The nullopt sets no limit to one line, so findings anywhere in the file are fixed.
        core::SceneChangeOutcome done =
            core::fixFindingsInSceneFile(path, c.kinds, &spellings, {.digest = true}, std::nullopt, &fixed);
        // Having nothing to fix is no refusal: the count case, whose 4 already agrees with four
        // objects, passes here too.
        ASSERT_EQ(done.refusal, core::ChangeRefusal::none);
        EXPECT_EQ(fixed.total(), c.fixed);
        EXPECT_EQ(core::fixedFindingsText(fixed), gbk(c.said));
        EXPECT_EQ(readRaw(file), c.want);
        if (c.fixed == 0) {
            EXPECT_FALSE(fs::exists(dir.path() / "sn01.des.bak"));  // nothing to fix: nothing written
            continue;
        }
        EXPECT_EQ(readRaw(dir.path() / "sn01.des.bak"), kScene);
        ASSERT_TRUE(done.written.has_value());
        // The undo works from the outcome of the fix, whose change is moved out here, so
        // done.change must not be used afterwards.
        const core::SceneChangeOutcome undone = core::undoSceneChange(
            {path, "sn01", core::ChangeKind::fix, "", *done.written, done.writtenSize, std::move(done.change)}, {});
        ASSERT_EQ(undone.refusal, core::ChangeRefusal::none);
        EXPECT_EQ(readRaw(file), kScene);
    }
}

// Two fixes one after the other on the same file: the first leaves exactly kScene, and the second
// relies on that for its line number and expected bytes.
TEST(SceneFix, TheCountLineIsMadeTheNumberOfObjectsAndOneFindingAlone) {
    TempFolder dir;
    const fs::path file = dir.path() / "sn01.des";
    const Text path = dir.gbk() + "\\sn01.des";
    const Text wrong = replaced(kScene, "DummeyObjects 4", "DummeyObjects 17");
    writeRaw(file, wrong);
    // The count line is judged from the scene alone, so no spellings are passed.
    ASSERT_EQ(core::fixFindingsInSceneFile(path, {FindingKind::countMismatch}, nullptr, {}).refusal,
              core::ChangeRefusal::none);
    EXPECT_EQ(readRaw(file), kScene);
    // The history's version says what the fix did.
    const core::SceneHistory history = core::readSceneHistory(path, std::nullopt);
    ASSERT_FALSE(history.versions.empty());
    EXPECT_EQ(core::versionWhat(history.versions.back()), gbk("修复：计数行"));
    // Only the finding on one line: the spacing of c, not the case of a and b.
    core::ModelSpellings spellings;
    // Makes the case of a and b real findings; without the limit to one line the total would be 3,
    // not 1.
    spellings.add("rock.mdl", 5);
    const core::SceneObjects read = core::readSceneObjects(kScene);
    core::FixedFindings fixed;
    ASSERT_EQ(core::fixFindingsInSceneFile(path, {FindingKind::modelSpacing, FindingKind::modelCase}, &spellings, {},
                                           read.objects[2].line, &fixed)
                  .refusal,
              core::ChangeRefusal::none);
    EXPECT_EQ(fixed.total(), 1u);
    EXPECT_EQ(readRaw(file), replaced(kScene, " tree.mdl\t", "tree.mdl"));
}

// The fix deletes only the same object twice: a turned wall, a light beside
// a sound, a post near only a deleted one stay; afterwards the check finds
// nothing doubled.
TEST(SceneFix, DoubledTakesOutOnlyTheSameObjectTwice) {
    // Y and Z are the same for all entries, so distance between two of them is decided by x alone.
    const auto entry = [](const char* name, const char* x, const char* model) {
        return core::composeObjectEntry(name, x, "0", "10", model);
    };
    const Text wall = entry("wall", "10", "wall.mdl");
    const Text turnedWall = replaced(wall, "Quaternion: -1.000 0.000 0.000 0.000", "Quaternion: -0.707 0.000 -0.707 0.000");
    const Text sound = "Object sound\r\n{\r\n  Position: 5 0 5\r\n  Range: 30\r\n}";
    const Text light = "Object light\r\n{\r\n  Position: 5 0 5\r\n  Colour: 255 200 120\r\n}";
    // post1 is within 0.01 of post and goes. post2 is within 0.01 of post1 only and 0.02 from
    // post, so it stays: entries are compared with those kept, not with those deleted.
    const Text post = entry("post", "50", "post.mdl"), post1 = entry("post", "50.01", "post.mdl"),
               post2 = entry("post", "50.02", "post.mdl");
    const Text lamp = entry("lamp_1", "3", "lamp.mdl"), lampRenamed = entry("lamp_2", "3", "lamp.mdl");
    const struct Case {
        const char* name;
        std::vector<Text> entries;
        // Indexes into entries of those that must remain, in file order; of several copies the
        // earliest stays.
        std::vector<size_t> kept;
    } cases[] = {
        {"a corner", {wall, turnedWall}, {0, 1}},
        {"a sound and a light", {sound, light}, {0, 1}},
        {"posts at 50, 50.01, 50.02", {post, post1, post2}, {0, 2}},
        {"three copies", {wall, wall, wall}, {0}},
        {"copies but for the name", {lamp, lampRenamed}, {0}},
    };
    // Writes the count from the number of entries, so the expected text also demands a corrected
    // count line: three walls go from 3 to 1.
    const auto sceneOf = [](const std::vector<Text>& entries) {
        Text scene = "SceneName t\r\nDummeyObjects " + std::to_string(entries.size());
        for (const Text& e : entries) scene += "\r\n" + e;
        return scene;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const fs::path file = dir.path() / "sn01.des";
        const Text path = dir.gbk() + "\\sn01.des";
        writeRaw(file, sceneOf(c.entries));
        ASSERT_EQ(core::fixFindingsInSceneFile(path, {FindingKind::doubled}, nullptr, {}).refusal,
                  core::ChangeRefusal::none);
        std::vector<Text> kept;
        for (const size_t k : c.kept) kept.push_back(c.entries[k]);
        const Text after = readRaw(file);
        EXPECT_EQ(after, sceneOf(kept));
        // One run has to be enough: nothing left may still be doubled with another kept object.
        for (const core::Finding& f : core::checkScene(after, core::readSceneObjects(after), nullptr))
            EXPECT_NE(f.kind, FindingKind::doubled) << f.line;
    }
}
