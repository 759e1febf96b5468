// The main window as one fixed table: the window record and its 21 controls in
// description order. Places and sizes are design pixels at 96 DPI; texts are GBK.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace ui {

enum class ControlKind { EditBox, GroupBox, Label, Button, CheckBox, ComboBox, CommonDlg };

enum class EditMode { none, normal, readOnly, integer, multiLine };

enum class Parent { window, groupBox };

struct ControlRecord {
    std::string_view name;
    ControlKind kind;
    Parent parent;
    int32_t left, top, width, height;  // relative to the parent's top-left corner
    bool visible;
    bool takesFocus;
    std::string_view text;
    EditMode editMode;
};

struct WindowRecord {
    std::string_view title;
    int32_t width, height;  // outer frame
    int32_t left, top;      // kept in the description, unused: the window opens centred
};

inline constexpr int32_t kControlCount = 21;

// Names and texts are GBK byte escapes, so this file's own encoding cannot
// change them; the comment at the end of each row says which control it is.
inline constexpr WindowRecord kMainWindow{
    "\xE1\xB0\xB7\xE6\xB5\xD8\xCD\xBC\xCE\xEF\xC6\xB7\xCC\xED\xBC\xD3\xC6\xF7", 385, 281, 50, 50};

namespace description {
using K = ControlKind;
using M = EditMode;
inline constexpr Parent W = Parent::window;
inline constexpr Parent G = Parent::groupBox;
}  // namespace description

inline constexpr std::array<ControlRecord, kControlCount> kControls = [] {
    using namespace description;
    return std::array<ControlRecord, kControlCount>{{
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
}();

// A control's place in the table, found by its name; -1 for no such name.
constexpr int32_t controlIndex(std::string_view name) {
    for (int32_t i = 0; i < kControlCount; ++i)
        if (kControls[static_cast<size_t>(i)].name == name) return i;
    return -1;
}

// The controls the program and its tests address, by their names in the table.
namespace control {
inline constexpr int32_t previewButton = controlIndex("\xB0\xB4\xC5\xA5" "3");
inline constexpr int32_t modelBox = controlIndex("\xCE\xEF\xC6\xB7\xB1\xE0\xBC\xAD\xBF\xF2");
inline constexpr int32_t nameBox = controlIndex("\xC3\xFB\xB3\xC6\xB1\xE0\xBC\xAD\xBF\xF2");
inline constexpr int32_t zBox = controlIndex("Z\xB1\xE0\xBC\xAD\xBF\xF2");
inline constexpr int32_t yBox = controlIndex("Y\xB1\xE0\xBC\xAD\xBF\xF2");
inline constexpr int32_t xBox = controlIndex("X\xB1\xE0\xBC\xAD\xBF\xF2");
inline constexpr int32_t groupBox = controlIndex("\xB7\xD6\xD7\xE9\xBF\xF2" "1");
inline constexpr int32_t addButton = controlIndex("\xB0\xB4\xC5\xA5" "2");
inline constexpr int32_t previewBox = controlIndex("\xB1\xE0\xBC\xAD\xBF\xF2" "2");
inline constexpr int32_t fullPreviewBox = controlIndex("\xD1\xA1\xD4\xF1\xBF\xF2" "1");
inline constexpr int32_t mapList = controlIndex("\xD7\xE9\xBA\xCF\xBF\xF2" "1");
inline constexpr int32_t folderButton = controlIndex("\xB0\xB4\xC5\xA5" "1");
inline constexpr int32_t folderBox = controlIndex("\xB1\xE0\xBC\xAD\xBF\xF2" "1");
}  // namespace control
static_assert(control::previewButton >= 0 && control::modelBox >= 0 && control::nameBox >= 0 &&
              control::zBox >= 0 && control::yBox >= 0 && control::xBox >= 0 && control::groupBox >= 0 &&
              control::addButton >= 0 && control::previewBox >= 0 && control::fullPreviewBox >= 0 &&
              control::mapList >= 0 && control::folderButton >= 0 && control::folderBox >= 0);

// The group box's children lie inside it; this is their place in the window.
struct Rect {
    int32_t left, top, width, height;
};
Rect windowRect(const ControlRecord& control);

// Tab order: the focus-taking controls in reverse description order.
std::array<int32_t, 12> focusOrder();

}  // namespace ui
