// A map's history on disk: every version kept and rebuilt exactly, whatever
// wrote it; a torn record, failing links, a changed history file and old
// versions handled without losing one.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/changes/scene_change.h"
#include "core/history/history_time.h"
#include "core/history/journal.h"
#include "core/history/rebuilding.h"
#include "core/history/version_text.h"
#include "core/scene/scene_objects.h"
#include "support/history_files.h"
#include "support/replace_stops.h"
#include "support/temp_folder.h"

using namespace testsupport;
using core::SceneVersion;
using core::VersionKind;
using textfile::Text;

namespace {

struct Map {
    TempFolder dir;
    fs::path file = dir.path() / "sn01.des";
    fs::path history = dir.path() / "sn01.des.history";
    Text path = dir.gbk() + "\\sn01.des";

    core::SceneHistory read() const {
        return core::readSceneHistory(path, textfile::digestOf(readRaw(file)));
    }
    std::vector<VersionKind> kinds() const {
        std::vector<VersionKind> out;
        for (const SceneVersion& v : read().versions) out.push_back(v.kind);
        return out;
    }
};

textfile::LocalTime fixedNow = {2026, 12, 13, 14, 3, 5, 480};
textfile::LocalTime clockForTests() { return fixedNow; }

// The history's clock stands where the test puts it.
struct ClockScope {
    ClockScope() { core::setHistoryClock(clockForTests); }
    ~ClockScope() { core::setHistoryClock(nullptr); }
};

bool failLinks(textfile::FileStep step, void*) { return step != textfile::FileStep::linkVersion; }

// The scene file's rename fails (the game's editor holds it, say); later
// renames work.
bool failFirstRenameOver(textfile::FileStep step, void* context) {
    return step != textfile::FileStep::renameOver || (*static_cast<int*>(context))++ > 0;
}

}  // namespace

