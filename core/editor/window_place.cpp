/*
 * Picks a place for a window by trying ever weaker demands and returning at the first one met. It
 * tries the strips beside the owner, then the regions of the work area clear of the kept
 * rectangles, then the same search with the owner shifted to each corner, then a clear region of
 * any size. A chosen region is cut down to a window by sizedIn, which needs one of positive size,
 * as both the fit test and the search ensure.
 */
#include "core/editor/window_place.h"

#include <algorithm>

namespace core {

namespace {

ScreenRect intersect(ScreenRect a, ScreenRect b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

bool fits(ScreenRect region, int width, int height) { return region.width() >= width && region.height() >= height; }

ScreenRect moved(ScreenRect r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// The window of the size the region allows, up to the size wanted, placed
// at the region's edge nearest `near` (the owner).
ScreenRect sizedIn(ScreenRect region, ScreenRect near) {
    const int width = std::min(kObjectsWindowWidth, region.width()), height = std::min(kObjectsWindowHeight, region.height());
    // Right of the owner the window starts at the region's left edge, otherwise it ends at the
    // right edge. With an owner from 1000 on and a region 0 to 1000 the width is 960 and the
    // window spans 40 to 1000, touching the owner. The width never exceeds the region's, so the
    // clamp's bounds stay in order.
    const int left = std::clamp(near.right <= region.left ? region.left : region.right - width, region.left, region.right - width);
    const int top = std::clamp(near.top, region.top, region.bottom - height);
    return {left, top, left + width, top + height};
}

// The largest region clear of every rectangle in `keep`: each kept
// rectangle is avoided by staying on one of its four sides.
std::optional<ScreenRect> largestClear(ScreenRect work, const std::vector<ScreenRect>& keep, bool leastSize) {
    std::optional<ScreenRect> best;
    long long bestArea = -1;
    const size_t n = keep.size();
    // Four sides for each kept rectangle make 4^n combinations: five rectangles give 1024, and
    // each one more costs four times as much. With none kept there is one combination, the whole
    // work area.
    size_t combinations = 1;
    for (size_t i = 0; i < n; ++i) combinations *= 4;
    for (size_t c = 0; c < combinations; ++c) {
        ScreenRect region = work;
        // The base 4 digits of `c` choose the sides, lowest digit first: for c = 6 the first
        // rectangle gets 6 % 4 = 2 (stay below it) and the second 1 (stay left of it).
        size_t sides = c;
        for (size_t i = 0; i < n; ++i, sides /= 4) {
            const ScreenRect& k = keep[i];
            switch (sides % 4) {
            case 0: region.left = std::max(region.left, k.right); break;
            case 1: region.right = std::min(region.right, k.left); break;
            case 2: region.top = std::max(region.top, k.bottom); break;
            default: region.bottom = std::min(region.bottom, k.top); break;
            }
        }
        if (region.width() <= 0 || region.height() <= 0) continue;
        if (leastSize && !fits(region, kObjectsWindowMinWidth, kObjectsWindowMinHeight)) continue;
        // Room beyond the wanted size earns nothing: a region of 1920 by 620 counts as 960 by 620.
        // Among equals the first combination found stays, since only a greater area replaces it.
        const long long area = static_cast<long long>(std::min(region.width(), kObjectsWindowWidth)) *
                               std::min(region.height(), kObjectsWindowHeight);
        if (area > bestArea) {
            bestArea = area;
            best = region;
        }
    }
    return best;
}

}  // namespace

WindowPlace placeBeside(ScreenRect work, ScreenRect owner, const std::vector<ScreenRect>& keep) {
    // Beside: right, left, below, above the whole main window.
    const ScreenRect sides[] = {{owner.right, work.top, work.right, work.bottom},
                                {work.left, work.top, owner.left, work.bottom},
                                {work.left, owner.bottom, work.right, work.bottom},
                                {work.left, work.top, work.right, owner.top}};
    for (const ScreenRect& side : sides) {
        // An owner reaching past the work area gives a strip of negative size, which fits rejects.
        const ScreenRect region = intersect(side, work);
        if (fits(region, kObjectsWindowMinWidth, kObjectsWindowMinHeight)) return {sizedIn(region, owner), std::nullopt};
    }
    if (const std::optional<ScreenRect> region = largestClear(work, keep, true)) return {sizedIn(*region, owner), std::nullopt};
    // The main window moved to a corner of the work area.
    const std::pair<int, int> corners[] = {{work.left, work.bottom - owner.height()},
                                           {work.right - owner.width(), work.bottom - owner.height()},
                                           {work.left, work.top},
                                           {work.right - owner.width(), work.top}};
    for (const auto& [x, y] : corners) {
        // The kept rectangles lie on the owner and travel with it, so they shift by the same
        // distance. An owner at (500, 200) going to (0, 480) moves them by -500 and +280.
        const int dx = x - owner.left, dy = y - owner.top;
        std::vector<ScreenRect> shifted;
        for (const ScreenRect& k : keep) shifted.push_back(moved(k, dx, dy));
        if (const std::optional<ScreenRect> region = largestClear(work, shifted, true))
            return {sizedIn(*region, moved(owner, dx, dy)), std::pair<int, int>{x, y}};
    }
    // Here the window may come out smaller than the least size.
    if (const std::optional<ScreenRect> region = largestClear(work, keep, false)) return {sizedIn(*region, owner), std::nullopt};
    // Reached only when the kept rectangles leave no clear region at all, so this window may cover
    // them.
    return {{work.left, work.top, work.left + kObjectsWindowMinWidth, work.top + kObjectsWindowMinHeight}, std::nullopt};
}

}  // namespace core
