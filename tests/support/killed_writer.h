// The step-kill check shared by both platforms: a writer adding to a scene is
// stopped before each step of the replace in turn, and what it leaves must be
// the old or the new scene, with the backup put right by the next change of
// any kind.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "core/changes/scene_change.h"
#include "core/history/journal.h"
#include "core/history/rebuilding.h"
#include "core/scene/scene_objects.h"
#include "support/history_files.h"
#include "support/replace_stops.h"
#include "support/temp_folder.h"
#include "textfile/files.h"

namespace testsupport {

// The map's history is whole: each version it lists is rebuilt exactly, each
// text given is one of them, and only versions another program made are
// taken as found.
inline void expectHistoryWhole(const textfile::Text& path, const std::string& file,
                               const std::vector<std::string>& texts, size_t found) {
    const textfile::Digest digest = textfile::digestOf(file);
    const core::SceneHistory history = core::readSceneHistory(path, digest);
    ASSERT_FALSE(history.versions.empty());
    const std::vector<bool> rebuilt = core::versionsRebuildable(path, history, {file, digest});
    for (size_t k = 0; k < rebuilt.size(); ++k) EXPECT_TRUE(rebuilt[k]) << "version " << history.versions[k].id;
    for (const std::string& text : texts)
        EXPECT_TRUE(std::any_of(history.versions.begin(), history.versions.end(),
                                [&](const core::SceneVersion& v) { return v.digest == textfile::digestOf(text); }))
            << "a version is missing:\n" << text;
    EXPECT_EQ(std::count_if(history.versions.begin(), history.versions.end(),
                            [](const core::SceneVersion& v) { return v.kind == core::VersionKind::found; }),
              static_cast<std::ptrdiff_t>(found));
}

// The change that follows a stopped writer.
enum class NextChange { add, batch, undo, restore, remove };
inline constexpr NextChange kNextChanges[] = {NextChange::add, NextChange::batch, NextChange::undo,
                                              NextChange::restore, NextChange::remove};
inline const char* nextChangeName(NextChange c) {
    switch (c) {
    case NextChange::add: return "then add";
    case NextChange::batch: return "then batch";
    case NextChange::undo: return "then undo";
    case NextChange::restore: return "then restore";
    case NextChange::remove: return "then remove";
    }
    return "";
}

// For each case and each kind of change after it: a scene with two versions
// behind it (so the backup is one version old), then `stopWriter(scene path,
// case, n)` must run an add of numberedEntry(n) that is stopped before the
// case's step. What it leaves must be the old or the new scene, and the
// change after it must work from the versions as they are: a restore gives
// back the version before the current one, never an older one. The history
// must then hold every version the file held, each rebuilt exactly.
inline void checkEveryStoppedStep(const std::function<void(const textfile::Text&, const StopCase&, int)>& stopWriter) {
    int n = 0;
    for (const StopCase& c : kStopCases) {
        for (const NextChange next : kNextChanges) {
            SCOPED_TRACE(std::string(c.name) + ", " + nextChangeName(next));
            TempFolder dir;
            const fs::path file = dir.path() / "sn01.des", backup = dir.path() / "sn01.des.bak";
            const textfile::Text path = dir.gbk() + "\\sn01.des";
            writeRaw(file, "SceneName t\r\nDummeyObjects 0");
            ASSERT_EQ(core::addEntriesToSceneFile(path, {numberedEntry(++n)}, {}).refusal, core::ChangeRefusal::none);
            const std::string v1 = readRaw(file);
            core::SceneChangeOutcome second = core::addEntriesToSceneFile(path, {numberedEntry(++n)}, {.digest = true});
            ASSERT_EQ(second.refusal, core::ChangeRefusal::none);
            const core::ChangeRecord secondAdd{path, "sn01", core::ChangeKind::add, "", *second.written,
                                               second.writtenSize, std::move(second.change)};
            const std::string v2 = readRaw(file);
            ASSERT_EQ(readRaw(backup), v1);
            // Another program's save, in place: the history must keep it whole.
            const auto savedElsewhere = [](std::string text) { return text.replace(10, 1, "u"); };  // "SceneName u"
            const std::string v2now = c.outside ? savedElsewhere(v2) : v2;
            if (c.outside) writeRaw(file, v2now);

            stopWriter(path, c, ++n);
            const std::string now = readRaw(file);
            const bool landed = now != v2now;
            if (landed) {
                ASSERT_EQ(now, core::withEntryAdded(v2now, 2, numberedEntry(n)));
            }
            const std::string beforeNow = landed ? v2now : v1;

            if (next == NextChange::add) {
                // A write that fails at its last step must still leave the
                // backup one version behind the scene: a whole earlier version
                // left by the stopped writer has become the backup, not been
                // thrown away.
                textfile::setReplaceStepHook(failRenameOver, nullptr);
                const core::SceneChangeOutcome failed = core::addEntriesToSceneFile(path, {numberedEntry(++n)}, {});
                textfile::setReplaceStepHook(nullptr, nullptr);
                ASSERT_EQ(failed.refusal, core::ChangeRefusal::writeFailed);
                ASSERT_EQ(readRaw(file), now);
                ASSERT_EQ(readRaw(backup), beforeNow);
            }

            core::SceneChangeOutcome done;
            std::string want;
            switch (next) {
            case NextChange::add:
                done = core::addEntriesToSceneFile(path, {numberedEntry(++n)}, {});
                want = core::withEntryAdded(now, landed ? 3 : 2, numberedEntry(n));
                break;
            case NextChange::batch:
                done = core::addEntriesToSceneFile(path, {numberedEntry(n + 1), numberedEntry(n + 2)}, {});
                want = *core::withEntriesAdded(now, {numberedEntry(n + 1), numberedEntry(n + 2)});
                n += 2;
                break;
            case NextChange::undo:
                done = core::undoSceneChange(secondAdd, {});
                if (landed || c.outside) {
                    // The file holds more than that add wrote: refused, nothing lost.
                    EXPECT_EQ(done.refusal, core::ChangeRefusal::notAsWritten);
                    EXPECT_EQ(readRaw(file), now);
                    EXPECT_EQ(readRaw(backup), beforeNow);
                    continue;
                }
                want = v1;
                break;
            case NextChange::restore:
                done = core::restoreSceneFromBackup(path, {});
                want = beforeNow;
                break;
            case NextChange::remove: {
                const core::SceneObjects read = core::readSceneObjects(now);
                ASSERT_FALSE(read.objects.empty());
                done = core::removeObjectsFromSceneFile(path, {read.objects.back().line}, {});
                want = landed || !c.outside ? beforeNow : savedElsewhere(v1);
                break;
            }
            }
            ASSERT_EQ(done.refusal, core::ChangeRefusal::none);
            EXPECT_TRUE(done.backedUp);
            EXPECT_EQ(readRaw(file), want);
            EXPECT_EQ(readRaw(backup), now);
            EXPECT_TRUE(noTemporaryLeft(dir.path()));
            expectHistoryWhole(path, want, {"SceneName t\r\nDummeyObjects 0", v1, v2, v2now, now, want},
                               c.outside ? 2 : 1);
            EXPECT_TRUE(noTemporaryLeft(dir.path() / "sn01.des.history"));
            expectOnlyNamedFiles(file, path);
        }
    }
}

}  // namespace testsupport
