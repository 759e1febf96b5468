#include "ui/main_window_binding.h"

#include <commdlg.h>

#include <vector>

#include "ui/coordinate_text.h"

namespace ui {
namespace {

constexpr UINT kGbk = 936;
constexpr UINT kListPicked = WM_APP + 1;  // queued behind the list's own handling
constexpr int kFirstId = 100;             // never IDOK or IDCANCEL

enum Index : int {
    previewButton = 0, modelBox = 2, nameBox = 4, zBox = 8, yBox = 9, xBox = 10, groupBox = 11,
    addButton = 12, previewBox = 14, fullPreviewBox = 15, mapList = 17, folderButton = 19, folderBox = 20,
};

// "xin xi:" - the message box title.
constexpr char kMessageTitle[] = "\xD0\xC5\xCF\xA2\xA3\xBA";

std::wstring toWide(std::string_view gbk) {
    if (gbk.empty()) return {};
    // Bytes that are not valid GBK cannot be shown exactly; show them as best
    // the conversion can rather than not at all.
    DWORD flags = MB_ERR_INVALID_CHARS;
    int n = MultiByteToWideChar(kGbk, flags, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
    if (n <= 0) {
        flags = 0;
        n = MultiByteToWideChar(kGbk, flags, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
    }
    std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(kGbk, flags, gbk.data(), static_cast<int>(gbk.size()), out.data(), n);
    return out;
}

bool fitsGbk(const std::wstring& wide) {
    if (wide.empty()) return true;
    BOOL lossy = FALSE;
    WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                        &lossy);
    return !lossy;
}

core::Text toGbk(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int n = WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), nullptr,
                                      0, nullptr, nullptr);
    core::Text out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                            nullptr, nullptr);
    return out;
}

std::wstring windowText(HWND h) {
    const int n = GetWindowTextLengthW(h);
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    const int got = GetWindowTextW(h, s.data(), n + 1);
    s.resize(static_cast<size_t>(got > 0 ? got : 0));
    return s;
}

std::wstring clipboardText(HWND owner) {
    std::wstring out;
    if (!OpenClipboard(owner)) return out;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
            out = p;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return out;
}

int axisIndex(core::Axis axis) {
    return axis == core::Axis::X ? xBox : axis == core::Axis::Y ? yBox : zBox;
}

}  // namespace

MainWindowBinding::MainWindowBinding() : editor_(std::make_unique<core::ItemEditor>(*this)) {}

MainWindowBinding::~MainWindowBinding() {
    if (font_) DeleteObject(font_);
}

int32_t MainWindowBinding::scaled(int32_t v) const { return MulDiv(v, dpi_, 96); }

// The window's own DPI where Windows tells it (10 and later), else the system's.
int MainWindowBinding::windowDpi(HWND window, int fallback) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto getDpi = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    const UINT dpi = getDpi ? getDpi(window) : 0;
    return dpi ? static_cast<int>(dpi) : fallback;
}

