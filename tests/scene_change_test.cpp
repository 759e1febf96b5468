// The scene-file change over real files: one writer at a time, and another
// program's write between the read and the rename noticed.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/messages.h"
#include "core/scene_change.h"
#include "support/replace_stops.h"
#include "support/temp_folder.h"

using namespace testsupport;
using textfile::Text;

namespace {

const std::string kScene = "SceneName t\r\nDummeyObjects 0";

struct OtherProgram {
    fs::path file;
    std::string content;
    bool replace;  // a new file renamed over it, as editors save; else written in place
};

bool otherProgramWritesBeforeRename(textfile::FileStep step, void* context) {
    if (step != textfile::FileStep::checkUnchanged) return true;
    const auto* other = static_cast<const OtherProgram*>(context);
    if (other->replace) {
        writeRaw(fs::path(other->file) += ".editor", other->content);
        fs::rename(fs::path(other->file) += ".editor", other->file);
    } else {
        writeRaw(other->file, other->content);
    }
    return true;
}

TEST(SceneFileChange, AnotherProgramWritingBeforeTheRenameStopsTheAdd) {
    for (const bool replace : {true, false}) {
        SCOPED_TRACE(replace ? "file replaced" : "written in place");
        TempFolder dir;
        const fs::path file = dir.path() / "sn01.des";
        writeRaw(file, kScene);
        // A longer text, so even a write within the same clock tick shows in the size.
        OtherProgram other{file, kScene + "\r\nObject by hand\r\n{\r\n}", replace};
        textfile::setReplaceStepHook(otherProgramWritesBeforeRename, &other);
        const core::SceneChangeOutcome added =
            core::addEntriesToSceneFile(dir.gbk() + "\\sn01.des", {numberedEntry(1)}, {});
        textfile::setReplaceStepHook(nullptr, nullptr);
        EXPECT_EQ(added.refusal, core::ChangeRefusal::changedMeanwhile);
        EXPECT_EQ(core::refusalMessage(added.refusal), core::kChangedMeanwhileMessage);
        EXPECT_EQ(readRaw(file), other.content);
        EXPECT_FALSE(fs::exists(dir.path() / "sn01.des.bak"));
        EXPECT_TRUE(noTemporaryLeft(dir.path()));
    }
}

// The lock is held on a thread of its own: a Windows mutex lets the thread
// that holds it take it again, as another writer could not.
TEST(SceneFileChange, ASecondWriterWaitsForTheFirstOrGivesUp) {
    TempFolder dir;
    writeRaw(dir.path() / "sn01.des", kScene);
    const Text path = dir.gbk() + "\\sn01.des";
    std::atomic<int> stage{0};  // 1: held; 2: let go
    std::thread holder([&] {
        textfile::WriterLock held;
        if (textfile::lockForWriting(path, held).failed()) return;
        stage = 1;
        while (stage != 2) std::this_thread::yield();
    });
    while (stage == 0) std::this_thread::yield();

    // Kept past the wait: refused, nothing written.
    const core::SceneChangeOutcome refused =
        core::addEntriesToSceneFile(path, {numberedEntry(1)}, {.lockWaitMilliseconds = 50});
    EXPECT_EQ(refused.refusal, core::ChangeRefusal::busy);
    EXPECT_EQ(readRaw(dir.path() / "sn01.des"), kScene);

    // Let go while another add waits: that add goes through after it.
    core::SceneChangeOutcome waited;
    std::thread writer([&] { waited = core::addEntriesToSceneFile(path, {numberedEntry(2)}, {}); });
    stage = 2;
    writer.join();
    holder.join();
    EXPECT_EQ(waited.refusal, core::ChangeRefusal::none);
    EXPECT_EQ(readRaw(dir.path() / "sn01.des"), core::withEntryAdded(kScene, 0, numberedEntry(2)));
}

}  // namespace
