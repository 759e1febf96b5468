// Building the window: its class (registered once per process), the frame,
// and the 21 controls from the description table.
#include "core/texts/messages.h"
#include "ui/gbk_text.h"
#include "ui/main_window_binding.h"
#include "ui/window_class.h"
#include "ui/window_messages.h"

namespace ui {
namespace {

constexpr wchar_t kClassName[] = L"AdderMainWindow";

// Once the class exists, registerClassOnce leaves it alone, so a later call with another proc
// still returns true but the first proc stays in force.
bool registerMainClass(HINSTANCE instance, WNDPROC proc) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kClassName;
    wc.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                             GetSystemMetrics(SM_CYICON), 0));
    wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    return registerClassOnce(wc);
}

struct ClassAndStyle {
    const wchar_t* cls;
    DWORD style;
    DWORD exStyle;
};

// Maps a table row to a Win32 class name and styles; only edit boxes depend on a second field,
// editMode. Group boxes and labels get no WS_TABSTOP, so Tab passes over them.
ClassAndStyle classAndStyle(const ControlRecord& c) {
    const DWORD base = WS_CHILD | WS_VISIBLE;
    switch (c.kind) {
    case ControlKind::EditBox: {
        DWORD style = base | WS_TABSTOP;
        // Return makes a new line only in the multi-line box; the others scroll sideways instead,
        // and integer gets the same style as normal at this point.
        if (c.editMode == EditMode::multiLine)
            style |= ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL;
        else
            style |= ES_AUTOHSCROLL;
        if (c.editMode == EditMode::readOnly) style |= ES_READONLY;
        return {L"EDIT", style, WS_EX_CLIENTEDGE};
    }
    case ControlKind::Button: return {L"BUTTON", base | WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE, 0};
    case ControlKind::CheckBox: return {L"BUTTON", base | WS_TABSTOP | BS_AUTOCHECKBOX | BS_VCENTER, 0};
    case ControlKind::GroupBox: return {L"BUTTON", base | BS_GROUPBOX, 0};
    case ControlKind::ComboBox:
        // The open list is exactly as tall as asked, not cut to whole rows.
        return {L"COMBOBOX", base | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_NOINTEGRALHEIGHT | WS_VSCROLL, 0};
    // SS_NOPREFIX shows an ampersand as itself instead of underlining the next letter.
    case ControlKind::Label: return {L"STATIC", base | SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, 0};
    case ControlKind::CommonDlg: break;
    }
    // No window class for the dialog row; createControls skips that row before it gets here.
    return {nullptr, 0, 0};
}

}  // namespace

// The steps depend on each other: the DPI before any scaled size, the window before its menu and
// children, and the children before layOut, which gives them their font and real size. A failed
// registration, window or control returns false before the window is shown.
bool MainWindowBinding::create(HINSTANCE instance) {
    if (!registerMainClass(instance, windowProc)) return false;

    HDC screen = GetDC(nullptr);
    systemDpi_ = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // scaled() reads dpi_, so it needs a value before the window exists. At 120 DPI the 385 by 281
    // frame becomes 481 by 351, and on a 1920 by 1080 screen its corner is 719,364.
    dpi_ = systemDpi_;

    const int width = scaled(kMainWindow.width), height = scaled(kMainWindow.height);
    const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    window_ = CreateWindowExW(0, kClassName, shownText(kMainWindow.title).c_str(),
                              WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, left, top, width, height, nullptr, nullptr,
                              instance, this);
    if (!window_) return false;
    dpi_ = windowDpi(window_, systemDpi_);
    if (dpi_ != systemDpi_) {  // a monitor of its own DPI: size and centre again
        SetWindowPos(window_, nullptr, (GetSystemMetrics(SM_CXSCREEN) - scaled(kMainWindow.width)) / 2,
                     (GetSystemMetrics(SM_CYSCREEN) - scaled(kMainWindow.height)) / 2, scaled(kMainWindow.width),
                     scaled(kMainWindow.height), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // FALSE gives this window its own copy of the system menu to change.
    HMENU system = GetSystemMenu(window_, FALSE);
    for (UINT item : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE}) DeleteMenu(system, item, MF_BYCOMMAND);
    // Undo and restore sit above Close, greyed until there is something to
    // take back or to restore from.
    InsertMenuW(system, SC_CLOSE, MF_BYCOMMAND | MF_STRING | MF_GRAYED, kUndoCommand,
                shownText(core::kUndoPlainCaption).c_str());
    // Each insert lands directly above Close, thus below the earlier ones: undo, restore, history,
    // objects, find, separator, Close.
    InsertMenuW(system, SC_CLOSE, MF_BYCOMMAND | MF_STRING | MF_GRAYED, kRestoreCommand,
                shownText(core::kRestoreMenuText).c_str());
    InsertMenuW(system, SC_CLOSE, MF_BYCOMMAND | MF_STRING, kHistoryCommand, shownText(core::kHistoryMenuText).c_str());
    InsertMenuW(system, SC_CLOSE, MF_BYCOMMAND | MF_STRING, kObjectsCommand, shownText(core::kObjectsMenuText).c_str());
    InsertMenuW(system, SC_CLOSE, MF_BYCOMMAND | MF_STRING, kFindCommand, shownText(core::kFindMenuText).c_str());
    InsertMenuW(system, SC_CLOSE, MF_BYCOMMAND | MF_SEPARATOR, 0, nullptr);

    if (!createControls(instance)) return false;
    layOut();

    // The editor starts only once the controls exist and are placed, and before the window is
    // first shown.
    eventsHeld_ = false;
    editor_->start();
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
    SetForegroundWindow(window_);
    SetFocus(controls_[control::folderBox]);
    return true;
}

bool MainWindowBinding::createControls(HINSTANCE instance) {
    // Created in reverse description order, so that the z-order matches the Tab order.
    for (int i = kControlCount - 1; i >= 0; --i) {
        const ControlRecord& c = kControls[static_cast<size_t>(i)];
        if (c.kind == ControlKind::CommonDlg) continue;  // the file dialog is made when it runs
        const ClassAndStyle cs = classAndStyle(c);
        // Size zero here, as layOut sets the places. The id is the row number plus 100, so the
        // folder box, row 20, gets 120.
        HWND h = CreateWindowExW(cs.exStyle, cs.cls, shownText(c.text).c_str(), cs.style, 0, 0, 0, 0, window_,
                                 reinterpret_cast<HMENU>(INT_PTR{kFirstControlId + i}), instance, nullptr);
        if (!h) return false;
        // The slot has the row's own index, which is why control::groupBox and its like can index
        // controls_ directly.
        controls_[static_cast<size_t>(i)] = h;
        if (c.kind == ControlKind::EditBox) filterEdit(h, this);
    }
    // The group box lies under the boxes it frames.
    SetWindowPos(controls_[control::groupBox], HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return true;
}

}  // namespace ui
