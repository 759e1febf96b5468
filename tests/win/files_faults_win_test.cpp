// Faults the whole-file write must survive on Windows: a writer process killed
// at random moments, and a full disk.
#include <windows.h>

#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "support/killed_writer.h"
#include "support/temp_folder.h"
#include "textfile/files.h"
#include "textfile/wide_text.h"

using namespace testsupport;

namespace {

fs::path rewriterPath() {
    wchar_t self[MAX_PATH * 4] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
    return fs::path(self).parent_path() / "rewriter.exe";
}

// Starts a process. One that could not be started has done nothing, so it is
// started again: under Wine on a busy machine a start now and then fails.
bool startProcess(std::wstring& command, PROCESS_INFORMATION& pi) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    for (int attempt = 0; attempt < 5; ++attempt)
        if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
            return true;
    return false;
}

TEST(WriteWholeFileFaults, KilledWriterLeavesOldOrNewContent) {
    const std::string a(300 * 1024, 'a');
    const std::string b(200 * 1024 + 7, 'b');
    ASSERT_TRUE(fs::exists(rewriterPath()));
    for (bool withBackup : {false, true}) {
        SCOPED_TRACE(withBackup ? "with backup" : "without backup");
        TempFolder dir;
        const fs::path file = dir.path() / "f.des", backupFile = dir.path() / "f.des.bak";
        std::mt19937 rng(99);
        std::uniform_int_distribution<int> delayMs(20, 250);
        int killedMidWrite = 0;
        for (int run = 0; run < 30; ++run) {
            writeRaw(file, a);
            std::wstring command = L"\"" + rewriterPath().wstring() + L"\" \"" + file.wstring() + L"\"";
            if (withBackup) command += L" \"" + backupFile.wstring() + L"\"";
            PROCESS_INFORMATION pi{};
            ASSERT_TRUE(startProcess(command, pi));
            Sleep(static_cast<DWORD>(delayMs(rng)));
            TerminateProcess(pi.hProcess, 1);
            WaitForSingleObject(pi.hProcess, INFINITE);
            CloseHandle(pi.hThread);
            CloseHandle(pi.hProcess);

            const std::string now = readRaw(file);
            ASSERT_TRUE(now == a || now == b) << "run " << run << ": " << now.size() << " bytes";
            if (fs::exists(backupFile)) {
                const std::string kept = readRaw(backupFile);
                ASSERT_TRUE(kept == a || kept == b) << "run " << run << ": backup " << kept.size() << " bytes";
            }
            if (!noTemporaryLeft(dir.path())) ++killedMidWrite;
            // The next write removes a temporary the dead writer left.
            const textfile::Text path = dir.gbk() + "\\f.des";
            ASSERT_TRUE(withBackup ? textfile::writeWholeFileKeepingBackup(path, a, path + ".bak").backedUp
                                   : textfile::writeWholeFile(path, textfile::Bytes(a.begin(), a.end())));
            ASSERT_TRUE(noTemporaryLeft(dir.path())) << "run " << run;
            if (withBackup) {
                ASSERT_EQ(readRaw(backupFile), now) << "run " << run;
            }
        }
        RecordProperty(withBackup ? "killed_mid_write_with_backup" : "killed_mid_write", killedMidWrite);
        EXPECT_GT(killedMidWrite, 0);  // the kills must have hit writes in progress
    }
}