// Places every control and sizes the font from the 96-DPI design numbers for
// the window's current DPI; run at creation and whenever the DPI changes.
void MainWindowBinding::layOut() {
    LOGFONTW lf{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    lf.lfHeight = MulDiv(lf.lfHeight, dpi_, systemDpi_);  // the stock font is sized for the system DPI
    HFONT font = CreateFontIndirectW(&lf);
    for (int i = 0; i < kControlCount; ++i) {
        HWND h = controls_[static_cast<size_t>(i)];
        if (!h) continue;
        const ControlRecord& c = kControls[static_cast<size_t>(i)];
        const Rect r = windowRect(c);
        // The open map list reaches 160 pixels below the control's top.
        const int height = c.kind == ControlKind::ComboBox ? 160 : r.height;
        SetWindowPos(h, nullptr, scaled(r.left), scaled(r.top), scaled(r.width), scaled(height),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    if (font_) DeleteObject(font_);
    font_ = font;
    // Rows one pixel taller than the font's default (the list box takes it
    // where the combo box refuses it).
    HWND list = controls_[mapList];
    SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    const LRESULT row = SendMessageW(list, CB_GETITEMHEIGHT, 0, 0);
    if (row != CB_ERR && SendMessageW(list, CB_SETITEMHEIGHT, 0, row + 1) == CB_ERR) {
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        if (GetComboBoxInfo(list, &info)) SendMessageW(info.hwndList, LB_SETITEMHEIGHT, 0, row + 1);
    }
}

bool MainWindowBinding::create(HINSTANCE instance) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = L"AdderMainWindow";
    wc.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                             GetSystemMetrics(SM_CYICON), 0));
    wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    RegisterClassExW(&wc);

    HDC screen = GetDC(nullptr);
    systemDpi_ = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    dpi_ = systemDpi_;

    const int width = scaled(kMainWindow.width), height = scaled(kMainWindow.height);
    const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    window_ = CreateWindowExW(0, wc.lpszClassName, toWide(kMainWindow.title).c_str(),
                              WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, left, top, width, height, nullptr, nullptr,
                              instance, this);
    if (!window_) return false;
    dpi_ = windowDpi(window_, systemDpi_);
    if (dpi_ != systemDpi_) {  // a monitor of its own DPI: size and centre again
        SetWindowPos(window_, nullptr, (GetSystemMetrics(SM_CXSCREEN) - scaled(kMainWindow.width)) / 2,
                     (GetSystemMetrics(SM_CYSCREEN) - scaled(kMainWindow.height)) / 2, scaled(kMainWindow.width),
                     scaled(kMainWindow.height), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    HMENU system = GetSystemMenu(window_, FALSE);
    for (UINT item : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE}) DeleteMenu(system, item, MF_BYCOMMAND);

    // Created in reverse description order: creation order is the Tab order.
    for (int i = kControlCount - 1; i >= 0; --i) {
        const ControlRecord& c = kControls[static_cast<size_t>(i)];
        if (c.kind == ControlKind::CommonDlg) continue;
        const wchar_t* cls = L"STATIC";
        DWORD style = WS_CHILD | WS_VISIBLE;
        DWORD exStyle = 0;
        switch (c.kind) {
        case ControlKind::EditBox:
            cls = L"EDIT";
            exStyle = WS_EX_CLIENTEDGE;
            style |= WS_TABSTOP;
            if (c.editMode == EditMode::multiLine)
                style |= ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL;
            else
                style |= ES_AUTOHSCROLL;
            if (c.editMode == EditMode::readOnly) style |= ES_READONLY;
            break;
        case ControlKind::Button: cls = L"BUTTON"; style |= WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE; break;
        case ControlKind::CheckBox: cls = L"BUTTON"; style |= WS_TABSTOP | BS_AUTOCHECKBOX | BS_VCENTER; break;
        case ControlKind::GroupBox: cls = L"BUTTON"; style |= BS_GROUPBOX; break;
        case ControlKind::ComboBox:
            cls = L"COMBOBOX";
            style |= WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL;
            break;
        case ControlKind::Label: style |= SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX; break;
        case ControlKind::CommonDlg: break;
        }
        HWND h = CreateWindowExW(exStyle, cls, toWide(c.text).c_str(), style, 0, 0, 0, 0, window_,
                                 reinterpret_cast<HMENU>(INT_PTR{kFirstId + i}), instance, nullptr);
        if (!h) return false;
        controls_[static_cast<size_t>(i)] = h;
        if (c.kind == ControlKind::EditBox) {
            editProc_ = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editProc)));
            SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        }
    }
    // The group box lies under the boxes it frames.
    SetWindowPos(controls_[groupBox], HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    layOut();

    eventsHeld_ = false;
    editor_->start();
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
    SetForegroundWindow(window_);
    SetFocus(controls_[folderBox]);
    return true;
}

int MainWindowBinding::run() {
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        if (m.message == WM_KEYDOWN && (m.hwnd == window_ || IsChild(window_, m.hwnd))) {
            // Esc closes the window, except that on an open map list it only
            // closes the list.
            if (m.wParam == VK_ESCAPE && !SendMessageW(controls_[mapList], CB_GETDROPPEDSTATE, 0, 0)) {
                PostMessageW(window_, WM_CLOSE, 0, 0);
                continue;
            }
            if (m.wParam == VK_TAB) {
                // No TranslateMessage: the preview box gets no tab character.
                if (HWND next = GetNextDlgTabItem(window_, GetFocus(), GetKeyState(VK_SHIFT) < 0)) SetFocus(next);
                continue;
            }
        }
        if (IsDialogMessageW(window_, &m)) continue;
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    return 0;
}