// Adds, a batch, an edit, a remove, a restore, another program's save in
// place and an undo: each version listed in order with its kind, and each
// written back byte for byte by a revert.
TEST(SceneHistory, EveryVersionIsListedAndWrittenBackExactly) {
    Map map;
    std::vector<std::string> kept;
    writeRaw(map.file, "SceneName t\r\nDummeyObjects 0");
    kept.push_back(readRaw(map.file));
    const auto step = [&](const core::SceneChangeOutcome& outcome) {
        ASSERT_EQ(outcome.refusal, core::ChangeRefusal::none);
        kept.push_back(readRaw(map.file));
    };
    step(core::addEntriesToSceneFile(map.path, {numberedEntry(1)}, {}));
    step(core::addEntriesToSceneFile(map.path, {numberedEntry(2)}, {}));
    step(core::addEntriesToSceneFile(map.path, {numberedEntry(3), numberedEntry(4)}, {}));
    const core::SceneObjects read = core::readSceneObjects(readRaw(map.file));
    step(core::changeObjectsInSceneFile(map.path, {read.objects[1].line}, {.model = "other.mdl"}, {}));
    step(core::removeObjectsFromSceneFile(map.path, {read.objects[0].line}, {}));
    step(core::restoreSceneFromBackup(map.path, {}));
    std::string saved = readRaw(map.file);
    saved.replace(saved.find("SceneName t"), 11, "SceneName u");
    writeRaw(map.file, saved);  // in place, as some editors save
    kept.push_back(saved);
    core::SceneChangeOutcome last = core::addEntriesToSceneFile(map.path, {numberedEntry(5)}, {.digest = true});
    step(last);
    step(core::undoSceneChange({map.path, "sn01", core::ChangeKind::add, "", *last.written, last.writtenSize,
                                std::move(last.change)},
                               {}));
    // A move of two objects, kept as its lines, and its undo, kept as the same lines turned round.
    const core::SceneObjects placed = core::readSceneObjects(readRaw(map.file));
    ASSERT_GE(placed.objects.size(), 3u);
    core::SceneChangeOutcome moved = core::changeObjectsInSceneFile(
        map.path, {placed.objects[0].line, placed.objects[2].line},
        {.by = std::array<std::string, 3>{"1", "0", "-2.5"}}, {.digest = true});
    step(moved);
    step(core::undoSceneChange({map.path, "sn01", core::ChangeKind::move, "", *moved.written, moved.writtenSize,
                                std::move(moved.change)},
                               {}));

    const core::SceneHistory history = map.read();
    const std::vector<VersionKind> want = {VersionKind::found, VersionKind::add,    VersionKind::add,
                                           VersionKind::batch, VersionKind::edit,   VersionKind::remove,
                                           VersionKind::restore, VersionKind::found, VersionKind::add,
                                           VersionKind::undo, VersionKind::move, VersionKind::undo};
    ASSERT_EQ(map.kinds(), want);
    for (size_t k = 0; k < kept.size(); ++k) {
        EXPECT_EQ(history.versions[k].digest, textfile::digestOf(kept[k])) << k;
        EXPECT_EQ(history.versions[k].size, kept[k].size()) << k;
        EXPECT_EQ(history.versions[k].count, core::readObjectCount(kept[k])) << k;
        if (k) {
            EXPECT_GT(history.versions[k].id, history.versions[k - 1].id);
        }
    }
    EXPECT_EQ(history.versions[1].objects, "o1");
    EXPECT_EQ(history.versions[9].to, history.versions[7].id);  // the undo went back to the save
    // Found versions are kept whole, written ones as small differences.
    EXPECT_TRUE(history.versions[0].whole && history.versions[7].whole);
    for (const size_t k : {1, 2, 3, 4, 5, 8, 10, 11})
        EXPECT_LT(fs::file_size(map.history / (std::string(6 - std::to_string(history.versions[k].id).size(), '0') +
                                              std::to_string(history.versions[k].id) + ".diff")),
                  1000u)
            << k;

    for (size_t k = 0; k < kept.size(); ++k) {
        SCOPED_TRACE(k);
        const core::SceneChangeOutcome reverted = core::revertSceneToVersion(map.path, history.versions[k].id, {});
        ASSERT_EQ(reverted.refusal, core::ChangeRefusal::none);
        EXPECT_EQ(readRaw(map.file), kept[k]);
    }
    // Each revert is a version of its own; none of them found anything.
    const std::vector<VersionKind> after = map.kinds();
    EXPECT_EQ(std::count(after.begin(), after.end(), VersionKind::found), 2);
    EXPECT_EQ(map.read().versions.back().kind, VersionKind::revert);
}

TEST(SceneHistory, ATornLastRecordIsIgnoredAndHidesNothing) {
    Map map;
    writeRaw(map.file, "SceneName t\r\nDummeyObjects 0");
    ASSERT_EQ(core::addEntriesToSceneFile(map.path, {numberedEntry(1)}, {}).refusal, core::ChangeRefusal::none);
    const fs::path journal = map.history / "versions.txt";
    const std::string whole = readRaw(journal);
    const size_t versions = map.read().versions.size();
    // Cut inside the last record, and a record whose bytes were changed.
    for (const std::string& torn : {whole.substr(0, whole.size() - 7), whole + "v\t9\t2026-12-13T14:03:05+08:00\tadd"}) {
        writeRaw(journal, torn);
        EXPECT_LE(map.read().versions.size(), versions);
        EXPECT_GE(map.read().versions.size(), versions - 1);
    }
    writeRaw(journal, whole + "v\t9\tbroken\r\n");
    EXPECT_EQ(map.read().versions.size(), versions);
    writeRaw(journal, whole + "v\t9\t2026");  // torn while being appended
    ASSERT_EQ(core::addEntriesToSceneFile(map.path, {numberedEntry(2)}, {}).refusal, core::ChangeRefusal::none);
    const core::SceneHistory after = map.read();
    ASSERT_EQ(after.versions.size(), versions + 1);
    EXPECT_EQ(after.versions.back().digest, textfile::digestOf(readRaw(map.file)));
    const std::string file = readRaw(map.file);
    for (const bool ok : core::versionsRebuildable(map.path, after, {file, textfile::digestOf(file)})) EXPECT_TRUE(ok);
}

