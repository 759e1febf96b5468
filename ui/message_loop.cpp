// The event loop and the keyboard: Tab and Shift+Tab move through the
// description's focus order, Esc closes, and nothing else moves the focus.
#include "ui/main_window_binding.h"
#include "ui/window_messages.h"

namespace ui {

HWND MainWindowBinding::nextInTabOrder(HWND from, bool backwards) const {
    const auto order = focusOrder();
    const int n = static_cast<int>(order.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (controls_[static_cast<size_t>(order[static_cast<size_t>(i)])] == from) at = i;
    // From outside the order (the window itself), Tab starts at either end.
    const int next = at < 0 ? (backwards ? n - 1 : 0) : (at + (backwards ? n - 1 : 1)) % n;
    return controls_[static_cast<size_t>(order[static_cast<size_t>(next)])];
}

// Where Ctrl+Z means undo typing, as in any text box.
bool MainWindowBinding::focusInEditableBox() const {
    const int index = indexOf(GetFocus());
    if (index < 0 || kControls[static_cast<size_t>(index)].kind != ControlKind::EditBox) return false;
    return kControls[static_cast<size_t>(index)].editMode != EditMode::readOnly;
}

int MainWindowBinding::run() {
    MSG m;
    const auto inObjectsWindow = [this](HWND h) {
        return objects_->isOpen() && (h == objects_->window() || IsChild(objects_->window(), h));
    };
    const auto inEitherWindow = [&](HWND h) { return h == window_ || IsChild(window_, h) || inObjectsWindow(h); };
    const auto withControl = [] { return GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0; };
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        // F2 anywhere in either window opens the objects window or brings it to the front.
        if (m.message == WM_KEYDOWN && m.wParam == VK_F2 && inEitherWindow(m.hwnd)) {
            openObjectsWindow();
            continue;
        }
        // Ctrl+F in either window opens the find window or brings it to the front.
        if (m.message == WM_KEYDOWN && m.wParam == 'F' && withControl() && inEitherWindow(m.hwnd)) {
            openFindWindow();
            continue;
        }
        // Ctrl+H in either window shows the map's history over it.
        if (m.message == WM_KEYDOWN && m.wParam == 'H' && withControl() && inEitherWindow(m.hwnd)) {
            showHistoryOver(inObjectsWindow(m.hwnd) ? objects_->window() : window_);
            continue;
        }
        if (find_->handleKey(m)) continue;
        if (find_->isOpen() && IsDialogMessageW(find_->window(), &m)) continue;
        if (objects_->handleKey(m)) continue;
        if (objects_->isOpen() && IsDialogMessageW(objects_->window(), &m)) continue;
        if (m.message == WM_KEYDOWN && (m.hwnd == window_ || IsChild(window_, m.hwnd))) {
            // Esc closes the window, except that on an open map list it only
            // closes the list.
            if (m.wParam == VK_ESCAPE && !SendMessageW(controls_[control::mapList], CB_GETDROPPEDSTATE, 0, 0)) {
                PostMessageW(window_, WM_CLOSE, 0, 0);
                continue;
            }
            if (m.wParam == VK_TAB) {
                // No TranslateMessage: the preview box gets no tab character.
                SetFocus(nextInTabOrder(GetFocus(), GetKeyState(VK_SHIFT) < 0));
                continue;
            }
            // Ctrl+Z takes back the last add, except in a box the user types
            // in, where it keeps its usual meaning (as in the file manager).
            if (m.wParam == 'Z' && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0 &&
                !focusInEditableBox()) {
                undo();
                continue;
            }
            // Arrow keys belong to the control (caret, list); dialog handling
            // would turn them into focus moves off buttons and the check box.
            if (m.wParam == VK_LEFT || m.wParam == VK_RIGHT || m.wParam == VK_UP || m.wParam == VK_DOWN) {
                TranslateMessage(&m);
                DispatchMessageW(&m);
                continue;
            }
        }
        if (IsDialogMessageW(window_, &m)) continue;
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    return 0;
}

}  // namespace ui
