/*
 * Maps points between world units and window pixels. The centre, the scale and the viewport's size
 * are shared by all the conversions: fit, zoomAt and panBy change the view, while toScreen and
 * toWorld apply it in opposite directions. fit uses the viewport's size at the time of the call,
 * so a later setViewport leaves the scale as it was.
 */
#include "core/editor/plan_view.h"

#include <algorithm>
#include <cmath>

namespace core {

void PlanView::setViewport(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

int PlanView::rightAxis() const { return plane_ == PlanPlane::zy ? 2 : 0; }

int PlanView::upAxis() const { return plane_ == PlanPlane::xz ? 2 : 1; }

PlanPoint PlanView::onPlane(const double position[3]) const { return {position[rightAxis()], position[upAxis()]}; }

PlanPoint PlanView::toScreen(PlanPoint world) const {
    // Pixels grow downward and the plan's up axis upward, hence the minus on y. With a width of
    // 800, a centre of 100 and a scale of 2, world x 150 lands on 400 + 50 * 2 = 500.
    return {width_ / 2.0 + (world.x - centre_.x) * scale_, height_ / 2.0 - (world.y - centre_.y) * scale_};
}

PlanPoint PlanView::toScreenHeld(PlanPoint world) const {
    constexpr double kHeld = 4e6;
    const PlanPoint s = toScreen(world);
    return {std::clamp(s.x, -kHeld, width_ + kHeld), std::clamp(s.y, -kHeld, height_ + kHeld)};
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
    // Halves first: the sum of two large coordinates could pass the largest double.
    centre_ = {left / 2 + right / 2, bottom / 2 + top / 2};
    // Half spans: a whole span could pass the largest double.
    const double halfX = right / 2 - left / 2, halfY = top / 2 - bottom / 2;
    // A tenth of the window left free around the points, and at least room
    // for a dot and its tick: objects on the edge are drawn inside.
    const double usableX = std::max(1.0, std::min(width_ * 0.45, width_ / 2.0 - 16)),
                 usableY = std::max(1.0, std::min(height_ * 0.45, height_ / 2.0 - 16));
    if (halfX <= 0 && halfY <= 0) {
        scale_ = 1.0;
        return;
    }
    // The tighter axis decides; one without a span offers kMaxScale and so leaves the choice to
    // the other. At 800 by 600 with half spans 1000 and 500, the candidates are 360 / 1000 and 270
    // / 500, and 0.36 is taken.
    scale_ = std::clamp(std::min(halfX > 0 ? usableX / halfX : kMaxScale, halfY > 0 ? usableY / halfY : kMaxScale),
                        kMinScale, kMaxScale);
}

void PlanView::zoomAt(PlanPoint screen, double factor) {
    // The point is taken before and after the scale changes, and the centre moves by the
    // difference. Measuring after the clamp keeps the view still when the scale is already at its
    // bound.
    const PlanPoint before = toWorld(screen);
    scale_ = std::clamp(scale_ * factor, kMinScale, kMaxScale);
    const PlanPoint after = toWorld(screen);
    centre_.x += before.x - after.x;
    centre_.y += before.y - after.y;
}

void PlanView::panBy(double dx, double dy) {
    centre_.x -= dx / scale_;
    centre_.y += dy / scale_;
}

double PlanView::tickStep(double pixels) const {
    // The world length that covers `pixels`: 80 pixels at scale 0.5 give 160, the power is 100,
    // and the first multiple not below 160 is 200.
    const double raw = pixels / scale_;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw) return m * power;
    return 10 * power;
}

std::vector<double> PlanView::ticks(double low, double high, double step) const {
    std::vector<double> out;
    // The negated comparisons also turn away NaN, which a plain `step <= 0` would let through.
    if (!(step > 0) || !(high >= low) || !std::isfinite(low) || !std::isfinite(high)) return out;
    const double first = std::ceil(low / step) * step;
    const double span = (high - first) / step;
    if (!(span >= 0)) return out;
    const size_t count = std::min<double>(span, static_cast<double>(kMaxTicks - 1)) + 1;
    // Each mark is computed from the first, so rounding errors don't add up. From 3 to 21 by 5,
    // first is 5, span 3.2 and count 4: 5, 10, 15, 20.
    for (size_t i = 0; i < count; ++i) out.push_back(first + static_cast<double>(i) * step);
    return out;
}

}  // namespace core
