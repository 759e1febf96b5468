/*
 * Checks path handling as pure text: a given path is joined to a start folder, then normalised,
 * with separate expectations for Windows and other systems.
 */
#include "cli/user_path.h"

#include <gtest/gtest.h>

namespace {

TEST(UserPath, RelativePathsStartWhereTheProgramWasStarted) {
    // A ".." beyond the root stops there, so "/maker" with "../../.." gives "/". A closing
    // separator survives, and a closing ".." leaves one: "/maker/a" with "b/.." gives "/maker/a/".
    const struct {
        const char* start;
        const char* given;
        const char* want;  // normalPath(pathFromStart(start, given))
    } cases[] = {
#ifdef _WIN32
        {"C:\\maker", "game", "C:\\maker\\game"},
        {"C:\\maker", "..\\game\\.\\maps\\", "C:\\game\\maps\\"},
        {"C:\\maker", "D:\\游戏\\岚锋", "D:\\游戏\\岚锋"},
        {"C:\\maker", "\\games/one", "C:\\games\\one"},          // from the root: the start's drive
        {"C:\\maker", "c:sub", "C:\\maker\\sub"},                 // the start's drive, relative
        {"\\\\server\\share\\maker", "..\\..\\x", "\\\\server\\x"},
        {"\\\\server\\share\\maker", "\\x", "\\\\server\\x"},
        {"C:\\", "a//b", "C:\\a\\b"},
        {"C:\\maker", "..\\..\\..", "C:\\"},
#else
        {"/maker", "game", "/maker/game"},
        {"/maker", "../game/./maps/", "/game/maps/"},
        {"/maker", "/games/游戏", "/games/游戏"},
        {"/", "a//b", "/a/b"},
        {"/maker", "../../..", "/"},
        {"/maker/a", "b/..", "/maker/a/"},
#endif
    };
    // EXPECT lets later rows run after a mismatch, so the message names the failing pair.
    for (const auto& c : cases)
        EXPECT_EQ(cli::normalPath(cli::pathFromStart(c.start, c.given)), c.want) << c.start << " + " << c.given;
}

// Without a root, a leading ".." has no folder to cancel and must stay.
TEST(UserPath, NormalPathKeepsWhatCannotBeWorkedOut) {
#ifdef _WIN32
    EXPECT_EQ(cli::normalPath("..\\a"), "..\\a");
    EXPECT_EQ(cli::normalPath("a\\.."), ".");
#else
    EXPECT_EQ(cli::normalPath("../a"), "../a");
    EXPECT_EQ(cli::normalPath("a/.."), ".");
#endif
    EXPECT_EQ(cli::normalPath(""), ".");
}

}  // namespace