// Runs a process to its end.
DWORD runToEnd(std::wstring command) {
    PROCESS_INFORMATION pi{};
    if (!startProcess(command, pi)) return 1000;
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

// A writer process that ends itself before each step of the replace in turn
// (as TerminateProcess ends it: no clean-up, its mutex abandoned).
TEST(WriteWholeFileFaults, WriterStoppedBeforeAnyStepLeavesOldOrNewAndTheRightBackup) {
    ASSERT_TRUE(fs::exists(rewriterPath()));
    checkEveryStoppedStep([](const textfile::Text& path, const StopCase& c, int n) {
        std::wstring scene;
        ASSERT_TRUE(textfile::gbkToWide(path, scene));
        const std::wstring command = L"\"" + rewriterPath().wstring() + L"\" --stop \"" + scene + L"\" " +
                                     std::to_wstring(static_cast<int>(c.step)) + L" " + (c.copy ? L"1" : L"0") + L" " +
                                     std::to_wstring(n) + L" " + std::to_wstring(c.occurrence);
        ASSERT_EQ(runToEnd(command), 9u) << "the writer never reached the step";
    });
}

// Drive Q: is a 64 KiB tmpfs that the test setup links into the Wine prefix.
TEST(WriteWholeFileFaults, FullDiskKeepsTheOldContent) {
    if (GetDriveTypeW(L"Q:\\") == DRIVE_NO_ROOT_DIR) GTEST_SKIP() << "no small disk Q: (mounting needs root)";
    const fs::path folder = L"Q:\\full-test";
    fs::create_directories(folder);
    const std::string old = "DummeyObjects 1\r\nObject a";
    writeRaw(folder / "f.des", old);
    const textfile::ReplaceResult full =
        textfile::writeWholeFileKeepingBackup("Q:\\full-test\\f.des", std::string(200 * 1024, 'x'), "");
    EXPECT_FALSE(full.written);
    EXPECT_EQ(full.error.step, textfile::FileStep::writeTemporary);
    EXPECT_EQ(full.error.code, static_cast<uint32_t>(ERROR_DISK_FULL));
    EXPECT_EQ(readRaw(folder / "f.des"), old);
    EXPECT_TRUE(noTemporaryLeft(folder));
    EXPECT_TRUE(textfile::writeWholeFile("Q:\\full-test\\f.des", textfile::Bytes(10, 'y')));
    EXPECT_EQ(readRaw(folder / "f.des"), std::string(10, 'y'));
    fs::remove_all(folder);
}

// Whether a writer lock taken through `held` keeps out one asked for through
// `other`, held meanwhile on a thread of its own (a mutex lets its own
// thread take it again).
bool oneLockFor(const std::string& held, const std::string& other) {
    HANDLE taken = CreateEventW(nullptr, TRUE, FALSE, nullptr), done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    bool holding = false;
    std::thread holder([&] {
        textfile::WriterLock lock;
        holding = !textfile::lockForWriting(held, lock).failed();
        SetEvent(taken);
        WaitForSingleObject(done, INFINITE);
    });
    WaitForSingleObject(taken, INFINITE);
    textfile::WriterLock second;
    const textfile::FileError e = textfile::lockForWriting(other, second, 50);
    SetEvent(done);
    holder.join();
    CloseHandle(taken);
    CloseHandle(done);
    return holding && e.step == textfile::FileStep::lock;
}

std::string gbkOf(const std::wstring& wide) {
    std::string gbk;
    return textfile::wideToGbk(wide, gbk) ? gbk : std::string();
}

// The lock is one for the folder however the path reaches it: another drive
// letter for it (as subst makes), its short name, another file in it; a
// folder beside it has a lock of its own.
TEST(WriterLock, OneForAFolderHoweverItsPathIsSpelt) {
    TempFolder dir;
    const fs::path folder = dir.path() / "a folder with a long name";
    fs::create_directories(folder);
    fs::create_directories(dir.path() / "another");
    writeRaw(folder / "sn01.des", "DummeyObjects 0");
    const std::wstring longPath = folder.wstring() + L"\\sn01.des";

    wchar_t shortFolder[MAX_PATH * 4] = {};
    ASSERT_NE(GetShortPathNameW(folder.wstring().c_str(), shortFolder, MAX_PATH * 4), 0u);
    ASSERT_NE(std::wstring(shortFolder), folder.wstring());

    // The same folder under another drive letter, as subst makes one: under
    // Wine, Z: reaches every Unix path, the prefix's C: drive among them.
    using UnixNameFn = char* (*)(const wchar_t*);
    const auto unixName = reinterpret_cast<UnixNameFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
    ASSERT_NE(unixName, nullptr);
    char* unixFolder = unixName(folder.wstring().c_str());
    ASSERT_NE(unixFolder, nullptr);
    std::wstring throughZ = L"Z:";
    for (const char* c = unixFolder; *c; ++c) throughZ += *c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*c));
    HeapFree(GetProcessHeap(), 0, unixFolder);
    EXPECT_TRUE(oneLockFor(gbkOf(longPath), gbkOf(throughZ + L"\\sn01.des")));
    EXPECT_TRUE(oneLockFor(gbkOf(longPath), gbkOf(std::wstring(shortFolder) + L"\\sn01.des")));
    EXPECT_TRUE(oneLockFor(gbkOf(longPath), gbkOf(folder.wstring() + L"\\sn02.des")));
    EXPECT_FALSE(oneLockFor(gbkOf(longPath), gbkOf((dir.path() / "another" / "sn01.des").wstring())));
}

}  // namespace