TEST(SceneHistory, WhereLinksFailFoundVersionsAreCopies) {
    for (const bool linksFail : {false, true}) {
        SCOPED_TRACE(linksFail ? "links fail" : "links work");
        Map map;
        const std::string original = "SceneName t\r\nDummeyObjects 0";
        writeRaw(map.file, original);
        if (linksFail) textfile::setReplaceStepHook(failLinks, nullptr);
        const core::SceneChangeOutcome added = core::addEntriesToSceneFile(map.path, {numberedEntry(1)}, {});
        textfile::setReplaceStepHook(nullptr, nullptr);
        ASSERT_EQ(added.refusal, core::ChangeRefusal::none);
        const fs::path found = map.history / "000001.des";
        EXPECT_EQ(readRaw(found), original);
        // A link is the old file itself, which is now the backup as well.
        const std::optional<textfile::FileStamp> kept = textfile::stampOfFile(map.path + ".history\\000001.des"),
                                                 backup = textfile::stampOfFile(map.path + ".bak");
        ASSERT_TRUE(kept && backup);
        EXPECT_EQ(kept->id == backup->id && kept->volume == backup->volume, !linksFail);
        EXPECT_TRUE(noTemporaryLeft(map.history));
    }
}

// A history file changed or gone: that version (and those built on it) are
// lost, shown so, and never written back.
TEST(SceneHistory, AVersionThatCannotBeRebuiltIsLostAndNeverWritten) {
    Map map;
    writeRaw(map.file, "SceneName t\r\nDummeyObjects 0");
    for (int n = 1; n <= 3; ++n)
        ASSERT_EQ(core::addEntriesToSceneFile(map.path, {numberedEntry(n)}, {}).refusal, core::ChangeRefusal::none);
    // Another program's save: the versions before it can only be built forward.
    std::string saved = readRaw(map.file);
    saved.replace(10, 1, "u");
    writeRaw(map.file, saved);
    std::string diff = readRaw(map.history / "000003.diff");
    diff[diff.find("o2")] = 'X';
    writeRaw(map.history / "000003.diff", diff);
    const core::SceneHistory history = map.read();
    const std::vector<bool> rebuilt = core::versionsRebuildable(map.path, history, {saved, textfile::digestOf(saved)});
    EXPECT_EQ(rebuilt, (std::vector<bool>{true, true, false, false}));
    for (const uint64_t id : {3, 4}) {
        const core::SceneChangeOutcome refused = core::revertSceneToVersion(map.path, id, {});
        EXPECT_EQ(refused.refusal, core::ChangeRefusal::versionLost);
        EXPECT_EQ(readRaw(map.file), saved);
    }
    EXPECT_EQ(core::revertSceneToVersion(map.path, 99, {}).refusal, core::ChangeRefusal::noSuchVersion);
    EXPECT_EQ(core::revertSceneToVersion(map.path, 2, {}).refusal, core::ChangeRefusal::none);
}

