// The objects window's plan: the objects drawn as dots on a plane, and the
// mouse on it: a click selects, Ctrl+click adds or takes one away, a drag on
// empty ground selects what a rectangle holds, a drag of a selected dot moves
// the selection (snapped to the step unless Shift is held; with Ctrl it moves
// copies), the wheel zooms, a drag with the right or middle button pans.
#include "ui/objects_window.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "core/scene/object_edit.h"
#include "core/texts/messages.h"
#include "ui/gbk_text.h"
#include "ui/objects_window_ids.h"
#include "ui/window_class.h"

namespace ui {

namespace {

constexpr wchar_t kPlanClassName[] = L"AdderObjectsPlan";
enum PlanCommand : UINT {
    kPlaceHereCommand = 1,
    kDuplicateCommand,
    kRowCommand,
    kTurnLeftCommand,
    kTurnRightCommand,
    kRemoveCommand,
    kTemplateCommand,
    kSelectAllCommand,
    kFitCommand,
};
// How far the mouse goes before a press becomes a drag.
constexpr int kDragStart = 3;

constexpr COLORREF kBackground = RGB(255, 255, 255);
constexpr COLORREF kDot = RGB(70, 100, 160);
constexpr COLORREF kFilteredDot = RGB(205, 212, 225);
constexpr COLORREF kSelectedDot = RGB(220, 30, 30);
constexpr COLORREF kAddedRing = RGB(20, 170, 40);
constexpr COLORREF kAxis = RGB(180, 180, 180);
// How far a dot's tick reaches from its centre, in pixels.
constexpr int kTickLength = 10;

// Whether a key is down as of the message being handled: the thread's key
// state, or the flag the mouse message carries. (A mouse message made from
// the display's own pointer events may lack the flag of a key held down.)
bool held(int key, WPARAM keys, WPARAM flag) { return GetKeyState(key) < 0 || (keys & flag) != 0; }

uint32_t pixelOf(COLORREF c) {
    return static_cast<uint32_t>(GetRValue(c)) << 16 | static_cast<uint32_t>(GetGValue(c)) << 8 | GetBValue(c);
}

}  // namespace

bool ObjectsWindow::registerPlanClass(HINSTANCE instance) {
    WNDCLASSEXW plan{};
    plan.cbSize = sizeof plan;
    plan.style = CS_DBLCLKS;
    plan.lpfnWndProc = planProc;
    plan.hInstance = instance;
    plan.hCursor = LoadCursorW(nullptr, IDC_CROSS);
    plan.lpszClassName = kPlanClassName;
    return registerClassOnce(plan);
}

void ObjectsWindow::createPlan() {
    plan_ = makeControl(kPlanClassName, L"", WS_TABSTOP, kPlanId, WS_EX_CLIENTEDGE);
    SetWindowLongPtrW(plan_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    planKeys_ = makeControl(L"STATIC", L"", SS_LEFT | SS_ENDELLIPSIS | SS_NOPREFIX, -1);
    showPlanKeys();
}

void ObjectsWindow::placeObjects() {
    facing_.assign(objects_.objectCount(), kFacingUnknown);
    placed_.assign(objects_.objectCount(), {NAN, NAN});
    for (uint32_t i = 0; i < objects_.objectCount(); ++i) {
        double p[3];
        if (objects_.position(i, p)) placed_[i] = view_.onPlane(p);
    }
}

// An object's yaw, read the first time its tick is drawn; NaN for none.
double ObjectsWindow::facing(uint32_t object) {
    if (object >= facing_.size()) return NAN;
    if (facing_[object] == kFacingUnknown) {
        const std::optional<double> yaw = core::shownYaw(objects_.text(), objects_.read().objects[object]);
        facing_[object] = yaw ? static_cast<float>(*yaw) : NAN;
    }
    return facing_[object];
}

// Pans, or zooms out keeping what is in view, until the objects are in view
// (those just added, pasted or copied).
void ObjectsWindow::showObjects(const std::set<uint32_t>& objects) {
    RECT client{};
    GetClientRect(plan_, &client);
    const RECT inside{12, 12, client.right - 12, client.bottom - 12};
    std::vector<core::PlanPoint> points;
    bool allInView = true;
    for (const uint32_t o : objects) {
        if (o >= placed_.size() || std::isnan(placed_[o].x)) continue;
        points.push_back(placed_[o]);
        const std::optional<POINT> at = whereDrawn(o);
        if (!at || !PtInRect(&inside, *at)) allInView = false;
    }
    if (allInView || points.empty()) return;
    for (const core::PlanPoint corner : {core::PlanPoint{0, 0}, core::PlanPoint{double(client.right), double(client.bottom)}})
        points.push_back(view_.toWorld(corner));
    view_.fit(points);
    InvalidateRect(plan_, nullptr, FALSE);
}

void ObjectsWindow::fitPlan() {
    // The fit needs only the corners around them: not a copy of every point.
    std::optional<std::pair<core::PlanPoint, core::PlanPoint>> box;
    const auto take = [&box](const core::PlanPoint& p) {
        if (!box) box.emplace(p, p);
        box->first = {std::min(box->first.x, p.x), std::min(box->first.y, p.y)};
        box->second = {std::max(box->second.x, p.x), std::max(box->second.y, p.y)};
    };
    for (const core::PlanPoint& p : placed_)
        if (!std::isnan(p.x)) take(p);
    for (size_t k = 0; k < comparison_.rows.size(); ++k)
        if (const std::optional<core::PlanPoint> was = stoodAt(k)) take(*was);
    view_.fit(box ? std::vector<core::PlanPoint>{box->first, box->second} : std::vector<core::PlanPoint>{});
    InvalidateRect(plan_, nullptr, FALSE);
}

// Pans the plan to the object when it is out of view.
void ObjectsWindow::showObject(uint32_t object) {
    const std::optional<POINT> at = whereDrawn(object);
    RECT client{};
    GetClientRect(plan_, &client);
    if (!at || PtInRect(&client, *at)) return;
    view_.panBy(client.right / 2.0 - at->x, client.bottom / 2.0 - at->y);
    InvalidateRect(plan_, nullptr, FALSE);
}

// Where an object is drawn now: moved by a drag or a run of keys going on.
core::PlanPoint ObjectsWindow::drawnAt(uint32_t object) const {
    core::PlanPoint p = placed_[object];
    if (object >= lifted_.size() || !lifted_[object]) return p;
    const int right = view_.rightAxis(), up = view_.upAxis();
    if (drag_ == PlanDrag::move || drag_ == PlanDrag::copy) {
        const std::array<textfile::Text, 3> by = dragOffset(dragTo_, !shiftHeld_);
        p.x += std::strtod(by[static_cast<size_t>(right)].c_str(), nullptr);
        p.y += std::strtod(by[static_cast<size_t>(up)].c_str(), nullptr);
    } else {
        p.x += run_.offset(right);
        p.y += run_.offset(up);
    }
    return p;
}

std::optional<POINT> ObjectsWindow::whereDrawn(uint32_t object) const {
    if (object >= placed_.size() || std::isnan(placed_[object].x)) return std::nullopt;
    const core::PlanPoint s = view_.toScreenHeld(drawnAt(object));
    return POINT{static_cast<LONG>(std::lround(s.x)), static_cast<LONG>(std::lround(s.y))};
}

std::optional<uint32_t> ObjectsWindow::objectAt(int x, int y) const {
    // The nearest dot within a few pixels, among the objects the list shows.
    constexpr double kReach = 6;
    std::optional<uint32_t> best;
    double bestDistance = kReach * kReach;
    for (uint32_t i = 0; i < placed_.size(); ++i) {
        if (std::isnan(placed_[i].x) || objects_.rowOf(i) < 0) continue;
        const core::PlanPoint s = view_.toScreen(placed_[i]);
        const double d = (s.x - x) * (s.x - x) + (s.y - y) * (s.y - y);
        if (d <= bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

std::set<uint32_t> ObjectsWindow::objectsIn(POINT a, POINT b) const {
    const double left = std::min(a.x, b.x), right = std::max(a.x, b.x), top = std::min(a.y, b.y),
                 bottom = std::max(a.y, b.y);
    std::set<uint32_t> out;
    for (uint32_t i = 0; i < placed_.size(); ++i) {
        if (std::isnan(placed_[i].x) || objects_.rowOf(i) < 0) continue;
        const core::PlanPoint s = view_.toScreen(placed_[i]);
        if (s.x >= left && s.x <= right && s.y >= top && s.y <= bottom) out.insert(i);
    }
    return out;
}

std::array<textfile::Text, 3> ObjectsWindow::dragOffset(POINT to, bool snap) const {
    const core::PlanPoint from = view_.toWorld({static_cast<double>(dragFrom_.x), static_cast<double>(dragFrom_.y)});
    const core::PlanPoint here = view_.toWorld({static_cast<double>(to.x), static_cast<double>(to.y)});
    const auto along = [&](double distance) {
        return snap ? core::snappedOffset(stepText(), distance).value_or("0") : core::freeOffset(distance);
    };
    return core::planOffset(view_.rightAxis(), along(here.x - from.x), view_.upAxis(), along(here.y - from.y));
}

void ObjectsWindow::liftSelection() {
    lifted_.assign(objects_.objectCount(), 0);
    for (const uint32_t o : selectedObjects()) lifted_[o] = 1;
}

void ObjectsWindow::planButtonDown(POINT p, WPARAM keys) {
    flushRun();
    SetFocus(plan_);
    SetCapture(plan_);
    dragFrom_ = dragTo_ = p;
    dragAdds_ = held(VK_CONTROL, keys, MK_CONTROL);
    shiftHeld_ = held(VK_SHIFT, keys, MK_SHIFT);
    pressedOn_ = objectAt(p.x, p.y);
    // A press on a dot not selected selects it alone, so that a drag moves it.
    if (pressedOn_ && !dragAdds_ && !selectedObjects().count(*pressedOn_)) selectObjects({*pressedOn_}, true);
    drag_ = PlanDrag::pending;
}

void ObjectsWindow::planMouseMove(POINT p, WPARAM keys) {
    shiftHeld_ = held(VK_SHIFT, keys, MK_SHIFT);
    if (drag_ == PlanDrag::none) {
        if (!tracking_) {
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, plan_, 0};
            tracking_ = TrackMouseEvent(&track) != FALSE;
        }
        const std::optional<uint32_t> over = objectAt(p.x, p.y);
        if (over != hovered_) {
            hovered_ = over;
            showPlanKeys();
            InvalidateRect(plan_, nullptr, FALSE);
        }
        return;
    }
    if (drag_ == PlanDrag::pan) {
        view_.panBy(p.x - dragTo_.x, p.y - dragTo_.y);
        dragTo_ = p;
        InvalidateRect(plan_, nullptr, FALSE);
        return;
    }
    if (drag_ == PlanDrag::pending || drag_ == PlanDrag::panPending) {
        if (std::abs(p.x - dragFrom_.x) + std::abs(p.y - dragFrom_.y) <= kDragStart) return;
        if (drag_ == PlanDrag::panPending) {
            drag_ = PlanDrag::pan;
            SetCapture(plan_);
            planMouseMove(p, keys);
            return;
        }
        if (pressedOn_) {
            // Ctrl: copies of the selection with the dot pressed in it.
            if (dragAdds_ && !selectedObjects().count(*pressedOn_)) {
                std::set<uint32_t> more = selectedObjects();
                more.insert(*pressedOn_);
                selectObjects(more, false);
            }
            drag_ = dragAdds_ ? PlanDrag::copy : PlanDrag::move;
            liftSelection();
        } else {
            drag_ = PlanDrag::rectangle;
        }
    }
    dragTo_ = p;
    InvalidateRect(plan_, nullptr, FALSE);
}

void ObjectsWindow::planButtonUp(POINT p, WPARAM keys) {
    const PlanDrag ended = drag_;
    drag_ = PlanDrag::none;
    if (GetCapture() == plan_) ReleaseCapture();
    shiftHeld_ = held(VK_SHIFT, keys, MK_SHIFT);
    switch (ended) {
    case PlanDrag::pending: {
        // A click: the dot under it (Ctrl: added or taken away), or nothing.
        // A click on a dot of the selection keeps the selection (the press
        // selected a dot not in it alone).
        if (pressedOn_ && !dragAdds_ && selectedObjects().count(*pressedOn_)) break;
        std::set<uint32_t> selection = dragAdds_ ? selectedObjects() : std::set<uint32_t>{};
        if (pressedOn_ && dragAdds_ && selection.count(*pressedOn_)) selection.erase(*pressedOn_);
        else if (pressedOn_) selection.insert(*pressedOn_);
        selectObjects(selection, true);
        break;
    }
    case PlanDrag::rectangle: {
        std::set<uint32_t> selection = dragAdds_ ? selectedObjects() : std::set<uint32_t>{};
        for (const uint32_t o : objectsIn(dragFrom_, p)) selection.insert(o);
        selectObjects(selection, true);
        break;
    }
    case PlanDrag::move:
    case PlanDrag::copy: {
        const std::array<textfile::Text, 3> by = dragOffset(p, !shiftHeld_);
        lifted_.clear();
        const bool still = std::all_of(by.begin(), by.end(), [](const textfile::Text& t) {
            return t.find_first_not_of("0.-") == textfile::Text::npos;
        });
        if (still) {
            InvalidateRect(plan_, nullptr, FALSE);
            break;
        }
        core::ObjectChange change;
        change.by = {by[0], by[1], by[2]};
        const std::set<uint32_t> selected = selectedObjects();
        std::string_view oneName;
        const std::vector<uint32_t> lines = linesOf(selected, &oneName);
        if (ended == PlanDrag::copy)
            afterChange(editor_.duplicateObjects(lines, 1, change, seen_, oneName), {}, true);
        else
            afterChange(editor_.changeObjects(lines, change, core::ChangeKind::move, seen_, oneName), selected, false);
        break;
    }
    default:
        break;
    }
    InvalidateRect(plan_, nullptr, FALSE);
}

void ObjectsWindow::cancelDrag() {
    drag_ = PlanDrag::none;
    lifted_.clear();
    if (GetCapture() == plan_) ReleaseCapture();
    InvalidateRect(plan_, nullptr, FALSE);
}

// On a dot (selected alone first unless it is in the selection): what can be
// done to the selection; on empty ground: what can be done to the plan. Both
// offer the point as coordinates for the main window's boxes.
void ObjectsWindow::planMenu(POINT at) {
    const std::optional<uint32_t> on = objectAt(at.x, at.y);
    if (on && !selectedObjects().count(*on)) selectObjects({*on}, true);
    const core::PlanPoint world = view_.toWorld({static_cast<double>(at.x), static_cast<double>(at.y)});
    HMENU menu = CreatePopupMenu();
    const auto item = [menu](UINT command, const core::Message& text) {
        AppendMenuW(menu, MF_STRING, command, shownText(text).c_str());
    };
    if (on) {
        item(kDuplicateCommand, core::kPlanDuplicateMenuText);
        item(kRowCommand, core::kPlanRowMenuText);
        item(kTurnLeftCommand, core::kPlanTurnLeftMenuText);
        item(kTurnRightCommand, core::kPlanTurnRightMenuText);
        item(kRemoveCommand, core::kPlanRemoveMenuText);
        item(kTemplateCommand, core::kPlanTemplateMenuText);
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    }
    item(kPlaceHereCommand, core::kPlaceHereMenuText);
    if (!on) {
        item(kSelectAllCommand, core::kPlanSelectAllMenuText);
        item(kFitCommand, core::kPlanFitMenuText);
    }
    POINT screen = at;
    ClientToScreen(plan_, &screen);
    const UINT chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, plan_, nullptr);
    DestroyMenu(menu);
    switch (chosen) {
    case kDuplicateCommand: duplicateSelection(); break;
    case kRowCommand: askForCopies(); break;
    // A turn from the menu is written at once, not after a pause for more keys.
    case kTurnLeftCommand: turnRun(-15); flushRun(); break;
    case kTurnRightCommand: turnRun(15); flushRun(); break;
    case kRemoveCommand: removeSelected(); break;
    case kTemplateCommand: useSelectedAsTemplate(); break;
    case kSelectAllCommand: selectObjects(std::set<uint32_t>(objects_.rows().begin(), objects_.rows().end()), false); break;
    case kFitCommand: fitPlan(); break;
    case kPlaceHereCommand: {
        char x[32], y[32];
        std::snprintf(x, sizeof x, "%.3f", world.x);
        std::snprintf(y, sizeof y, "%.3f", world.y);
        const core::Axis axes[3] = {core::Axis::X, core::Axis::Y, core::Axis::Z};
        editor_.placeAt(axes[view_.rightAxis()], x, axes[view_.upAxis()], y);
        break;
    }
    default: break;
    }
}

// Why a key did nothing, on the line under the plan until the mouse or the
// selection changes what it names.
void ObjectsWindow::noteOnKeysLine(const core::Message& note) {
    if (planKeys_) SetWindowTextW(planKeys_, shownText(note).c_str());
}

// The keys that act on what is under the mouse and selected, under the plan.
void ObjectsWindow::showPlanKeys() {
    if (!planKeys_) return;
    const bool onSelection = !selectedObjects().empty() || hovered_.has_value();
    const std::wstring text = shownText(onSelection ? core::kPlanKeysOnSelection : core::kPlanKeysOnGround);
    SetWindowTextW(planKeys_, text.c_str());
}

LRESULT CALLBACK ObjectsWindow::planProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<ObjectsWindow*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    return self && self->plan_ == h ? self->handlePlan(msg, wp, lp) : DefWindowProcW(h, msg, wp, lp);
}

// Drawn into a bitmap in memory, then copied at once: no flicker, and the
// dots are written straight into its pixels.
void ObjectsWindow::drawPlan(HDC dc) {
    RECT r{};
    GetClientRect(plan_, &r);
    const int width = std::max<int>(1, r.right), height = std::max<int>(1, r.bottom);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;  // top-down rows
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!memory || !bitmap || !bits) {
        if (bitmap) DeleteObject(bitmap);
        if (memory) DeleteDC(memory);
        return;
    }
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    auto* pixels = static_cast<uint32_t*>(bits);
    std::fill(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height), pixelOf(kBackground));

