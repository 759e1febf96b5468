/*
 * Maps points of one coordinate plane of the world to window pixels and back. centre_ is the world
 * point drawn at the middle of the window and scale_ the pixels per world unit; fitting, zooming
 * and panning change them, and both conversions read them. Screen y grows downwards, hence the
 * minus signs on y.
 */
#include "core/plan_view.h"

#include <algorithm>
#include <cmath>

namespace core {

void PlanView::setViewport(int width, int height) {
    // At least one pixel, so that fit cannot arrive at a scale of 0, by which toWorld would
    // divide.
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

int PlanView::rightAxis() const { return plane_ == PlanPlane::zy ? 2 : 0; }

int PlanView::upAxis() const { return plane_ == PlanPlane::xz ? 2 : 1; }

PlanPoint PlanView::onPlane(const double position[3]) const { return {position[rightAxis()], position[upAxis()]}; }

PlanPoint PlanView::toScreen(PlanPoint world) const {
    return {width_ / 2.0 + (world.x - centre_.x) * scale_, height_ / 2.0 - (world.y - centre_.y) * scale_};
}

PlanPoint PlanView::toWorld(PlanPoint screen) const {
    return {centre_.x + (screen.x - width_ / 2.0) / scale_, centre_.y - (screen.y - height_ / 2.0) / scale_};
}

void PlanView::fit(const std::vector<PlanPoint>& world) {
    if (world.empty()) {
        centre_ = {};
        scale_ = 1.0;
        return;
    }
    double left = world[0].x, right = left, bottom = world[0].y, top = bottom;
    for (const PlanPoint& p : world) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
    centre_ = {(left + right) / 2, (bottom + top) / 2};
    const double spanX = right - left, spanY = top - bottom;
    // A tenth of the window left free around the points.
    const double usableX = width_ * 0.9, usableY = height_ * 0.9;
    if (spanX <= 0 && spanY <= 0) {
        scale_ = 1.0;
        return;
    }
    // An axis without extent gives 1e300, so the other one decides. 90 by 30 units in a window of
    // 1000 by 1000 give min(10, 30) = 10.
    scale_ = std::min(spanX > 0 ? usableX / spanX : 1e300, spanY > 0 ? usableY / spanY : 1e300);
}

void PlanView::zoomAt(PlanPoint screen, double factor) {
    // The world point under `screen` is taken before and after the scale changes, and the centre
    // moves by the difference, so that point stays where it is.
    const PlanPoint before = toWorld(screen);
    scale_ = std::clamp(scale_ * factor, 1e-9, 1e9);
    const PlanPoint after = toWorld(screen);
    centre_.x += before.x - after.x;
    centre_.y += before.y - after.y;
}

void PlanView::panBy(double dx, double dy) {
    centre_.x -= dx / scale_;
    centre_.y += dy / scale_;
}

// 80 pixels at scale 2 are 40 units: power is 10, 1 and 2 times it fall short, so the step is 50.
double PlanView::tickStep(double pixels) const {
    const double raw = pixels / scale_;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw) return m * power;
    return 10 * power;
}

}  // namespace core