TEST(SceneHistory, OldVersionsArePrunedButNeverTheNewest20) {
    ClockScope clock;
    Map map;
    writeRaw(map.file, "SceneName t\r\nDummeyObjects 0");
    fixedNow = {2026, 1, 2, 9, 0, 0, 480};  // long ago
    for (int n = 1; n <= 45; ++n)
        ASSERT_EQ(core::addEntriesToSceneFile(map.path, {numberedEntry(n)}, {}).refusal, core::ChangeRefusal::none);
    const std::string version30 = [&] {
        const core::SceneHistory h = map.read();
        const std::string file = readRaw(map.file);
        return *core::rebuiltVersion(map.path, h, 30, {file, textfile::digestOf(file)});
    }();
    ASSERT_EQ(map.read().versions.size(), 46u);  // nothing is old yet
    fixedNow = {2026, 12, 13, 14, 3, 5, 480};
    ASSERT_EQ(core::addEntriesToSceneFile(map.path, {numberedEntry(46)}, {}).refusal, core::ChangeRefusal::none);
    const core::SceneHistory pruned = map.read();
    ASSERT_EQ(pruned.versions.size(), core::kVersionsAlwaysKept);
    EXPECT_EQ(pruned.versions.front().id, 28u);
    EXPECT_TRUE(pruned.versions.front().whole);  // the oldest kept no longer needs the ones before it
    EXPECT_FALSE(fs::exists(map.history / "000001.des"));
    EXPECT_FALSE(fs::exists(map.history / "000027.diff"));
    const std::string file = readRaw(map.file);
    for (const bool ok : core::versionsRebuildable(map.path, pruned, {file, textfile::digestOf(file)})) EXPECT_TRUE(ok);
    EXPECT_EQ(core::rebuiltVersion(map.path, pruned, 30, {"", std::nullopt}), version30);

    // A longer limit keeps them.
    ASSERT_TRUE(core::storeKeepDays(map.path, 400));
    ASSERT_EQ(core::addEntriesToSceneFile(map.path, {numberedEntry(47)}, {}).refusal, core::ChangeRefusal::none);
    EXPECT_EQ(map.read().keepDays, 400u);
    EXPECT_EQ(map.read().versions.size(), core::kVersionsAlwaysKept + 1);
}

// After a restart: the newest change is offered while the file holds it, and
// each undo goes one change further back.
TEST(SceneHistory, UndoAfterARestartGoesBackOneChangeAtATime) {
    Map map;
    writeRaw(map.file, "SceneName t\r\nDummeyObjects 0");
    std::vector<std::string> kept{readRaw(map.file)};
    for (int n = 1; n <= 3; ++n) {
        ASSERT_EQ(core::addEntriesToSceneFile(map.path, {numberedEntry(n)}, {}).refusal, core::ChangeRefusal::none);
        kept.push_back(readRaw(map.file));
    }
    for (int back = 3; back >= 1; --back) {
        SCOPED_TRACE(back);
        const core::SceneHistory history = map.read();
        const std::optional<core::HistoryUndo> offer =
            core::historyUndoOffer(history, textfile::digestOf(readRaw(map.file)));
        ASSERT_TRUE(offer.has_value());
        EXPECT_EQ(offer->change.objects, "o" + std::to_string(back));
        const core::SceneChangeOutcome undone = core::revertSceneToVersion(
            map.path, offer->backTo,
            {.onlyIfDigest = offer->change.digest,
             .note = core::VersionNote{VersionKind::undo, core::versionWhat(offer->change), offer->backTo}});
        ASSERT_EQ(undone.refusal, core::ChangeRefusal::none);
        EXPECT_EQ(readRaw(map.file), kept[back - 1]);
    }
    // Back at the file as found: nothing before it.
    EXPECT_FALSE(core::historyUndoOffer(map.read(), textfile::digestOf(readRaw(map.file))).has_value());
    // Not offered once another program has changed the file.
    ASSERT_EQ(core::addEntriesToSceneFile(map.path, {numberedEntry(9)}, {}).refusal, core::ChangeRefusal::none);
    writeRaw(map.file, readRaw(map.file) + "\r\n");
    EXPECT_FALSE(core::historyUndoOffer(map.read(), textfile::digestOf(readRaw(map.file))).has_value());
}

TEST(SceneHistory, WhenAVersionWasMade) {
    const textfile::LocalTime now{2026, 12, 13, 9, 0, 0, 480};
    const struct {
        const char* time;
        std::string want;
    } cases[] = {
        {"2026-12-13T08:59:59+08:00", "\xBD\xF1\xCC\xEC 08:59"},      // 今天
        {"2026-12-12T14:03:00+08:00", "\xD7\xF2\xCC\xEC 14:03"},      // 昨天
        {"2026-12-03T14:03:00+08:00", "12\xD4\xC2" "3\xC8\xD5 14:03"},  // 12月3日
        {"2025-12-31T23:59:00+08:00", "2025-12-31 23:59"},
        {"garbled", "garbled"},
    };
    for (const auto& c : cases) EXPECT_EQ(core::versionWhen(c.time, now), c.want) << c.time;
    EXPECT_EQ(core::journalTime({2026, 1, 2, 3, 4, 5, -330}), "2026-01-02T03:04:05-05:30");
}

