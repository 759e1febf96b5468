// Places, sizes and the font, from the 96-DPI design numbers for the window's
// current DPI; and the one-line boxes' line kept in their middle.
#include "ui/main_window_binding.h"

namespace ui {

int32_t MainWindowBinding::scaled(int32_t v) const { return MulDiv(v, dpi_, 96); }

// The window's own DPI where Windows tells it (10 and later), else the system's.
int MainWindowBinding::windowDpi(HWND window, int fallback) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto getDpi = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    const UINT dpi = getDpi ? getDpi(window) : 0;
    return dpi ? static_cast<int>(dpi) : fallback;
}

// Run at creation and whenever the DPI changes.
void MainWindowBinding::layOut() {
    LOGFONTW lf{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    lf.lfHeight = MulDiv(lf.lfHeight, dpi_, systemDpi_);  // the stock font is sized for the system DPI
    HFONT font = CreateFontIndirectW(&lf);
    // An edit box's line is as tall as the font's cell.
    HDC dc = GetDC(window_);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(window_, dc);
    lineHeight_ = tm.tmHeight;

    for (int i = 0; i < kControlCount; ++i) {
        HWND h = controls_[static_cast<size_t>(i)];
        if (!h) continue;
        const ControlRecord& c = kControls[static_cast<size_t>(i)];
        const Rect r = windowRect(c);
        // The open map list reaches 160 pixels below the control's top.
        const int height = c.kind == ControlKind::ComboBox ? 160 : r.height;
        SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        // FRAMECHANGED: one-line boxes work out their margins again for the new font.
        SetWindowPos(h, nullptr, scaled(r.left), scaled(r.top), scaled(r.width), scaled(height),
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        InvalidateRect(h, nullptr, TRUE);
    }
    if (font_) DeleteObject(font_);
    font_ = font;
    // Rows one pixel taller than the font's default (the list box takes it
    // where the combo box refuses it).
    HWND list = controls_[control::mapList];
    const LRESULT row = SendMessageW(list, CB_GETITEMHEIGHT, 0, 0);
    if (row != CB_ERR && SendMessageW(list, CB_SETITEMHEIGHT, 0, row + 1) == CB_ERR) {
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        if (GetComboBoxInfo(list, &info)) SendMessageW(info.hwndList, LB_SETITEMHEIGHT, 0, row + 1);
    }
}

// A one-line edit box draws its line at the top of its client area. Making the
// client area the line's height (and the one pixel of margin the box keeps
// above and below it), in the middle of the box, centres the text at any DPI.
void MainWindowBinding::centreLine(HWND, NCCALCSIZE_PARAMS& sizes) const {
    RECT& client = sizes.rgrc[0];
    const int spare = (client.bottom - client.top) - (lineHeight_ + 2);
    if (lineHeight_ <= 0 || spare < 2) return;
    client.top += spare / 2;
    client.bottom -= spare - spare / 2;
}

// The strips between the border and the narrowed client area belong to the
// frame now: paint them like the box's background.
void MainWindowBinding::paintLineMargins(HWND edit) const {
    RECT frame{};
    GetWindowRect(edit, &frame);
    POINT origin{0, 0};
    ClientToScreen(edit, &origin);
    RECT client{};
    GetClientRect(edit, &client);
    OffsetRect(&client, origin.x - frame.left, origin.y - frame.top);
    OffsetRect(&frame, -frame.left, -frame.top);
    InflateRect(&frame, -GetSystemMetrics(SM_CXEDGE), -GetSystemMetrics(SM_CYEDGE));
    HDC dc = GetWindowDC(edit);
    ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    FillRect(dc, &frame, GetSysColorBrush(COLOR_WINDOW));
    ReleaseDC(edit, dc);
}

}  // namespace ui
