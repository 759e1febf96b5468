// The step-kill check shared by both platforms: a writer adding to a scene is
// stopped before each step of the replace in turn, and what it leaves must be
// the old or the new scene, with the backup put right by the next write.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/scene_change.h"
#include "support/replace_stops.h"
#include "support/temp_folder.h"
#include "textfile/files.h"

namespace testsupport {

// For each case: a scene with two versions behind it (so the backup is one
// version old), then `stopWriter(scene path, case, n)` must run an add of
// numberedEntry(n) that is stopped before the case's step.
inline void checkEveryStoppedStep(const std::function<void(const textfile::Text&, const StopCase&, int)>& stopWriter) {
    int n = 0;
    for (const StopCase& c : kStopCases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const fs::path file = dir.path() / "sn01.des", backup = dir.path() / "sn01.des.bak";
        const textfile::Text path = dir.gbk() + "\\sn01.des";
        writeRaw(file, "SceneName t\r\nDummeyObjects 0");
        ASSERT_EQ(core::addEntriesToSceneFile(path, {numberedEntry(++n)}, {}).refusal, core::ChangeRefusal::none);
        const std::string v1 = readRaw(file);
        ASSERT_EQ(core::addEntriesToSceneFile(path, {numberedEntry(++n)}, {}).refusal, core::ChangeRefusal::none);
        const std::string v2 = readRaw(file);
        ASSERT_EQ(readRaw(backup), v1);

        stopWriter(path, c, ++n);
        const std::string now = readRaw(file);
        const bool landed = now != v2;
        if (landed) {
            ASSERT_EQ(now, core::withEntryAdded(v2, 2, numberedEntry(n)));
        }

        // A write that fails at its last step must still leave the backup one
        // version behind the scene: a whole earlier version left by the
        // stopped writer has become the backup, not been thrown away.
        textfile::setReplaceStepHook(failRenameOver, nullptr);
        const core::SceneChangeOutcome failed = core::addEntriesToSceneFile(path, {numberedEntry(++n)}, {});
        textfile::setReplaceStepHook(nullptr, nullptr);
        ASSERT_EQ(failed.refusal, core::ChangeRefusal::writeFailed);
        ASSERT_EQ(readRaw(file), now);
        ASSERT_EQ(readRaw(backup), landed ? v2 : v1);

        const core::SceneChangeOutcome next = core::addEntriesToSceneFile(path, {numberedEntry(++n)}, {});
        ASSERT_EQ(next.refusal, core::ChangeRefusal::none);
        EXPECT_TRUE(next.backedUp);
        EXPECT_EQ(readRaw(backup), now);
        EXPECT_TRUE(noTemporaryLeft(dir.path()));
    }
}

}  // namespace testsupport