// A journal that is there but cannot be read is no empty history: the change
// is refused and nothing of the history is written over; once it reads
// again, numbering goes on after every file in the folder.
TEST(SceneHistory, AJournalThatCannotBeReadRefusesTheChange) {
    Map map;
    writeRaw(map.file, "SceneName t\r\nDummeyObjects 0");
    for (int n = 1; n <= 3; ++n)
        ASSERT_EQ(core::addEntriesToSceneFile(map.path, {numberedEntry(n)}, {}).refusal, core::ChangeRefusal::none);
    const std::string before = readRaw(map.file), found = readRaw(map.history / "000001.des"),
                      second = readRaw(map.history / "000002.diff");
    const fs::path journal = map.history / "versions.txt", aside = map.history / "aside";
    fs::rename(journal, aside);
    fs::create_directory(journal);  // there, and no file to read
    const core::SceneChangeOutcome refused = core::addEntriesToSceneFile(map.path, {numberedEntry(4)}, {});
    EXPECT_EQ(refused.refusal, core::ChangeRefusal::historyFailed);
    EXPECT_EQ(readRaw(map.file), before);
    EXPECT_EQ(readRaw(map.history / "000001.des"), found);
    EXPECT_EQ(readRaw(map.history / "000002.diff"), second);
    fs::remove(journal);
    fs::rename(aside, journal);
    ASSERT_EQ(core::addEntriesToSceneFile(map.path, {numberedEntry(4)}, {}).refusal, core::ChangeRefusal::none);
    const core::SceneHistory history = map.read();
    ASSERT_EQ(history.versions.size(), 5u);
    EXPECT_EQ(history.versions.back().id, 5u);
    const std::string file = readRaw(map.file);
    for (const bool ok : core::versionsRebuildable(map.path, history, {file, textfile::digestOf(file)})) EXPECT_TRUE(ok);

    // A file no record names keeps its number from being used again.
    writeRaw(map.history / "000009.diff", "left behind");
    ASSERT_EQ(core::addEntriesToSceneFile(map.path, {numberedEntry(5)}, {}).refusal, core::ChangeRefusal::none);
    EXPECT_EQ(map.read().versions.back().id, 10u);
    expectOnlyNamedFiles(map.file, map.path);  // and it is gone after the change
}

// A write that fails after the file as found was kept as a second name of
// it: another program's save in place must not change the kept version.
TEST(SceneHistory, AFailedWriteLeavesNoSecondNameOfTheFile) {
    Map map;
    writeRaw(map.file, "SceneName t\r\nDummeyObjects 0");
    ASSERT_EQ(core::addEntriesToSceneFile(map.path, {numberedEntry(1)}, {}).refusal, core::ChangeRefusal::none);
    std::string saved = readRaw(map.file);
    saved.replace(10, 1, "u");
    writeRaw(map.file, saved);  // another program's save: found by the next change
    int renames = 0;
    textfile::setReplaceStepHook(failFirstRenameOver, &renames);
    const core::SceneChangeOutcome failed = core::addEntriesToSceneFile(map.path, {numberedEntry(2)}, {});
    textfile::setReplaceStepHook(nullptr, nullptr);
    ASSERT_EQ(failed.refusal, core::ChangeRefusal::writeFailed);
    std::string savedAgain = saved;
    savedAgain.replace(10, 1, "v");
    writeRaw(map.file, savedAgain);  // in place again
    ASSERT_EQ(core::addEntriesToSceneFile(map.path, {numberedEntry(3)}, {}).refusal, core::ChangeRefusal::none);
    const core::SceneHistory history = map.read();
    const std::string file = readRaw(map.file);
    const std::vector<bool> rebuilt = core::versionsRebuildable(map.path, history, {file, textfile::digestOf(file)});
    for (size_t k = 0; k < rebuilt.size(); ++k) EXPECT_TRUE(rebuilt[k]) << "version " << history.versions[k].id;
    for (const std::string& text : {saved, savedAgain})
        EXPECT_TRUE(std::any_of(history.versions.begin(), history.versions.end(),
                                [&](const SceneVersion& v) { return v.digest == textfile::digestOf(text); }));
    expectOnlyNamedFiles(map.file, map.path);
}