    // Axes: a mark every round step, with its value.
    HGDIOBJ oldFont = SelectObject(memory, font_);
    SetBkMode(memory, TRANSPARENT);
    SetTextColor(memory, RGB(90, 90, 90));
    HPEN pen = CreatePen(PS_SOLID, 1, kAxis);
    HGDIOBJ oldPen = SelectObject(memory, pen);
    const double step = view_.tickStep(80);
    const core::PlanPoint low = view_.toWorld({0, static_cast<double>(height)}),
                          high = view_.toWorld({static_cast<double>(width), 0});
    for (const double v : view_.ticks(low.x, high.x, step)) {
        const int x = static_cast<int>(std::lround(view_.toScreenHeld({v, 0}).x));
        MoveToEx(memory, x, 0, nullptr);
        LineTo(memory, x, height);
        wchar_t label[32];
        std::swprintf(label, 32, L"%g", std::abs(v) < step / 2 ? 0.0 : v);
        TextOutW(memory, x + 2, height - 16, label, static_cast<int>(wcslen(label)));
    }
    for (const double v : view_.ticks(low.y, high.y, step)) {
        const int y = static_cast<int>(std::lround(view_.toScreenHeld({0, v}).y));
        MoveToEx(memory, 0, y, nullptr);
        LineTo(memory, width, y);
        wchar_t label[32];
        std::swprintf(label, 32, L"%g", std::abs(v) < step / 2 ? 0.0 : v);
        TextOutW(memory, 2, y - 14, label, static_cast<int>(wcslen(label)));
    }
    const wchar_t names[] = L"XYZ";
    const wchar_t axes[4] = {names[view_.rightAxis()], L' ', names[view_.upAxis()], 0};
    TextOutW(memory, width - 30, 2, axes, 3);