int MainWindowBinding::indexOf(HWND h) const {
    for (int i = 0; i < kControlCount; ++i)
        if (controls_[static_cast<size_t>(i)] == h) return i;
    return -1;
}

LRESULT CALLBACK MainWindowBinding::windowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<MainWindowBinding*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->window_ = h;
    }
    auto* self = reinterpret_cast<MainWindowBinding*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    return self ? self->handle(msg, wp, lp) : DefWindowProcW(h, msg, wp, lp);
}

// Every edit box: characters code page 936 cannot hold are refused with a
// beep; the coordinate boxes also filter keys and normalise on focus loss.
LRESULT CALLBACK MainWindowBinding::editProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<MainWindowBinding*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    const int index = self->indexOf(h);
    const bool coordinate = index == xBox || index == yBox || index == zBox;
    if (msg == WM_CHAR) {
        const std::wstring typed(1, static_cast<wchar_t>(wp));
        if (coordinate && !coordinateBoxTakes(static_cast<unsigned>(wp))) return 0;
        if (wp >= 32 && !fitsGbk(typed)) {
            MessageBeep(MB_OK);
            return 0;
        }
    }
    if (msg == WM_PASTE && !fitsGbk(clipboardText(h))) {
        MessageBeep(MB_OK);
        return 0;
    }
    const LRESULT r = CallWindowProcW(self->editProc_, h, msg, wp, lp);
    if (msg == WM_KILLFOCUS && coordinate && !self->eventsHeld_) self->normaliseCoordinate(h);
    return r;
}

void MainWindowBinding::normaliseCoordinate(HWND edit) {
    const core::Text now = toGbk(windowText(edit));
    const std::string normal = ui::normaliseCoordinate(now);
    if (normal != now) writeEdit(edit, toWide(normal));
}

LRESULT MainWindowBinding::handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND:
        if (!eventsHeld_ && lp) onCommand(indexOf(reinterpret_cast<HWND>(lp)), HIWORD(wp));
        return 0;
    case kListPicked:
        if (!eventsHeld_) editor_->loadMap();
        return 0;
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wp);
        const int index = indexOf(reinterpret_cast<HWND>(lp));
        if (index == folderBox) {  // read-only, yet black on white like every edit box
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor(dc, GetSysColor(COLOR_WINDOW));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        }
        SetTextColor(dc, index == groupBox ? RGB(88, 48, 224) : GetSysColor(COLOR_BTNTEXT));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_DPICHANGED: {
        dpi_ = HIWORD(wp);
        const auto* suggested = reinterpret_cast<const RECT*>(lp);
        SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        layOut();
        return 0;
    }
    case WM_NEXTDLGCTL:
        if (HWND next = GetNextDlgTabItem(window_, GetFocus(), wp != 0)) SetFocus(next);
        return 0;
    case WM_ACTIVATE:
        // A plain window does not give the focus back to its control by itself.
        if (LOWORD(wp) == WA_INACTIVE)
            focusBeforeDeactivate_ = GetFocus();
        else if (focusBeforeDeactivate_ && IsChild(window_, focusBeforeDeactivate_))
            SetFocus(focusBeforeDeactivate_);
        return 0;
    case WM_CLOSE:
        eventsHeld_ = true;  // focus-loss notices during destruction change nothing
        DestroyWindow(window_);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window_, msg, wp, lp);
}

void MainWindowBinding::onCommand(int index, int code) {
    switch (index) {
    case folderBox:
    case xBox:
    case yBox:
    case zBox:
        if (code == EN_CHANGE && controls_[static_cast<size_t>(index)] != writing_) contentChanged(index);
        break;
    case folderButton:
        if (code == BN_CLICKED) editor_->chooseGameFolder();
        break;
    case previewButton:
        if (code == BN_CLICKED) editor_->composeEntry();
        break;
    case fullPreviewBox:
        if (code == BN_CLICKED) editor_->refreshPreview();
        break;
    case addButton:
        if (code == BN_CLICKED) editor_->addEntry();
        break;
    case mapList:
        if (code == CBN_DROPDOWN) {
            indexAtDropDown_ = selectedMapIndex();
            pickConfirmed_ = false;
        } else if (code == CBN_SELENDOK) {
            pickConfirmed_ = true;
            PostMessageW(window_, kListPicked, 0, 0);
        } else if (code == CBN_CLOSEUP && !pickConfirmed_) {
            // A cancelled pick leaves the map that is loaded on show.
            SendMessageW(controls_[mapList], CB_SETCURSEL, static_cast<WPARAM>(indexAtDropDown_), 0);
        }
        break;
    default:
        break;
    }
}

