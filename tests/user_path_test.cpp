#include "cli/user_path.h"

#include <gtest/gtest.h>

namespace {

TEST(UserPath, RelativePathsStartWhereTheProgramWasStarted) {
    const struct {
        const char* start;
        const char* given;
        const char* want;  // normalPath(pathFromStart(start, given))
    } cases[] = {
#ifdef _WIN32
        {"C:\\work", "game", "C:\\work\\game"},
        {"C:\\work", "..\\game\\.\\maps\\", "C:\\game\\maps\\"},
        {"C:\\work", "D:\\游戏\\岚锋", "D:\\游戏\\岚锋"},
        {"C:\\work", "\\games/one", "C:\\games\\one"},          // from the root: the start's drive
        {"C:\\work", "c:sub", "C:\\work\\sub"},                 // the start's drive, relative
        {"\\\\server\\share\\work", "..\\..\\x", "\\\\server\\x"},
        {"\\\\server\\share\\work", "\\x", "\\\\server\\x"},
        {"C:\\", "a//b", "C:\\a\\b"},
        {"C:\\work", "..\\..\\..", "C:\\"},
#else
        {"/work", "game", "/work/game"},
        {"/work", "../game/./maps/", "/game/maps/"},
        {"/work", "/srv/游戏", "/srv/游戏"},
        {"/", "a//b", "/a/b"},
        {"/work", "../../..", "/"},
        {"/work/a", "b/..", "/work/a/"},
#endif
    };
    for (const auto& c : cases)
        EXPECT_EQ(cli::normalPath(cli::pathFromStart(c.start, c.given)), c.want) << c.start << " + " << c.given;
}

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
