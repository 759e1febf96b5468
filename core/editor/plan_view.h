// The plan of a map: objects' positions seen from above (X to the right, Z
// upward) or on another plane, mapped to a window's pixels, zoomed about a
// point and panned. Portable arithmetic; the window draws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace core {

enum class PlanPlane { xz, xy, zy };  // right, up

struct PlanPoint {
    double x = 0, y = 0;
};

class PlanView {
public:
    void setPlane(PlanPlane plane) { plane_ = plane; }
    PlanPlane plane() const { return plane_; }
    void setViewport(int width, int height);

    // The two coordinates of a position (X, Y, Z) that the plane shows.
    PlanPoint onPlane(const double position[3]) const;
    // Which of X, Y, Z (0, 1, 2) run right and up.
    int rightAxis() const;
    int upAxis() const;

    PlanPoint toScreen(PlanPoint world) const;
    // The same, held within a few million pixels of the viewport, so that
    // rounding it to whole pixels is always defined, however far the point is.
    PlanPoint toScreenHeld(PlanPoint world) const;
    PlanPoint toWorld(PlanPoint screen) const;

    // Every point in view with a margin; a single point or none: centred at a
    // scale of one pixel a unit.
    void fit(const std::vector<PlanPoint>& world);
    // Zooms by the factor keeping the world point under `screen` where it is.
    void zoomAt(PlanPoint screen, double factor);
    void panBy(double dx, double dy);

    double scale() const { return scale_; }
    // A round step between the axes' marks (1, 2 or 5 times a power of ten)
    // giving about `pixels` between marks.
    double tickStep(double pixels) const;
    // The marks between two world values a step apart, by count: never more
    // than kMaxTicks, even where the step is lost below the spacing of
    // doubles at those values.
    std::vector<double> ticks(double low, double high, double step) const;
    static constexpr size_t kMaxTicks = 1000;

    // The scale's bounds, for the zoom and the fit alike: wide enough for any
    // finite coordinates to fit.
    static constexpr double kMinScale = 1e-307, kMaxScale = 1e9;

private:
    PlanPlane plane_ = PlanPlane::xz;
    int width_ = 1, height_ = 1;
    PlanPoint centre_;     // the world point at the viewport's centre
    double scale_ = 1.0;   // pixels a unit
};

}  // namespace core
