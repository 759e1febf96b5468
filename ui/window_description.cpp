#include "ui/window_description.h"

namespace ui {

// Names and texts are GBK byte escapes, so this file's own encoding cannot
// change them; the comment at the end of each row says which control it is.
const WindowRecord kMainWindow{
    "\xE1\xB0\xB7\xE6\xB5\xD8\xCD\xBC\xCE\xEF\xC6\xB7\xCC\xED\xBC\xD3\xC6\xF7", 385, 281, 50, 50};

using K = ControlKind;
using M = EditMode;
constexpr Parent W = Parent::window;
constexpr Parent G = Parent::groupBox;

const std::array<ControlRecord, kControlCount> kControls{{
    {"\xB0\xB4\xC5\xA5" "3", K::Button, W, 264, 222, 33, 19, true, true, "\xD4\xA4\xC0\xC0", M::none},  // preview button
    {"\xB1\xEA\xC7\xA9" "7", K::Label, W, 22, 223, 33, 13, true, false, "\xCE\xEF\xC6\xB7\xA3\xBA", M::none},
    {"\xCE\xEF\xC6\xB7\xB1\xE0\xBC\xAD\xBF\xF2", K::EditBox, W, 62, 216, 96, 24, true, true, "", M::normal},  // model
    {"\xB1\xEA\xC7\xA9" "6", K::Label, W, 22, 195, 33, 13, true, false, "\xC3\xFB\xB3\xC6\xA3\xBA", M::none},
    {"\xC3\xFB\xB3\xC6\xB1\xE0\xBC\xAD\xBF\xF2", K::EditBox, W, 62, 188, 96, 24, true, true, "", M::normal},  // name
    {"\xB1\xEA\xC7\xA9" "5", K::Label, G, 13, 93, 15, 13, true, false, "Z\xA3\xBA", M::none},
    {"\xB1\xEA\xC7\xA9" "4", K::Label, G, 13, 25, 15, 13, true, false, "X\xA3\xBA", M::none},
    {"\xB1\xEA\xC7\xA9" "3", K::Label, G, 13, 59, 15, 13, true, false, "Y\xA3\xBA", M::none},
    {"Z\xB1\xE0\xBC\xAD\xBF\xF2", K::EditBox, G, 36, 81, 96, 24, true, true, "", M::integer},
    {"Y\xB1\xE0\xBC\xAD\xBF\xF2", K::EditBox, G, 36, 51, 96, 24, true, true, "", M::integer},
    {"X\xB1\xE0\xBC\xAD\xBF\xF2", K::EditBox, G, 36, 21, 96, 24, true, true, "", M::integer},
    {"\xB7\xD6\xD7\xE9\xBF\xF2" "1", K::GroupBox, W, 21, 65, 144, 119, true, false, "\xD7\xF8\xB1\xEA", M::none},
    {"\xB0\xB4\xC5\xA5" "2", K::Button, W, 307, 222, 56, 19, true, true, "\xC8\xB7\xB6\xA8\xCC\xED\xBC\xD3", M::none},  // add
    {"\xB1\xEA\xC7\xA9" "2", K::Label, W, 149, 43, 33, 13, true, false, "\xD4\xA4\xC0\xC0\xA3\xBA", M::none},
    {"\xB1\xE0\xBC\xAD\xBF\xF2" "2", K::EditBox, W, 184, 40, 178, 178, true, true, "", M::multiLine},  // preview
    {"\xD1\xA1\xD4\xF1\xBF\xF2" "1", K::CheckBox, W, 186, 224, 69, 15, true, true, "\xC8\xAB\xB2\xBF\xD4\xA4\xC0\xC0", M::none},
    {"\xB1\xEA\xC7\xA9" "1", K::Label, W, 15, 43, 33, 13, true, false, "\xB5\xD8\xCD\xBC\xA3\xBA", M::none},
    {"\xD7\xE9\xBA\xCF\xBF\xF2" "1", K::ComboBox, W, 53, 39, 92, 20, true, true, "", M::none},  // map list
    {"\xCD\xA8\xD3\xC3\xB6\xD4\xBB\xB0\xBF\xF2" "1", K::CommonDlg, W, 232, 8, 24, 24, false, false, "", M::none},
    {"\xB0\xB4\xC5\xA5" "1", K::Button, W, 291, 7, 72, 25, true, true, "\xE1\xB0\xB7\xE6\xC4\xBF\xC2\xBC", M::none},  // folder
    {"\xB1\xE0\xBC\xAD\xBF\xF2" "1", K::EditBox, W, 14, 8, 264, 24, true, true, "", M::readOnly},  // game folder
}};

Rect windowRect(const ControlRecord& control) {
    Rect r{control.left, control.top, control.width, control.height};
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