    const auto put = [&](int x, int y, uint32_t colour) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = colour;
    };
    const auto screenOf = [&](core::PlanPoint p) {
        const core::PlanPoint s = view_.toScreenHeld(p);
        return POINT{static_cast<LONG>(std::lround(s.x)), static_cast<LONG>(std::lround(s.y))};
    };
    // A round dot: a square without its corners, a row at a time.
    const auto dotAt = [&](POINT c, uint32_t colour, int radius) {
        for (int y = std::max<int>(0, c.y - radius); y <= std::min<int>(height - 1, c.y + radius); ++y) {
            const int across = radius < 3 ? radius : std::min<int>(radius, 2 * radius - 1 - std::abs(y - c.y));
            const int from = std::max<int>(0, c.x - across), to = std::min<int>(width - 1, c.x + across);
            if (from <= to) {
                uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
                std::fill(row + from, row + to + 1, colour);
            }
        }
    };
    const auto dot = [&](core::PlanPoint at, uint32_t colour, int radius) { dotAt(screenOf(at), colour, radius); };
    // Seen from above, a short tick from each dot in view shows which way
    // the object faces: yaw 0 up the plan, a positive yaw clockwise.
    const bool fromAbove = view_.plane() == core::PlanPlane::xz;
    const auto tick = [&](uint32_t i, core::PlanPoint at, uint32_t colour) {
        if (!fromAbove) return;
        const POINT c = screenOf(at);
        if (c.x < -kTickLength || c.y < -kTickLength || c.x > width + kTickLength || c.y > height + kTickLength) return;
        const double yaw = facing(i);
        if (std::isnan(yaw)) return;
        const double a = yaw * 3.141592653589793 / 180;
        for (int k = 3; k <= kTickLength; ++k)
            put(static_cast<int>(std::lround(c.x + k * std::sin(a))), static_cast<int>(std::lround(c.y - k * std::cos(a))),
                colour);
    };
    // The dots: those the filter hides faint, the selected ones last, larger
    // and in colour; the last added with a ring, selected or not. Each at
    // least 6 pixels across at any zoom, to be hit.
    const uint32_t plain = pixelOf(kDot), faint = pixelOf(kFilteredDot);
    const bool filtered = objects_.rows().size() != objects_.objectCount();
    const bool copying = drag_ == PlanDrag::copy;
    size_t inView = 0;
    const auto shown = [&](uint32_t i) {
        if (std::isnan(placed_[i].x)) return false;
        const bool lifted = i < lifted_.size() && lifted_[i];
        return !lifted || copying;  // else drawn where it is being taken
    };
    // A large map puts many objects on one pixel: each pixel a dot is centred
    // on is marked, then stamped once, the faint dots first and the plain over them.
    constexpr int kRadius = 3, kFaintMark = 1, kPlainMark = 2;
    const int markWidth = width + 2 * kRadius, markHeight = height + 2 * kRadius;
    std::vector<uint8_t> centred(static_cast<size_t>(markWidth) * static_cast<size_t>(markHeight), 0);
    for (uint32_t i = 0; i < placed_.size(); ++i) {
        if (!shown(i)) continue;
        const POINT c = screenOf(placed_[i]);
        if (c.x >= 0 && c.y >= 0 && c.x < width && c.y < height) ++inView;
        if (c.x < -kRadius || c.y < -kRadius || c.x >= width + kRadius || c.y >= height + kRadius) continue;
        centred[static_cast<size_t>(c.y + kRadius) * static_cast<size_t>(markWidth) + static_cast<size_t>(c.x + kRadius)] |=
            filtered && objects_.rowOf(i) < 0 ? kFaintMark : kPlainMark;
    }
    for (const int mark : {kFaintMark, kPlainMark})
        for (int y = 0; y < markHeight; ++y)
            for (int x = 0; x < markWidth; ++x)
                if (centred[static_cast<size_t>(y) * static_cast<size_t>(markWidth) + static_cast<size_t>(x)] & mark)
                    dotAt(POINT{x - kRadius, y - kRadius}, mark == kFaintMark ? faint : plain, kRadius);
    // Ticks only where they can be told apart (about 10 by 10 pixels a
    // dot): a plan of 400,000 objects fitted would read every yaw for noise.
    if (inView * 100 <= static_cast<size_t>(width) * static_cast<size_t>(height))
        for (uint32_t i = 0; i < placed_.size(); ++i)
            if (shown(i)) tick(i, placed_[i], filtered && objects_.rowOf(i) < 0 ? faint : plain);
    // An outline round a point: a ring, or a square.
    const auto outline = [&](core::PlanPoint at, uint32_t colour, int radius, bool square) {
        const POINT c = screenOf(at);
        if (square) {
            for (int k = -radius; k <= radius; ++k) {
                put(c.x + k, c.y - radius, colour);
                put(c.x + k, c.y + radius, colour);
                put(c.x - radius, c.y + k, colour);
                put(c.x + radius, c.y + k, colour);
            }
            return;
        }
        for (int k = 0; k < 64; ++k) {
            const double a = k * 6.283185307179586 / 64;
            put(static_cast<int>(std::lround(c.x + radius * std::cos(a))),
                static_cast<int>(std::lround(c.y + radius * std::sin(a))), colour);
        }
    };
    drawComparison(memory, outline);
    const uint32_t red = pixelOf(kSelectedDot);
    for (const uint32_t i : selectedObjects())
        if (i < placed_.size() && !std::isnan(placed_[i].x)) {
            if (copying) dot(placed_[i], red, 3);
            dot(drawnAt(i), red, 4);
            tick(i, drawnAt(i), red);
        }
    if (lastAdded_ && *lastAdded_ < placed_.size() && !std::isnan(placed_[*lastAdded_].x))
        for (const int radius : {6, 7}) outline(drawnAt(*lastAdded_), pixelOf(kAddedRing), radius, false);
    if (drag_ == PlanDrag::rectangle) {
        const RECT box{std::min(dragFrom_.x, dragTo_.x), std::min(dragFrom_.y, dragTo_.y),
                       std::max(dragFrom_.x, dragTo_.x) + 1, std::max(dragFrom_.y, dragTo_.y) + 1};
        DrawFocusRect(memory, &box);
    }

    // The object under the pointer: its name, model and position.
    if (hovered_ && *hovered_ < objects_.objectCount() && drag_ == PlanDrag::none) {
        const core::SceneObject& o = objects_.read().objects[*hovered_];
        const std::wstring text = shownText(textfile::concatTexts(
            {o.name, "  ", o.hasModel ? o.model : std::string_view(), "  (", o.x, ", ", o.y, ", ", o.z, ")"}));
        SetTextColor(memory, RGB(0, 0, 0));
        SetBkMode(memory, OPAQUE);
        SetBkColor(memory, RGB(255, 255, 225));
        TextOutW(memory, 4, 4, text.c_str(), static_cast<int>(text.size()));
    }
    BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, oldPen);
    SelectObject(memory, oldFont);
    DeleteObject(pen);
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

