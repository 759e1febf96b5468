/*
 * Checks the file routines against real files: how they find a path, read text or whole bytes,
 * write, keep a backup and behave when refused. The file tests prepare a temporary folder with raw
 * helpers or std::filesystem, call the routine with a GBK path using backslashes, then look at the
 * result from outside the routines again. That split matters, since a fault shared by a reader and
 * a writer would otherwise cancel out. The program folder and the current directory belong to the
 * whole process, so tests that move them affect whatever runs later in the same process.
 */
#include "textfile/files.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include <vector>

#include "support/temp_folder.h"

using namespace textfile;
using namespace testsupport;

namespace {

// The length comes from the string, so zero bytes survive if the caller built it with an explicit
// length. A plain literal ends at its first zero.
Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(FolderOfExecutablePath, Table) {
    // The result loses its last separator too, so D:\adder.exe gives "D:" and not "D:\". A name
    // with no separator gives an empty folder.
    const struct {
        const char* exe;
        const char* want;
    } cases[] = {
        {"C:\\Tools\\Adder\\adder.exe", "C:\\Tools\\Adder"},
        {"D:\\adder.exe", "D:"},
        {"\\\\server\\share\\adder.exe", "\\\\server\\share"},
        // 0x95 0x5C is one character: its second byte is no separator.
        {"C:\\\x95\\adder.exe", "C:"},
        {"C:\\a\\\x95\\\\adder.exe", "C:\\a\\\x95\\"},
        {"adder.exe", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(folderOfExecutablePath(c.exe), c.want) << c.exe;
}

// Bytes are taken as whole characters, so a terminator counts only where a new character would
// start. In a C4 C4 C4 1A 1A the pairs are C4 C4 and C4 1A, and only the last 1A ends the text. A
// zero differs: it ends the text even after a lone lead byte, which is dropped with it, so ab C4
// 00 gives "ab". A lone lead byte at the end of the file stays.
TEST(ReadFileText, StopsAtTheFirstTerminator) {
    const struct {
        std::string bytes;
        std::string want;
        // True once a terminator was met, even if it was the file's last byte and no text followed
        // it.
        bool cut;
    } cases[] = {
        {std::string("abc\0def", 7), "abc", true},
        {"abc\x1A" "def", "abc", true},
        {"\xC4\x1A\x41", "\xC4\x1A\x41", false},  // 0x1A as a second byte is kept
        {"\xC4\xC4\x1A\x41", "\xC4\xC4", true},      // ...but not after a whole character
        {"a\xC4\xC4\xC4\x1A\x1A", "a\xC4\xC4\xC4\x1A", true},
        {std::string("a\xC4\xC4\0", 4), "a\xC4\xC4", true},
        {std::string("a\xC4\xC4\xC4\0", 5), "a\xC4\xC4", true},
        {std::string("ab\xC4\0A", 5), "ab", true},
        {"ab\xC4", "ab\xC4", false},
        {"a\r\n b", "a\r\n b", false},
        {"", "", false},
    };
    TempFolder dir;
    for (const auto& c : cases) {
        writeRaw(dir.path() / "f.des", c.bytes);
        const FileText got = readFileText(dir.gbk() + "\\f.des");
        EXPECT_EQ(got.text, c.want);
        EXPECT_EQ(got.cut, c.cut);
        // An empty file also counts as read. The outcome, not the empty text, tells it from a
        // missing one.
        EXPECT_EQ(got.outcome, ReadOutcome::read);
    }
}

TEST(ReadWholeFile, KeepsEveryByte) {
    TempFolder dir;
    // The length of 10 is needed because of the zero inside. Zero, 0x1A and the line break are the
    // bytes a text-style read would stop at or change.
    const std::string content("abc\0def\x1A\r\n", 10);
    writeRaw(dir.path() / "f", content);
    const WholeFile got = readWholeFile(dir.gbk() + "\\f");
    EXPECT_EQ(got.bytes, bytesOf(content));
    EXPECT_EQ(got.outcome, ReadOutcome::read);
    // As text, for the objects window: the same bytes, none cut.
    const WholeText text = readWholeTextShared(dir.gbk() + "\\f");
    EXPECT_EQ(text.text, content);
    EXPECT_EQ(text.outcome, ReadOutcome::read);
    EXPECT_TRUE(text.stamp == got.stamp);
}

// The digest is taken a chunk at a time as the file is read: it must be the
// digest of the whole text at any length, chunk boundaries included.
TEST(ReadWholeFile, AsTextWithTheDigestOfWhatWasRead) {
    TempFolder dir;
    // The lengths sit just below, on and just above 65536. The last is three times 65536 plus
    // 3393, so it ends in a partial block after several full ones.
    for (const size_t size : {size_t{0}, size_t{1}, size_t{65535}, size_t{65536}, size_t{65537}, size_t{200001}}) {
        std::string content(size, '\0');
        // The i / 7 term keeps blocks of 65536 bytes from being alike. With i * 131 alone the
        // pattern would repeat every 256 bytes, and a block taken twice or out of order would give
        // the same text and digest.
        for (size_t i = 0; i < size; ++i) content[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
        writeRaw(dir.path() / "f", content);
        const WholeText text = readWholeTextShared(dir.gbk() + "\\f");
        ASSERT_EQ(text.outcome, ReadOutcome::read) << size;
        EXPECT_EQ(text.text, content) << size;
        EXPECT_EQ(text.digest, digestOf(content)) << size;
    }
}

// For a read, an empty path has the same outcome as a missing file. A write to it reports failure.
TEST(Files, EmptyPathTouchesNothing) {
    EXPECT_TRUE(readWholeFile("").bytes.empty());
    EXPECT_EQ(readWholeFile("").outcome, ReadOutcome::absent);
    EXPECT_EQ(readFileText("").text, "");
    EXPECT_FALSE(writeWholeFile("", bytesOf("x")));
}

TEST(Files, MissingFileAndFolder) {
    TempFolder dir;
    const Text missing = dir.gbk() + "\\none.des";
    EXPECT_EQ(readWholeFile(missing).outcome, ReadOutcome::absent);
    EXPECT_EQ(readFileText(missing).outcome, ReadOutcome::absent);
    EXPECT_EQ(readWholeTextShared(missing).outcome, ReadOutcome::absent);

    const Text inMissingFolder = dir.gbk() + "\\sn01\\sn01.des";
    EXPECT_EQ(readWholeFile(inMissingFolder).outcome, ReadOutcome::absent);
    EXPECT_FALSE(writeWholeFile(inMissingFolder, bytesOf("x")));
    // The failed write must not have created the missing parent folder on its way.
    EXPECT_FALSE(fs::exists(dir.path() / "sn01"));
}

// The reads only have to give something other than read, so this test does not settle which
// failure a folder counts as.
TEST(Files, FolderAsPathIsRefusedByAll) {
    TempFolder dir;
    fs::create_directory(dir.path() / "sub");
    const Text sub = dir.gbk() + "\\sub";
    EXPECT_TRUE(readWholeFile(sub).bytes.empty());
    EXPECT_NE(readWholeFile(sub).outcome, ReadOutcome::read);
    EXPECT_NE(readWholeTextShared(sub).outcome, ReadOutcome::read);
    EXPECT_TRUE(readWholeTextShared(sub).text.empty());
    EXPECT_NE(readFileText(sub).outcome, ReadOutcome::read);
    EXPECT_FALSE(writeWholeFile(sub, bytesOf("x")));
    EXPECT_TRUE(fs::is_directory(dir.path() / "sub"));
}

// The two readers differ here on purpose: readWholeFile takes a read-only file, while readFileText
// reports it as refused and gives no text.
TEST(Files, ReadOnlyFile) {
    TempFolder dir;
    writeRaw(dir.path() / "ro.des", "DummeyObjects 1");
    setReadOnly(dir.path() / "ro.des", true);
    const Text path = dir.gbk() + "\\ro.des";
    EXPECT_EQ(readWholeFile(path).bytes, bytesOf("DummeyObjects 1"));
    EXPECT_EQ(readFileText(path).text, "");
    EXPECT_EQ(readFileText(path).outcome, ReadOutcome::refused);
    EXPECT_FALSE(writeWholeFile(path, bytesOf("new")));
    EXPECT_EQ(readRaw(dir.path() / "ro.des"), "DummeyObjects 1");
    EXPECT_TRUE(noTemporaryLeft(dir.path()));
}

// What each routine does while another program holds the file.
TEST(Files, SharingWithAnotherProgram) {
#ifdef _WIN32
    const bool textWhileOthersOnlyRead = false;
#else
    // flock has no "others may only read": a shared lock lets a writer in.
    const bool textWhileOthersOnlyRead = true;
#endif
    // The whole-file reader gets along with another reader but not with a writer. The text reader
    // gets along with a writer, and whether it tolerates a holder that lets others only read
    // depends on the platform. Writing fails under all three holds.
    const struct {
        Hold how;
        const char* name;
        bool wholeReads, textReads;
    } cases[] = {
        {Hold::exclusive, "exclusive", false, false},
        {Hold::readSharing, "reading, others may only read", true, textWhileOthersOnlyRead},
        {Hold::writing, "writing, others may read and write", false, true},
    };
    for (const auto& c : cases) {
        TempFolder dir;
        writeRaw(dir.path() / "f.des", "old");
        const Text path = dir.gbk() + "\\f.des";
        {
            // The inner block ends the hold before the file is read back below. An exclusive hold
            // still in force could make that check fail for the wrong reason.
            HeldFile held(dir.path() / "f.des", c.how);
            // Without the hold the expectations below would say nothing about sharing, so the test
            // stops here.
            ASSERT_TRUE(held.ok()) << c.name;
            EXPECT_EQ(readWholeFile(path).outcome == ReadOutcome::read, c.wholeReads) << c.name;
            EXPECT_EQ(readFileText(path).text == "old", c.textReads) << c.name;
            EXPECT_FALSE(writeWholeFile(path, bytesOf("new"))) << c.name;
        }
        EXPECT_EQ(readRaw(dir.path() / "f.des"), "old") << c.name;
        EXPECT_TRUE(noTemporaryLeft(dir.path())) << c.name;
    }
}

TEST(WriteWholeFile, ReplacesCreatesAndEmpties) {
    TempFolder dir;
    const Text path = dir.gbk() + "\\f.des";
    // The old content is longer than the new, so a write that failed to shorten the file would
    // leave 97 of the x's behind "abc".
    writeRaw(dir.path() / "f.des", std::string(100, 'x'));
    EXPECT_TRUE(writeWholeFile(path, bytesOf("abc")));
    EXPECT_EQ(readRaw(dir.path() / "f.des"), "abc");

    EXPECT_TRUE(writeWholeFile(dir.gbk() + "\\new.des", Bytes{}));
    EXPECT_TRUE(fs::exists(dir.path() / "new.des"));
    EXPECT_EQ(fs::file_size(dir.path() / "new.des"), 0u);

    EXPECT_TRUE(writeWholeFile(path, Bytes{}));
    EXPECT_EQ(fs::file_size(dir.path() / "f.des"), 0u);
    EXPECT_TRUE(noTemporaryLeft(dir.path()));
}

TEST(WriteWholeFile, RemovesATemporaryLeftByADeadWriter) {
    TempFolder dir;
    writeRaw(dir.path() / "f.des", "old");
    // The temporary's name is the target's name plus a suffix. A leftover under that name must
    // neither block the next write nor get mixed into its content.
    writeRaw(dir.path() / "f.des.adder-tmp", "half of a");
    EXPECT_TRUE(writeWholeFile(dir.gbk() + "\\f.des", bytesOf("new")));
    EXPECT_EQ(readRaw(dir.path() / "f.des"), "new");
    EXPECT_TRUE(noTemporaryLeft(dir.path()));
}

TEST(Files, GbkPathWithBackslashAsSecondByte) {
    // 0x95 0x5C is one character; the folder name must not split at its 0x5C.
    TempFolder dir;
    // After the folder the bytes are 5C, 95 5C, 5C, x.des: a separator, one character, a
    // separator, the name. Splitting at each 5C would look for a folder named by the lone byte 95.
    const Text path = dir.gbk() + "\\\x95\\\\x.des";
    EXPECT_FALSE(writeWholeFile(path, bytesOf("no folder yet")));
#ifdef _WIN32
    const fs::path folder = dir.path() / fs::path(L"\u661E");  // 0x95 0x5C in code page 936
#else
    const fs::path folder = dir.path() / "\xE6\x98\x9E";        // the same character in UTF-8
#endif
    fs::create_directory(folder);
    EXPECT_TRUE(writeWholeFile(path, bytesOf("DummeyObjects 2")));
    // Reading through the system's own spelling of the folder name shows that the GBK path was
    // converted to the right character, not merely used the same wrong way by writer and reader.
    EXPECT_EQ(readRaw(folder / "x.des"), "DummeyObjects 2");
    EXPECT_EQ(readFileText(path).text, "DummeyObjects 2");
    EXPECT_EQ(readWholeFile(path).bytes, bytesOf("DummeyObjects 2"));
}

TEST(ProgramFolder, IsTheExecutablesFolderAndTheCurrentDirectory) {
    // Kept so that the last line can put it back, as later tests share this setting.
    const Text saved = programFolder();
    enterProgramFolder();
    const Text folder = programFolder();
    // Must come before back(), which is undefined on an empty string.
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '\\');
    EXPECT_EQ(TempFolder::gbkPath(fs::current_path()), folder);
    overrideProgramFolder(saved);
}

// The old file itself becomes the backup: exactly its bytes, the older backup
// replaced; a new file has nothing to back up.
TEST(WriteWholeFileKeepingBackup, OldContentGoesToTheBackup) {
    TempFolder dir;
    const Text path = dir.gbk() + "\\f.des", backup = dir.gbk() + "\\f.des.bak";
    // There is no old file yet, so the write succeeds while backedUp stays false. Callers cannot
    // take a missing backup for a failed write.
    ReplaceResult r = writeWholeFileKeepingBackup(path, "first", backup);
    EXPECT_TRUE(r.written);
    EXPECT_FALSE(r.backedUp);
    EXPECT_FALSE(fs::exists(dir.path() / "f.des.bak"));

    r = writeWholeFileKeepingBackup(path, "second", backup);
    EXPECT_TRUE(r.written && r.backedUp);
    EXPECT_EQ(readRaw(dir.path() / "f.des"), "second");
    EXPECT_EQ(readRaw(dir.path() / "f.des.bak"), "first");

    // Empty content is a valid write. The backup moves on from "first" to "second", so only one
    // older version is kept.
    r = writeWholeFileKeepingBackup(path, "", backup);
    EXPECT_TRUE(r.written && r.backedUp);
    EXPECT_EQ(readRaw(dir.path() / "f.des"), "");
    EXPECT_EQ(readRaw(dir.path() / "f.des.bak"), "second");
    EXPECT_TRUE(noTemporaryLeft(dir.path()));

    // Refused writes leave both files alone.
    setReadOnly(dir.path() / "f.des", true);
    r = writeWholeFileKeepingBackup(path, "third", backup);
    EXPECT_FALSE(r.written || r.backedUp);
    setReadOnly(dir.path() / "f.des", false);
    EXPECT_EQ(readRaw(dir.path() / "f.des.bak"), "second");
}

// The replaced file keeps what a saved file keeps.
// Nothing larger than the largest file the routines read is written: that
// file could never be read, added to or undone again. The size alone
// decides, before any byte is touched.
TEST(WriteWholeFileKeepingBackup, RefusesMoreThanTheLargestFileItReads) {
    TempFolder dir;
    writeRaw(dir.path() / "f.des", "old");
    // The view below claims kMaxFileSize + 1 bytes over this one-byte array, which saves
    // allocating them. That holds only while the size check comes before any access to the data; a
    // routine that read first would run past the array.
    const char small[1] = {'x'};
    const ReplaceResult r = writeWholeFileKeepingBackup(dir.gbk() + "\\f.des",
                                                        std::string_view(small, kMaxFileSize + 1), dir.gbk() + "\\f.des.bak");
    EXPECT_FALSE(r.written);
    EXPECT_EQ(r.error.step, FileStep::tooLarge);
    EXPECT_EQ(readRaw(dir.path() / "f.des"), "old");
    EXPECT_TRUE(noTemporaryLeft(dir.path()));
}

TEST(WriteWholeFileKeepingBackup, KeepsTheFilesPermissions) {
    TempFolder dir;
    const fs::path file = dir.path() / "f.des";
    writeRaw(file, "old");
#ifdef _WIN32
    const std::wstring host = file.wstring();
    ASSERT_TRUE(SetFileAttributesW(host.c_str(), FILE_ATTRIBUTE_HIDDEN));
    WIN32_FILE_ATTRIBUTE_DATA before{};
    ASSERT_TRUE(GetFileAttributesExW(host.c_str(), GetFileExInfoStandard, &before));
    Sleep(50);  // a new file would get a later creation time
#else
    // Read and write for the owner plus read for the group is 0640, unlike the common defaults
    // 0644 and 0600, so a new file that did not take over the old one's mode would usually show.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
    ASSERT_TRUE(writeWholeFileKeepingBackup(dir.gbk() + "\\f.des", "new", dir.gbk() + "\\f.des.bak").written);
    EXPECT_EQ(readRaw(file), "new");
#ifdef _WIN32
    WIN32_FILE_ATTRIBUTE_DATA after{};
    ASSERT_TRUE(GetFileAttributesExW(host.c_str(), GetFileExInfoStandard, &after));
    EXPECT_TRUE(after.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN);
    // Wine cannot set a creation time on a Linux file system: check that
    // where the system can keep one at all.
    const fs::path probe = dir.path() / "probe";
    writeRaw(probe, "");
    HANDLE h = CreateFileW(probe.wstring().c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    const FILETIME old{0x12345678, 0x01A00000};
    const bool settable = SetFileTime(h, &old, nullptr, nullptr);
    // Closed before the time is read back, so the check sees what the file system kept.
    CloseHandle(h);
    WIN32_FILE_ATTRIBUTE_DATA probed{};
    GetFileAttributesExW(probe.wstring().c_str(), GetFileExInfoStandard, &probed);
    // A successful call is not enough, as a file system may accept the time and not store it. Only
    // a time that comes back equal makes the comparison below meaningful.
    if (settable && CompareFileTime(&probed.ftCreationTime, &old) == 0) {
        EXPECT_EQ(CompareFileTime(&after.ftCreationTime, &before.ftCreationTime), 0);
    }
#else
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
}

// A relative path means the program folder's file, wherever the current
// directory has gone since start-up (a file dialog moves it).
TEST(Files, RelativePathsResolveFromTheProgramFolderNotTheCurrentDirectory) {
    // Both folders hold the same relative path with different content, so what is read shows which
    // folder was used.
    TempFolder program, elsewhere;
    ProgramFolderScope scope(program);
    for (const TempFolder* root : {&program, &elsewhere}) {
        fs::create_directories(root->path() / "sn01");
        writeRaw(root->path() / "sn01" / "sn01.des", root == &program ? "mine" : "other");
    }
    fs::current_path(elsewhere.path());
    EXPECT_EQ(readFileText("sn01\\sn01.des").text, "mine");
    EXPECT_EQ(readWholeFile("sn01\\sn01.des").bytes, bytesOf("mine"));
    ASSERT_TRUE(writeWholeFile("sn01\\sn01.des", bytesOf("new")));
    EXPECT_EQ(readRaw(program.path() / "sn01" / "sn01.des"), "new");
    EXPECT_EQ(readRaw(elsewhere.path() / "sn01" / "sn01.des"), "other");
    EXPECT_EQ(resolvedPath("sn01\\sn01.des"), program.gbk() + "\\sn01\\sn01.des");
    // These come back unchanged. That includes c:y, which Windows itself takes as relative to that
    // drive's current directory.
    for (const char* absolute : {"C:\\x", "c:y", "\\\\server\\s", "\\root", "/tmp/x"})
        EXPECT_EQ(resolvedPath(absolute), absolute);
}

}  // namespace

namespace {

// Paths beyond 260 characters work like any other.
TEST(Files, LongPaths) {
    TempFolder dir;
    Text gbk = dir.gbk();
    std::vector<Text> folders;
    for (int i = 0; i < 6; ++i) {
        gbk += "\\" + std::string(60, static_cast<char>('a' + i));
        folders.push_back(gbk);
#ifdef _WIN32
        // The C++ library's own calls stop at 260 characters on Windows.
        ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + fs::path(gbk).wstring()).c_str(), nullptr));
#else
        std::string s = gbk;  // plain ASCII
        for (char& c : s)
            if (c == '\\') c = '/';
        // Creates one level at a time, because create_directory needs the parent to exist.
        fs::create_directory(s);
#endif
    }
    const Text file = gbk + "\\sn01.des";
    // Six folders add 6 * 61 = 366 characters and the file name 9, together 375. The temporary
    // folder's own path must therefore have at least 26 for this to hold.
    ASSERT_GT(file.size(), 400u);
    EXPECT_TRUE(writeWholeFile(file, Bytes{'D', 'u'}));
    EXPECT_EQ(readWholeFile(file).bytes, (Bytes{'D', 'u'}));
    EXPECT_EQ(readFileText(file).text, "Du");
#ifdef _WIN32
    DeleteFileW((L"\\\\?\\" + fs::path(file).wstring()).c_str());
    // Deepest folder first, after the file, because RemoveDirectoryW removes only empty folders.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
        RemoveDirectoryW((L"\\\\?\\" + fs::path(*it).wstring()).c_str());
#endif
}

}  // namespace

namespace {

TEST(ReadFileEnds, GivesBothEndsAndTheSize) {
    TempFolder dir;
    // The 120 bytes have a different letter in each part, so an end that was one byte off would
    // contain an m.
    const std::string big = std::string(10, 'a') + std::string(100, 'm') + std::string(10, 'z');
    writeRaw(dir.path() / "big", big);
    writeRaw(dir.path() / "small", "abc");
    const auto ends = readFileEnds(dir.gbk() + "\\big", 10);
    ASSERT_TRUE(ends);
    EXPECT_EQ(ends->head, std::string(10, 'a'));
    EXPECT_EQ(ends->tail, std::string(10, 'z'));
    EXPECT_EQ(ends->size, big.size());
    // Smaller than asked: all of it, at both ends.
    const auto small = readFileEnds(dir.gbk() + "\\small", 10);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->head, "abc");
    EXPECT_EQ(small->tail, "abc");
    // A missing file and an empty path both give no value at all, unlike a short file, which gives
    // its content twice.
    EXPECT_FALSE(readFileEnds(dir.gbk() + "\\missing", 10));
    EXPECT_FALSE(readFileEnds("", 10));
}

}  // namespace
