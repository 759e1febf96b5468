// The plan of a map: objects' positions seen from above (X to the right, Z
// upward) or on another plane, mapped to a window's pixels, zoomed about a
// point and panned. Portable arithmetic; the window draws.
#pragma once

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

private:
    PlanPlane plane_ = PlanPlane::xz;
    int width_ = 1, height_ = 1;
    PlanPoint centre_;     // the world point at the viewport's centre
    double scale_ = 1.0;   // pixels a unit
};

}  // namespace core