LRESULT ObjectsWindow::handlePlan(UINT msg, WPARAM wp, LPARAM lp) {
    const POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(plan_, &ps);
        drawPlan(dc);
        EndPaint(plan_, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        view_.setViewport(LOWORD(lp), HIWORD(lp));
        InvalidateRect(plan_, nullptr, FALSE);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_MOUSEWHEEL: {
        POINT at = p;
        ScreenToClient(plan_, &at);
        view_.zoomAt({static_cast<double>(at.x), static_cast<double>(at.y)},
                     std::pow(1.25, GET_WHEEL_DELTA_WPARAM(wp) / static_cast<double>(WHEEL_DELTA)));
        InvalidateRect(plan_, nullptr, FALSE);
        return 0;
    }
    case WM_LBUTTONDOWN:
        planButtonDown(p, wp);
        return 0;
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
        // The mouse is held only once it pans: a right click's menu must
        // find it free.
        if (drag_ != PlanDrag::none) return 0;
        SetFocus(plan_);
        dragFrom_ = dragTo_ = p;
        drag_ = PlanDrag::panPending;
        return 0;
    case WM_MOUSEMOVE:
        planMouseMove(p, wp);
        return 0;
    case WM_MOUSELEAVE:
        tracking_ = false;
        if (hovered_) {
            hovered_.reset();
            showPlanKeys();
            InvalidateRect(plan_, nullptr, FALSE);
        }
        return 0;
    case WM_LBUTTONUP:
        if (drag_ != PlanDrag::none && drag_ != PlanDrag::pan && drag_ != PlanDrag::panPending) planButtonUp(p, wp);
        return 0;
    case WM_MBUTTONUP:
        if (drag_ == PlanDrag::pan || drag_ == PlanDrag::panPending) cancelDrag();
        return 0;
    case WM_CAPTURECHANGED:
        // Capture taken away (another window, a message box): the drag ends as it began.
        if (drag_ != PlanDrag::none && reinterpret_cast<HWND>(lp) != plan_) cancelDrag();
        return 0;
    case WM_KILLFOCUS:
        flushRun();
        return 0;
    case WM_LBUTTONDBLCLK:
        // On empty ground it fits the plan; on a dot it is a press like any
        // other (a quick second press starts a drag).
        if (objectAt(p.x, p.y)) planButtonDown(p, wp);
        else fitPlan();
        return 0;
    case WM_RBUTTONUP: {
        // A right drag panned; a right click offers what can be done there.
        const bool panned = drag_ == PlanDrag::pan;
        cancelDrag();
        if (!panned) planMenu(p);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(plan_, msg, wp, lp);
}

}  // namespace ui
