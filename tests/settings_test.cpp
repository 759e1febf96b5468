/*
 * Pins down how a folder is cut from a program's path and how that folder is kept in a settings
 * file. The file tests share a fixture that gives each of them a fresh temporary folder, in which
 * the settings path then resolves. They go through the real disk and compare raw bytes, so
 * encoding, line ends and locking are covered too.
 */
#include "core/scene/settings.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"
#include "textfile/files.h"

using namespace core;
using namespace testsupport;

namespace {

// The last path component is dropped and the backslash before it kept. A closing backslash does
// not count as an empty component, so a folder path gives its parent, and a bare file name gives
// an empty folder.
TEST(GameFolderFromPath, Table) {
    const struct {
        const char* path;
        const char* want;
    } cases[] = {
        {"C:\\Games\\X\\Zarvok.exe", "C:\\Games\\X\\"},
        {"Zarvok.exe", ""},
        {"", ""},
        {"C:\\\\Games\\Zarvok.exe", "C:\\\\Games\\"},
        {"\\\\server\\share\\Zarvok.exe", "\\\\server\\share\\"},
        {"C:\\Games\\X\\", "C:\\Games\\"},
        {"C:\\\x95\\\\Zarvok.exe", "C:\\\x95\\\\"},  // 0x95 0x5C stays one character
    };
    for (const auto& c : cases) EXPECT_EQ(gameFolderFromPath(c.path), c.want) << c.path;
}

class SettingsFile : public ::testing::Test {
protected:
    // Spells the file name for the platform's own file calls, so the tests reach the file without
    // using the GBK path they are checking.
    fs::path file() const {
#ifdef _WIN32
        return dir_.path() / fs::path(L"\u914D\u7F6E.cfg");
#else
        return dir_.path() / "\xE9\x85\x8D\xE7\xBD\xAE.cfg";
#endif
    }

    // Must be declared before the scope below, which is built from it; destruction runs in
    // reverse, so the scope ends while the folder still exists.
    TempFolder dir_;
    ProgramFolderScope scope_{dir_};
};

TEST_F(SettingsFile, LivesBesideTheExecutableUnderItsGbkName) {
    EXPECT_EQ(settingsFilePath(), dir_.gbk() + "\\\xC5\xE4\xD6\xC3.cfg");
    ASSERT_TRUE(storeGameFolder("C:\\Games\\X\\"));
    EXPECT_EQ(readRaw(file()), "C:\\Games\\X\\");
}

TEST_F(SettingsFile, MissingGivesTheEmptyFolder) {
    const LoadedGameFolder got = loadGameFolder();
    EXPECT_EQ(got.folder, "");
    EXPECT_FALSE(got.unreadable);
}

TEST_F(SettingsFile, StoresAndLoadsRawBytes) {
    const struct {
        std::string stored;
        std::string loaded;
    } cases[] = {
        {"C:\\Games\\X\\", "C:\\Games\\X\\"},
        {"D:\\\xD3\xCE\xCF\xB7\\", "D:\\\xD3\xCE\xCF\xB7\\"},
        {"C:\\G\\\r\n", "C:\\G\\"},                        // an editor's trailing line break is dropped
        {"C:\\G\\\n\r\n\n", "C:\\G\\"},
        {"C:\\G\r\n\\", "C:\\G\r\n\\"},                // only at the end
        {std::string("C:\\A\\\0junk", 10), "C:\\A\\"},  // a zero byte ends it
        {"", ""},
    };
    for (const auto& c : cases) {
        // Written directly, not through storeGameFolder, so that loading meets bytes the program
        // itself would not have stored.
        ASSERT_TRUE(textfile::writeWholeFile(settingsFilePath(), textfile::Bytes(c.stored.begin(), c.stored.end())));
        const LoadedGameFolder got = loadGameFolder();
        EXPECT_EQ(got.folder, c.loaded);
        EXPECT_FALSE(got.unreadable);
        // Storing what was loaded must leave just the cleaned bytes: the ten-byte case shrinks to
        // its first five, with nothing left after them.
        ASSERT_TRUE(storeGameFolder(got.folder));
        EXPECT_EQ(textfile::readWholeFile(settingsFilePath()).bytes,
                  textfile::Bytes(c.loaded.begin(), c.loaded.end()));
    }
}

TEST_F(SettingsFile, HeldByAnotherProgramIsUnreadable) {
    ASSERT_TRUE(storeGameFolder("C:\\Games\\X\\"));
    HeldFile held(file(), Hold::exclusive);
    // Without a real lock the checks below would prove nothing.
    ASSERT_TRUE(held.ok());
    const LoadedGameFolder got = loadGameFolder();
    EXPECT_EQ(got.folder, "");
    // The folder is empty for a missing file as well; this flag alone tells the two apart.
    EXPECT_TRUE(got.unreadable);
    EXPECT_FALSE(storeGameFolder(""));
}

}  // namespace
