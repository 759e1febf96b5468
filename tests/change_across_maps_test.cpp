// A change across maps: every map checked before any is written, and a write
// that fails after others put those back.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/changes/change_across_maps.h"
#include "core/history/journal.h"
#include "core/history/version_text.h"
#include "support/temp_folder.h"

using namespace testsupport;
using textfile::Text;

namespace {

std::string object(const std::string& name, const std::string& model) {
    return "\r\nObject " + name + "\r\n{\r\n\tPosition: 1 2 3\r\n\tQuaternion: -1.000 0.000 0.000 0.000\r\n\tmodel=" +
           model + "\r\n}";
}

struct TwoMaps {
    TempFolder dir;
    // Each map in its own folder, as in a game: a map's folder is its writer lock.
    fs::path a = dir.path() / "sn01" / "sn01.des", b = dir.path() / "sn02" / "sn02.des";
    std::string aText = "DummeyObjects 2" + object("lamp_1", "lamp_old.mdl") + object("rock", "rock.mdl");
    std::string bText = "DummeyObjects 1" + object("lamp_2", "LAMP_OLD.mdl");
    TwoMaps() {
        fs::create_directories(a.parent_path());
        fs::create_directories(b.parent_path());
        writeRaw(a, aText);
        writeRaw(b, bText);
    }
    std::vector<Text> paths() const { return {dir.gbk() + "\\sn01\\sn01.des", dir.gbk() + "\\sn02\\sn02.des"}; }
};

core::FindQuery lampOld() {
    core::FindQuery q;
    q.model.emplace("lamp_old.mdl", false);
    return q;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

TEST(ChangeAcrossMaps, ReplacesTheModelOnEveryMapAndNothingElse) {
    TwoMaps maps;
    std::vector<std::vector<uint32_t>> lines;
    const core::AcrossMapsOutcome dry =
        core::replaceModels(maps.paths(), lampOld(), "lamp_old.mdl", "lamp.mdl", {.write = false}, &lines);
    EXPECT_TRUE(dry.done());
    EXPECT_EQ(lines, (std::vector<std::vector<uint32_t>>{{2}, {2}}));
    EXPECT_EQ(readRaw(maps.a), maps.aText);  // a dry run writes nothing

    const core::AcrossMapsOutcome done =
        core::replaceModels(maps.paths(), lampOld(), "lamp_old.mdl", "lamp.mdl", {}, &lines);
    ASSERT_TRUE(done.done());
    EXPECT_EQ(readRaw(maps.a), replaced(maps.aText, "model=lamp_old.mdl", "model=lamp.mdl"));
    EXPECT_EQ(readRaw(maps.b), replaced(maps.bText, "model=LAMP_OLD.mdl", "model=lamp.mdl"));
    EXPECT_EQ(readRaw(fs::path(maps.a) += ".bak"), maps.aText);
    // Each map's history names the whole change: "ti huan mo xing ... (2 zhang di tu)".
    for (const Text& path : maps.paths()) {
        const core::SceneHistory history = core::readSceneHistory(path, std::nullopt);
        ASSERT_FALSE(history.versions.empty());
        EXPECT_EQ(history.versions.back().kind, core::VersionKind::replace);
        EXPECT_EQ(core::versionWhat(history.versions.back()),
                  "\xCC\xE6\xBB\xBB\xC4\xA3\xD0\xCD\xA3\xBAlamp_old.mdl \xA1\xFA lamp.mdl\xA3\xA8" "2 \xD5\xC5\xB5\xD8\xCD\xBC\xA3\xA9");
    }

    // Nothing found on a map: that map is not written at all.
    core::FindQuery rock;
    rock.model.emplace("rock.mdl", false);
    std::filesystem::remove(fs::path(maps.b) += ".bak");
    const std::string bNow = readRaw(maps.b);
    ASSERT_TRUE(core::replaceModels(maps.paths(), rock, "rock.mdl", "stone.mdl", {}, &lines).done());
    EXPECT_EQ(lines, (std::vector<std::vector<uint32_t>>{{8}, {}}));
    EXPECT_EQ(readRaw(maps.b), bNow);
    EXPECT_FALSE(fs::exists(fs::path(maps.b) += ".bak"));
}

TEST(ChangeAcrossMaps, OneMapRefusingLeavesEveryMapAsItWas) {
    TwoMaps maps;
    const std::string cut = maps.bText + std::string("\x1A", 1) + "rest";
    writeRaw(maps.b, cut);
    const core::AcrossMapsOutcome out =
        core::replaceModels(maps.paths(), lampOld(), "lamp_old.mdl", "lamp.mdl", {}, nullptr);
    EXPECT_TRUE(out.refused);
    EXPECT_EQ(out.maps[1].refusal, core::ChangeRefusal::cut);
    EXPECT_EQ(readRaw(maps.a), maps.aText);
    EXPECT_EQ(readRaw(maps.b), cut);
    EXPECT_FALSE(fs::exists(fs::path(maps.a) += ".bak"));

    // A map whose text is not the one the caller saw refuses the same way.
    TwoMaps again;
    std::vector<core::MapEdit> edits;
    for (const Text& path : again.paths())
        edits.push_back({path, [](textfile::FileText& read) {
                             core::SceneEdit made;
                             made.text = read.text + "\r\n";
                             return made;
                         },
                         textfile::digestOf(std::string("not this text"))});
    edits[0].onlyIfDigest.reset();
    const core::AcrossMapsOutcome stale = core::rewriteSceneFiles(std::move(edits), {});
    EXPECT_TRUE(stale.refused);
    EXPECT_EQ(stale.maps[1].refusal, core::ChangeRefusal::notTheFileSeen);
    EXPECT_EQ(readRaw(again.a), again.aText);
}

// The second map's write fails at the step that makes its new file.
bool secondWriteFails(textfile::FileStep step, void* context) {
    if (step != textfile::FileStep::createTemporary) return true;
    return ++*static_cast<int*>(context) != 2;
}

TEST(ChangeAcrossMaps, AFailedWritePutsBackTheMapsWrittenBefore) {
    TwoMaps maps;
    int temporaries = 0;
    textfile::setReplaceStepHook(secondWriteFails, &temporaries);
    const core::AcrossMapsOutcome out =
        core::replaceModels(maps.paths(), lampOld(), "lamp_old.mdl", "lamp.mdl", {}, nullptr);
    textfile::setReplaceStepHook(nullptr, nullptr);
    ASSERT_TRUE(out.failedAt.has_value());
    EXPECT_EQ(*out.failedAt, 1u);
    EXPECT_EQ(out.maps[1].refusal, core::ChangeRefusal::writeFailed);
    EXPECT_EQ(out.putBack, std::vector<size_t>{0});
    EXPECT_TRUE(out.notPutBack.empty());
    EXPECT_EQ(readRaw(maps.a), maps.aText);  // written, then put back
    const core::SceneHistory history = core::readSceneHistory(maps.paths()[0], std::nullopt);
    ASSERT_GE(history.versions.size(), 2u);
    EXPECT_EQ(history.versions.back().kind, core::VersionKind::undo);  // and the history says so
    EXPECT_EQ(readRaw(maps.b), maps.bText);  // never written
}

TEST(ChangeAcrossMaps, CopiesAndMovesObjectsBetweenMaps) {
    TwoMaps maps;
    const std::string lampBlock = object("lamp_1", "lamp_old.mdl").substr(2);  // without the line break before it
    const std::string rockBlock = object("rock", "rock.mdl").substr(2);

    core::ObjectChange by;
    by.by = std::array<std::string, 3>{"1.5", "0", "-3"};
    ASSERT_TRUE(core::copyObjectsBetweenMaps(maps.paths()[0], {2}, maps.paths()[1], by, false, std::nullopt, {}).done());
    EXPECT_EQ(readRaw(maps.a), maps.aText);  // a copy leaves the first map alone
    EXPECT_FALSE(fs::exists(fs::path(maps.a) += ".bak"));
    const std::string bCopied = readRaw(maps.b);
    EXPECT_EQ(bCopied.rfind("DummeyObjects 2\r\n", 0), 0u) << bCopied;
    EXPECT_NE(bCopied.find(replaced(lampBlock, "Position: 1 2 3", "Position: 2.5 2 0")), std::string::npos) << bCopied;

    // A move: both objects leave the first map and arrive byte for byte.
    ASSERT_TRUE(
        core::copyObjectsBetweenMaps(maps.paths()[0], {2, 8}, maps.paths()[1], {}, true, std::nullopt, {}).done());
    EXPECT_EQ(readRaw(maps.a), "DummeyObjects 0");
    const std::string bMoved = readRaw(maps.b);
    EXPECT_EQ(bMoved.rfind("DummeyObjects 4\r\n", 0), 0u) << bMoved;
    EXPECT_NE(bMoved.find(lampBlock), std::string::npos);
    EXPECT_NE(bMoved.find(rockBlock), std::string::npos);
    EXPECT_LT(bMoved.find(lampBlock, bCopied.size() - 4), bMoved.find(rockBlock));  // in the order given

    // Each map's history says where the objects went, as parts of one change.
    const core::SceneHistory aHistory = core::readSceneHistory(maps.paths()[0], std::nullopt);
    const core::SceneHistory bHistory = core::readSceneHistory(maps.paths()[1], std::nullopt);
    const core::SceneVersion &left = aHistory.versions.back(), &arrived = bHistory.versions.back();
    EXPECT_NE(core::versionWhat(left).find("\xA3\xA8\xD2\xC6\xB5\xBD sn02\xA3\xA9"), Text::npos)  // (yi dao sn02)
        << core::versionWhat(left);
    EXPECT_NE(core::versionWhat(arrived).find("\xA3\xA8\xD2\xC6\xD7\xD4 sn01\xA3\xA9"), Text::npos)  // (yi zi sn01)
        << core::versionWhat(arrived);
    EXPECT_TRUE(core::isChangeId(left.change));
    EXPECT_EQ(left.change, arrived.change);
    EXPECT_EQ(left.changeMaps, 2u);
    // The copy before it was a change of its own, on the one map it wrote.
    const core::SceneVersion& copied = bHistory.versions[bHistory.versions.size() - 2];
    EXPECT_NE(core::versionWhat(copied).find("\xA3\xA8\xB8\xB4\xD6\xC6\xD7\xD4 sn01\xA3\xA9"), Text::npos);
    EXPECT_NE(copied.change, left.change);
    EXPECT_EQ(copied.changeMaps, 1u);

    // A line that starts no object: nothing written on either map.
    const std::string aNow = readRaw(maps.a), bNow = readRaw(maps.b);
    const core::AcrossMapsOutcome refused =
        core::copyObjectsBetweenMaps(maps.paths()[1], {2, 3}, maps.paths()[0], {}, true, std::nullopt, {});
    EXPECT_TRUE(refused.refused);
    EXPECT_EQ(refused.maps[0].refusal, core::ChangeRefusal::notAnObject);
    EXPECT_EQ(refused.maps[0].refusedLine, 3u);
    EXPECT_EQ(readRaw(maps.a), aNow);
    EXPECT_EQ(readRaw(maps.b), bNow);
}

TEST(ChangeAcrossMaps, AChangeIsTakenBackWholeByItsIdOrNotAtAll) {
    TwoMaps maps;
    const core::AcrossMapsOutcome replacedNow =
        core::replaceModels(maps.paths(), lampOld(), "lamp_old.mdl", "lamp.mdl", {}, nullptr);
    ASSERT_TRUE(replacedNow.done());
    ASSERT_TRUE(core::isChangeId(replacedNow.changeId));
    // The journal keeps the id and how many maps the change wrote.
    EXPECT_NE(readRaw(maps.dir.path() / "sn02" / "sn02.des.history" / "versions.txt")
                  .find("\t" + replacedNow.changeId + ":2\t"),
              std::string::npos);
    uint32_t told = 0;
    EXPECT_EQ(core::mapsOfChange(maps.paths(), replacedNow.changeId, &told), (std::vector<size_t>{0, 1}));
    EXPECT_EQ(told, 2u);
    EXPECT_TRUE(core::mapsOfChange(maps.paths(), "00000000", nullptr).empty());

    // A dry run says what each map gets back and writes nothing.
    const std::string aReplaced = readRaw(maps.a), bReplaced = readRaw(maps.b);
    std::vector<core::ObjectDifference> differences;
    ASSERT_TRUE(core::revertChangeAcrossMaps(maps.paths(), replacedNow.changeId, {.write = false}, &differences).done());
    ASSERT_EQ(differences.size(), 2u);
    EXPECT_EQ(differences[0].changedBack, std::vector<Text>{"lamp_1"});
    EXPECT_EQ(differences[1].changedBack, std::vector<Text>{"lamp_2"});
    EXPECT_EQ(readRaw(maps.a), aReplaced);

    const core::AcrossMapsOutcome back = core::revertChangeAcrossMaps(maps.paths(), replacedNow.changeId, {});
    ASSERT_TRUE(back.done());
    EXPECT_EQ(readRaw(maps.a), maps.aText);
    EXPECT_EQ(readRaw(maps.b), maps.bText);
    const core::SceneVersion undo = core::readSceneHistory(maps.paths()[1], std::nullopt).versions.back();
    EXPECT_EQ(undo.kind, core::VersionKind::undo);
    EXPECT_EQ(undo.change, back.changeId);  // the taking back is a change of its own
    EXPECT_NE(back.changeId, replacedNow.changeId);
    // Taken back once: the maps no longer hold what it wrote.
    const core::AcrossMapsOutcome twice = core::revertChangeAcrossMaps(maps.paths(), replacedNow.changeId, {});
    EXPECT_TRUE(twice.refused);
    EXPECT_EQ(twice.maps[0].refusal, core::ChangeRefusal::notAsWritten);

    // The same replace again is another change; a map edited since refuses
    // the taking back on every map.
    const core::AcrossMapsOutcome again =
        core::replaceModels(maps.paths(), lampOld(), "lamp_old.mdl", "lamp.mdl", {}, nullptr);
    ASSERT_TRUE(again.done());
    EXPECT_NE(again.changeId, replacedNow.changeId);
    const std::string bEdited = readRaw(maps.b) + "\r\n";
    writeRaw(maps.b, bEdited);
    const core::AcrossMapsOutcome stale = core::revertChangeAcrossMaps(maps.paths(), again.changeId, {});
    EXPECT_TRUE(stale.refused);
    EXPECT_EQ(stale.maps[0].refusal, core::ChangeRefusal::none);
    EXPECT_EQ(stale.maps[1].refusal, core::ChangeRefusal::notAsWritten);
    EXPECT_EQ(readRaw(maps.a), aReplaced);
    EXPECT_EQ(readRaw(maps.b), bEdited);
}

}  // namespace