// A file holding a terminator byte is kept whole by its bytes before a
// revert writes over it, so its bytes are never lost.
TEST(SceneHistory, AFileCutByATerminatorIsKeptWholeBeforeItIsWrittenOver) {
    Map map;
    writeRaw(map.file, "SceneName t\r\nDummeyObjects 0");
    ASSERT_EQ(core::addEntriesToSceneFile(map.path, {numberedEntry(1)}, {}).refusal, core::ChangeRefusal::none);
    const std::string precious = readRaw(map.file) + std::string("\x1A") + "\r\nObject precious";
    writeRaw(map.file, precious);
    ASSERT_EQ(core::revertSceneToVersion(map.path, 1, {}).refusal, core::ChangeRefusal::none);
    ASSERT_EQ(core::addEntriesToSceneFile(map.path, {numberedEntry(2)}, {}).refusal, core::ChangeRefusal::none);
    const core::SceneHistory history = map.read();
    const auto kept = std::find_if(history.versions.begin(), history.versions.end(),
                                   [&](const SceneVersion& v) { return v.digest == textfile::digestOf(precious); });
    ASSERT_NE(kept, history.versions.end());
    EXPECT_EQ(kept->kind, VersionKind::found);
    const std::string file = readRaw(map.file);
    EXPECT_EQ(core::rebuiltVersion(map.path, history, kept->id, {file, textfile::digestOf(file)}), precious);
    for (const bool ok : core::versionsRebuildable(map.path, history, {file, textfile::digestOf(file)})) EXPECT_TRUE(ok);
    // And written back exactly.
    ASSERT_EQ(core::revertSceneToVersion(map.path, kept->id, {}).refusal, core::ChangeRefusal::none);
    EXPECT_EQ(readRaw(map.file), precious);
}

// One version stamped by a wrong clock, in the future or long past, neither
// stops pruning nor makes newer versions old.
TEST(SceneHistory, AWrongStampNeitherStopsPruningNorDropsNewerVersions) {
    ClockScope clock;
    const struct Case {
        const char* name;
        textfile::LocalTime wrong;
        textfile::LocalTime others;
        size_t left;
    } cases[] = {
        {"stamped in 2036 among old ones", {2036, 5, 1, 9, 0, 0, 480}, {2026, 1, 2, 9, 0, 0, 480}, core::kVersionsAlwaysKept},
        {"stamped in 1990 among recent ones", {1990, 5, 1, 9, 0, 0, 480}, {2026, 12, 1, 9, 0, 0, 480}, 47},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Map map;
        writeRaw(map.file, "SceneName t\r\nDummeyObjects 0");
        for (int n = 1; n <= 45; ++n) {
            fixedNow = n == 10 ? c.wrong : c.others;
            ASSERT_EQ(core::addEntriesToSceneFile(map.path, {numberedEntry(n)}, {}).refusal, core::ChangeRefusal::none);
        }
        fixedNow = {2026, 12, 13, 14, 3, 5, 480};
        ASSERT_EQ(core::addEntriesToSceneFile(map.path, {numberedEntry(46)}, {}).refusal, core::ChangeRefusal::none);
        const core::SceneHistory history = map.read();
        EXPECT_EQ(history.versions.size(), c.left);
        const std::string file = readRaw(map.file);
        for (const bool ok : core::versionsRebuildable(map.path, history, {file, textfile::digestOf(file)})) EXPECT_TRUE(ok);
        expectOnlyNamedFiles(map.file, map.path);
    }
}
