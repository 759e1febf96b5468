// Faults the whole-file write must survive without losing the old content:
// a full disk, and the writing process killed at any moment.
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "support/killed_writer.h"
#include "support/temp_folder.h"
#include "textfile/files.h"

using namespace textfile;
using namespace testsupport;

namespace {

// A 64 KiB tmpfs mounted for the test.
class SmallDisk {
public:
    explicit SmallDisk(const fs::path& at) : at_(at) {
        fs::create_directory(at_);
        mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    // From now on nothing can be written there, not even by root.
    bool makeReadOnly() { return ::mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") == 0; }
    ~SmallDisk() {
        if (mounted_) ::umount(at_.c_str());
    }
    bool mounted() const { return mounted_; }

private:
    fs::path at_;
    bool mounted_ = false;
};

TEST(WriteWholeFileFaults, FullDiskKeepsTheOldContent) {
    TempFolder dir;
    SmallDisk disk(dir.path() / "disk");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root): full-disk case not run";
    const std::string old = "DummeyObjects 1\r\nObject a";
    writeRaw(dir.path() / "disk" / "f.des", old);
    const Text path = dir.gbk() + "\\disk\\f.des";

    const ReplaceResult full = writeWholeFileKeepingBackup(path, std::string(200 * 1024, 'x'), path + ".bak");
    EXPECT_FALSE(full.written);
    EXPECT_EQ(full.error.step, FileStep::writeTemporary);
    EXPECT_EQ(full.error.code, static_cast<uint32_t>(ENOSPC));
    EXPECT_EQ(readRaw(dir.path() / "disk" / "f.des"), old);
    EXPECT_TRUE(noTemporaryLeft(dir.path() / "disk"));

    // Space is back: the next write goes through.
    EXPECT_TRUE(writeWholeFile(path, Bytes(10, 'y')));
    EXPECT_EQ(readRaw(dir.path() / "disk" / "f.des"), std::string(10, 'y'));
}

TEST(WriteWholeFileFaults, AReadOnlyFolderSaysWhy) {
    TempFolder dir;
    SmallDisk disk(dir.path() / "disk");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    writeRaw(dir.path() / "disk" / "f.des", "old");
    ASSERT_TRUE(disk.makeReadOnly());
    const Text path = dir.gbk() + "\\disk\\f.des";
    const ReplaceResult r = writeWholeFileKeepingBackup(path, "new", path + ".bak");
    EXPECT_FALSE(r.written);
    EXPECT_EQ(r.error.code, static_cast<uint32_t>(EROFS));
    EXPECT_EQ(systemErrorText(r.error.code), strerror(EROFS));
    EXPECT_EQ(readRaw(dir.path() / "disk" / "f.des"), "old");
}

// A forked writer stopped before each step of the replace in turn.
TEST(WriteWholeFileFaults, WriterStoppedBeforeAnyStepLeavesOldOrNewAndTheRightBackup) {
    checkEveryStoppedStep([](const Text& path, const StopCase& c, int n) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            StopAt at{c.step, c.copy, [] { _exit(9); }, c.occurrence};
            setReplaceStepHook(stopAtStep, &at);
            core::addEntriesToSceneFile(path, {numberedEntry(n)}, {});
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 9) << "the writer never reached the step";
    });
}

// A child rewrites the file with A and B in turn, keeping a backup or not,
// and is killed at a random moment; the file must then hold A or B whole, the
// backup (once there) A or B whole too, and the next write must leave no
// temporary behind.
TEST(WriteWholeFileFaults, KilledWriterLeavesOldOrNewContent) {
    const std::string a(300 * 1024, 'a');
    const std::string b(200 * 1024 + 7, 'b');
    for (bool withBackup : {false, true}) {
        SCOPED_TRACE(withBackup ? "with backup" : "without backup");
        TempFolder dir;
        const fs::path file = dir.path() / "f.des", backupFile = dir.path() / "f.des.bak";
        const Text path = dir.gbk() + "\\f.des", backup = dir.gbk() + "\\f.des.bak";
        const auto write = [&](const std::string& content) {
            return withBackup ? writeWholeFileKeepingBackup(path, content, backup).written
                              : writeWholeFile(path, Bytes(content.begin(), content.end()));
        };
        std::mt19937 rng(4242);
        std::uniform_int_distribution<int> delayUs(0, 20000);
        int killedMidWrite = 0;
        for (int run = 0; run < 150; ++run) {
            writeRaw(file, a);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                for (int i = 0;; ++i) write((i % 2) ? a : b);
            }
            usleep(static_cast<useconds_t>(delayUs(rng)));
            kill(child, SIGKILL);
            int status = 0;
            waitpid(child, &status, 0);

            const std::string now = readRaw(file);
            ASSERT_TRUE(now == a || now == b) << "run " << run << ": " << now.size() << " bytes";
            if (fs::exists(backupFile)) {
                const std::string kept = readRaw(backupFile);
                ASSERT_TRUE(kept == a || kept == b) << "run " << run << ": backup " << kept.size() << " bytes";
            }
            if (!noTemporaryLeft(dir.path())) ++killedMidWrite;
            ASSERT_TRUE(write(a)) << "run " << run;
            ASSERT_TRUE(noTemporaryLeft(dir.path())) << "run " << run;
            if (withBackup) {
                ASSERT_EQ(readRaw(backupFile), now) << "run " << run;
            }
        }
        // Most kills land in the middle of a write; the test must have seen some.
        EXPECT_GT(killedMidWrite, 0);
    }
}

// A scene reached through a symbolic link is read and stamped through it:
// an add is not taken for another program's write.
TEST(SceneFileChange, ASceneThroughASymbolicLinkTakesAdds) {
    TempFolder dir;
    fs::create_directory(dir.path() / "real");
    fs::create_directory(dir.path() / "sn01");
    writeRaw(dir.path() / "real" / "sn01.des", "SceneName t\r\nDummeyObjects 0");
    fs::create_symlink(dir.path() / "real" / "sn01.des", dir.path() / "sn01" / "sn01.des");
    const Text path = dir.gbk() + "\\sn01\\sn01.des";
    const core::SceneChangeOutcome added = core::addEntriesToSceneFile(path, {numberedEntry(1)}, {});
    EXPECT_EQ(added.refusal, core::ChangeRefusal::none);
    EXPECT_EQ(readRaw(dir.path() / "sn01" / "sn01.des"),
              core::withEntryAdded("SceneName t\r\nDummeyObjects 0", 0, numberedEntry(1)));
}

}  // namespace