void MainWindowBinding::contentChanged(int index) {
    switch (index) {
    case folderBox: editor_->saveGameFolder(); break;
    case xBox: editor_->fillEmptyCoordinate(core::Axis::X); break;
    case yBox: editor_->fillEmptyCoordinate(core::Axis::Y); break;
    case zBox: editor_->fillEmptyCoordinate(core::Axis::Z); break;
    default: break;
    }
}

// One content-changed event per write: the system's own notice is suppressed
// and ours is raised once, nested in the write, also for an unchanged text.
void MainWindowBinding::writeEdit(HWND edit, const std::wstring& text) {
    HWND previous = writing_;
    writing_ = edit;
    SetWindowTextW(edit, text.c_str());
    writing_ = previous;
    if (!eventsHeld_) contentChanged(indexOf(edit));
}

core::Text MainWindowBinding::folderText() { return folderBytes_; }

void MainWindowBinding::setFolderText(const core::Text& text) {
    folderBytes_ = text;  // only the program writes this box: its bytes stay exact
    writeEdit(controls_[folderBox], toWide(text));
}

int32_t MainWindowBinding::selectedMapIndex() {
    const LRESULT r = SendMessageW(controls_[mapList], CB_GETCURSEL, 0, 0);
    return r == CB_ERR ? -1 : static_cast<int32_t>(r);
}

void MainWindowBinding::selectMap(int32_t index) {
    const auto count = static_cast<int32_t>(SendMessageW(controls_[mapList], CB_GETCOUNT, 0, 0));
    // Past the end selects the last item; CB_SETCURSEL alone would clear.
    if (index >= count) index = count - 1;
    if (index < -1) index = -1;
    SendMessageW(controls_[mapList], CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void MainWindowBinding::clearMapList() { SendMessageW(controls_[mapList], CB_RESETCONTENT, 0, 0); }

void MainWindowBinding::addMapName(const core::Text& name) {
    SendMessageW(controls_[mapList], CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(toWide(name).c_str()));
}

core::Text MainWindowBinding::objectName() { return toGbk(windowText(controls_[nameBox])); }

core::Text MainWindowBinding::coordinateText(core::Axis axis) {
    return toGbk(windowText(controls_[static_cast<size_t>(axisIndex(axis))]));
}

void MainWindowBinding::setCoordinateText(core::Axis axis, const core::Text& text) {
    writeEdit(controls_[static_cast<size_t>(axisIndex(axis))], toWide(text));
}

core::Text MainWindowBinding::modelName() { return toGbk(windowText(controls_[modelBox])); }

bool MainWindowBinding::fullPreview() {
    return SendMessageW(controls_[fullPreviewBox], BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void MainWindowBinding::setPreviewText(const core::Text& text) {
    SetWindowTextW(controls_[previewBox], toWide(text).c_str());
}

void MainWindowBinding::showMessage(const core::Text& text) {
    HWND focus = GetFocus();
    MessageBoxW(nullptr, toWide(text).c_str(), toWide(kMessageTitle).c_str(), MB_OK | MB_TASKMODAL);
    // The box leaves no active window behind.
    SetForegroundWindow(window_);
    if (focus && IsChild(window_, focus)) SetFocus(focus);
}

core::ExecutablePathChoice MainWindowBinding::askExecutablePath() {
    std::vector<wchar_t> buffer(32768, L'\0');
    dialogFileName_.copy(buffer.data(), buffer.size() - 1);
    OPENFILENAMEW o{};
    o.lStructSize = sizeof o;
    o.hwndOwner = window_;
    o.lpstrFilter = L"Zarvok.exe\0Zarvok.exe\0";
    o.nFilterIndex = 1;
    o.lpstrFile = buffer.data();
    o.nMaxFile = static_cast<DWORD>(buffer.size());
    o.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    const bool confirmed = GetOpenFileNameW(&o) != 0;
    if (confirmed) dialogFileName_ = buffer.data();
    return {toGbk(dialogFileName_), confirmed};
}

}  // namespace ui
