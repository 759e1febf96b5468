/*
 * Reads the control table to give a control's place in window coordinates and to list the
 * focus-taking rows from the table's end.
 */
#include "ui/window_description.h"

namespace ui {

Rect windowRect(const ControlRecord& control) {
    Rect r{control.left, control.top, control.width, control.height};
    // The X box at 36,21 in the group at 21,65 ends at 57,86.
    if (control.parent == Parent::groupBox) {
        for (const auto& c : kControls) {
            if (c.kind == ControlKind::GroupBox) {
                r.left += c.left;
                r.top += c.top;
            }
        }
    }
    return r;
}

std::array<int32_t, 12> focusOrder() {
    std::array<int32_t, 12> order{};
    size_t n = 0;
    for (int32_t i = kControlCount - 1; i >= 0 && n < order.size(); --i)
        if (kControls[static_cast<size_t>(i)].takesFocus) order[n++] = i;
    return order;
}

}  // namespace ui
