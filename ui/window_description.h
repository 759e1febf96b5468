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

extern const WindowRecord kMainWindow;
extern const std::array<ControlRecord, kControlCount> kControls;

// The group box's children lie inside it; this is their place in the window.
struct Rect {
    int32_t left, top, width, height;
};
Rect windowRect(const ControlRecord& control);

// Tab order: the focus-taking controls in reverse description order.
std::array<int32_t, 12> focusOrder();

}  // namespace ui
