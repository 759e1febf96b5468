// The scene-file change over real files: one writer at a time, and another
// program's write between the read and the rename noticed.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "core/changes/refusal_text.h"
#include "core/changes/scene_change.h"
#include "core/scene/scene_objects.h"
#include "core/texts/messages.h"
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

bool refuseTakingTheLock(textfile::FileStep step, void*) { return step != textfile::FileStep::takeLock; }

// A lock the system will not give (not a wait that ran out) refuses every
// kind of change with its cause; nothing is written unlocked.
TEST(SceneFileChange, ALockThatCannotBeHadRefusesEveryChange) {
    TempFolder dir;
    const fs::path file = dir.path() / "sn01.des";
    const Text path = dir.gbk() + "\\sn01.des";
    writeRaw(file, kScene);
    core::SceneChangeOutcome added = core::addEntriesToSceneFile(path, {numberedEntry(1)}, {.digest = true});
    ASSERT_EQ(added.refusal, core::ChangeRefusal::none);
    const core::ChangeRecord record{path, "sn01", core::ChangeKind::add, "", *added.written, added.writtenSize,
                                    std::move(added.change)};
    const std::string now = readRaw(file);
    const struct {
        const char* name;
        std::function<core::SceneChangeOutcome()> change;
    } changes[] = {
        {"add", [&] { return core::addEntriesToSceneFile(path, {numberedEntry(2)}, {}); }},
        {"remove", [&] { return core::removeObjectsFromSceneFile(path, {3}, {}); }},
        {"restore", [&] { return core::restoreSceneFromBackup(path, {}); }},
        {"undo", [&] { return core::undoSceneChange(record, {}); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        textfile::setReplaceStepHook(refuseTakingTheLock, nullptr);
        const core::SceneChangeOutcome refused = c.change();
        textfile::setReplaceStepHook(nullptr, nullptr);
        EXPECT_EQ(refused.refusal, core::ChangeRefusal::lockFailed);
        EXPECT_EQ(refused.error.step, textfile::FileStep::takeLock);
        EXPECT_EQ(readRaw(file), now);
        EXPECT_EQ(readRaw(dir.path() / "sn01.des.bak"), kScene);
        // Said with the system's words for the cause.
        const Text message = core::refusalText(core::refusalMessage(refused.refusal), path, refused.error);
        EXPECT_EQ(message.find(core::kLockFailedMessage), 0u);
        EXPECT_NE(message.find(textfile::systemErrorText(refused.error.code)), std::string::npos);
    }
}

bool refuseComparing(textfile::FileStep step, void*) { return step != textfile::FileStep::compareBackup; }

// A backup temporary left by a writer that died, which cannot be compared
// with the scene, is neither promoted over the backup nor thrown away.
TEST(SceneFileChange, ALeftBackupThatCannotBeComparedStaysAsItIs) {
    TempFolder dir;
    const fs::path file = dir.path() / "sn01.des", backup = dir.path() / "sn01.des.bak",
                   left = dir.path() / "sn01.des.bak.adder-tmp";
    const Text path = dir.gbk() + "\\sn01.des";
    const std::string v0 = kScene, v1 = core::withEntryAdded(v0, 0, numberedEntry(1)),
                      v2 = core::withEntryAdded(v1, 1, numberedEntry(2));
    writeRaw(file, v2);
    writeRaw(backup, v0);
    writeRaw(left, v1);
    textfile::setReplaceStepHook(refuseComparing, nullptr);
    const core::SceneChangeOutcome added = core::addEntriesToSceneFile(path, {numberedEntry(3)}, {});
    textfile::setReplaceStepHook(nullptr, nullptr);
    EXPECT_EQ(added.refusal, core::ChangeRefusal::none);
    EXPECT_FALSE(added.backedUp);
    EXPECT_EQ(readRaw(backup), v0);
    EXPECT_EQ(readRaw(left), v1);
    EXPECT_EQ(readRaw(file), core::withEntryAdded(v2, 2, numberedEntry(3)));
}

// Changes by line through the file: only to the file the lines were read
// from, undoable byte for byte, and a row of copies that a remove takes back.
TEST(SceneFileChange, ChangesByLineOnlyToTheFileTheLinesCameFrom) {
    TempFolder dir;
    const fs::path file = dir.path() / "sn01.des";
    const Text path = dir.gbk() + "\\sn01.des";
    const std::string scene = core::withEntryAdded(core::withEntryAdded(kScene, 0, numberedEntry(1)), 1, numberedEntry(2));
    writeRaw(file, scene);
    const textfile::Digest seen = textfile::digestOf(scene);
    const core::SceneObjects read = core::readSceneObjects(scene);
    const uint32_t second = read.objects[1].line;

    core::ObjectChange moved;
    moved.by = {{"1", "0", "-0.5"}};
    core::SceneChangeOutcome changed =
        core::changeObjectsInSceneFile(path, {second}, moved, {.digest = true, .onlyIfDigest = seen});
    ASSERT_EQ(changed.refusal, core::ChangeRefusal::none);
    const std::string after = readRaw(file);
    EXPECT_EQ(after, core::withObjectsChanged(scene, {second}, moved).text);
    EXPECT_EQ(readRaw(dir.path() / "sn01.des.bak"), scene);

    // The lines were read from the file before that change: refused, nothing written.
    for (const bool remove : {false, true}) {
        const core::SceneChangeOutcome stale =
            remove ? core::removeObjectsFromSceneFile(path, {second}, {.onlyIfDigest = seen})
                   : core::changeObjectsInSceneFile(path, {second}, moved, {.onlyIfDigest = seen});
        EXPECT_EQ(stale.refusal, core::ChangeRefusal::notTheFileSeen);
        EXPECT_EQ(readRaw(file), after);
    }

    // The undo record gives back the bytes before.
    const core::ChangeRecord record{path, "sn01", core::ChangeKind::add, "", *changed.written, changed.writtenSize,
                                    std::move(changed.change)};
    ASSERT_EQ(core::undoSceneChange(record, {}).refusal, core::ChangeRefusal::none);
    EXPECT_EQ(readRaw(file), scene);

    // A row of three copies, the count raised by three; removing them gives the bytes back.
    core::ObjectChange step;
    step.by = {{"10", "0", "0"}};
    const core::SceneChangeOutcome copied = core::duplicateObjectsInSceneFile(path, {second}, 3, step, {});
    ASSERT_EQ(copied.refusal, core::ChangeRefusal::none);
    EXPECT_EQ(copied.count, 5);
    const std::string copiedText = readRaw(file);
    const core::SceneObjects withCopies = core::readSceneObjects(copiedText);
    ASSERT_EQ(withCopies.objects.size(), 5u);
    EXPECT_EQ(withCopies.objects[4].x, "31");
    std::vector<uint32_t> copies;
    for (size_t i = 2; i < 5; ++i) copies.push_back(withCopies.objects[i].line);
    ASSERT_EQ(core::removeObjectsFromSceneFile(path, copies, {}).refusal, core::ChangeRefusal::none);
    EXPECT_EQ(readRaw(file), scene);

    // Several objects copied at once: each one's copy in the order given.
    const uint32_t first = read.objects[0].line;
    ASSERT_EQ(core::duplicateObjectsInSceneFile(path, {second, first}, 1, step, {}).refusal, core::ChangeRefusal::none);
    const std::string bothText = readRaw(file);
    const core::SceneObjects both = core::readSceneObjects(bothText);
    ASSERT_EQ(both.objects.size(), 4u);
    EXPECT_EQ(both.objects[2].name, read.objects[1].name);
    EXPECT_EQ(both.objects[3].name, read.objects[0].name);
    ASSERT_EQ(core::removeObjectsFromSceneFile(path, {both.objects[2].line, both.objects[3].line}, {}).refusal,
              core::ChangeRefusal::none);
    EXPECT_EQ(readRaw(file), scene);

    // Copies numbered after their objects, skipping names the file has
    // (the second object's copy would be "<name>_1"; that name is taken).
    const std::string secondName(read.objects[1].name), firstName(read.objects[0].name);
    core::ObjectChange renamed;
    renamed.name = secondName + "_1";
    ASSERT_EQ(core::changeObjectsInSceneFile(path, {first}, renamed, {}).refusal, core::ChangeRefusal::none);
    ASSERT_EQ(core::duplicateObjectsInSceneFile(path, {second}, 2, step, {}, true).refusal, core::ChangeRefusal::none);
    const std::string numberedText = readRaw(file);
    const core::SceneObjects numbered = core::readSceneObjects(numberedText);
    ASSERT_EQ(numbered.objects.size(), 4u);
    EXPECT_EQ(numbered.objects[2].name, secondName + "_2");
    EXPECT_EQ(numbered.objects[3].name, secondName + "_3");
    EXPECT_EQ(numbered.objects[3].x, "21");
    writeRaw(file, scene);

    // An object that cannot take the change: refused with the reason and the line.
    core::ObjectChange turned;
    turned.turn = 15;
    const std::string noQuaternion = "DummeyObjects 1\r\nObject a\r\n{\r\n  Position: 1 2 3\r\n}";
    writeRaw(file, noQuaternion);
    const core::SceneChangeOutcome refused = core::changeObjectsInSceneFile(path, {2}, turned, {});
    EXPECT_EQ(refused.refusal, core::ChangeRefusal::objectRefused);
    EXPECT_EQ(refused.objectRefusal, core::ObjectChangeRefusal::noOrientation);
    EXPECT_EQ(refused.refusedLine, 2u);
    EXPECT_EQ(readRaw(file), noQuaternion);
}

}  // namespace
