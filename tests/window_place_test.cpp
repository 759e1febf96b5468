// Where the objects window opens: beside the main window where there is
// room, never over the main window's boxes and add button, at least its
// least size, on screens from small to large.
#include "core/editor/window_place.h"

#include <gtest/gtest.h>

using namespace core;

namespace {

bool overlap(ScreenRect a, ScreenRect b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool inside(ScreenRect in, ScreenRect r) {
    return r.left >= in.left && r.top >= in.top && r.right <= in.right && r.bottom <= in.bottom;
}

TEST(ObjectsWindowPlace, BesideTheMainWindowOrClearOfItsBoxes) {
    struct Case {
        const char* name;
        ScreenRect work;
        int x, y;          // the main window's top left
        bool beside;       // not over the main window at all
        bool ownerMoves;
    };
    const Case cases[] = {
        {"1280x900, main window at the left", {0, 0, 1280, 860}, 100, 100, true, false},
        {"1280x900, main window at the right", {0, 0, 1280, 860}, 880, 200, true, false},
        {"1920x1080, centred", {0, 0, 1920, 1040}, 760, 380, true, false},
        {"1024x768, main window at the top left", {0, 0, 1024, 728}, 0, 0, false, true},
        {"1024x768, centred", {0, 0, 1024, 728}, 320, 220, false, true},
        {"1024x768, main window already at the bottom left", {0, 0, 1024, 728}, 0, 438, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The main window (385 by 290 with its frame), its five boxes and its add button.
        const auto at = [&](int x, int y) {
            const ScreenRect owner{x, y, x + 385, y + 290};
            const std::vector<ScreenRect> keep = {{x + 65, y + 110, x + 170, y + 262}, {x + 315, y + 244, x + 371, y + 263}};
            return std::pair{owner, keep};
        };
        const auto [owner, keep] = at(c.x, c.y);
        const WindowPlace place = placeBeside(c.work, owner, keep);
        EXPECT_EQ(place.ownerMovedTo.has_value(), c.ownerMoves);
        const auto [ownerNow, keepNow] =
            place.ownerMovedTo ? at(place.ownerMovedTo->first, place.ownerMovedTo->second) : std::pair{owner, keep};
        EXPECT_TRUE(inside(c.work, place.window));
        EXPECT_TRUE(inside(c.work, ownerNow));
        EXPECT_GE(place.window.width(), kObjectsWindowMinWidth);
        EXPECT_GE(place.window.height(), kObjectsWindowMinHeight);
        EXPECT_LE(place.window.width(), kObjectsWindowWidth);
        for (const ScreenRect& k : keepNow) EXPECT_FALSE(overlap(place.window, k));
        EXPECT_EQ(!overlap(place.window, ownerNow), c.beside);
    }
}

TEST(ObjectsWindowPlace, AScreenTooSmallForBothStillGetsAWindowOnIt) {
    const ScreenRect work{0, 0, 800, 560};
    const WindowPlace place = placeBeside(work, {0, 0, 385, 290}, {{65, 110, 170, 262}, {315, 244, 371, 263}});
    EXPECT_TRUE(inside(work, place.window));
    EXPECT_GT(place.window.width(), 0);
    EXPECT_GT(place.window.height(), 0);
}

}  // namespace
