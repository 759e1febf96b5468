// Where the objects window opens, apart from the window system: beside the
// main window where the screen has room, else over it but clear of what must
// stay in view (its five boxes and its add button, so that "use as template"
// is seen to work).
#pragma once

#include <optional>
#include <vector>

namespace core {

struct ScreenRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

inline constexpr int kObjectsWindowMinWidth = 760, kObjectsWindowMinHeight = 520;
inline constexpr int kObjectsWindowWidth = 960, kObjectsWindowHeight = 620;  // when there is room

struct WindowPlace {
    ScreenRect window;
    // Where the main window must move (its new top left) for both to fit,
    // when they cannot as it stands.
    std::optional<std::pair<int, int>> ownerMovedTo;
};

// The objects window's rectangle in the work area: at least the least size,
// at most the size wanted, overlapping none of `keep` (screen rectangles of
// the main window's controls). Beside the owner when it fits there, else
// wherever the largest window fits clear of `keep`; when none of the least
// size fits, the owner is moved to a corner of the work area where one does;
// failing that (a screen too small for both), the largest window clear of
// `keep`, else the work area's top left at the least size.
WindowPlace placeBeside(ScreenRect work, ScreenRect owner, const std::vector<ScreenRect>& keep);

}  // namespace core
