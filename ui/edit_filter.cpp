// What the edit boxes take: characters code page 936 cannot hold are refused
// with a beep, however they arrive (typed, pasted, or from an input method);
// the coordinate boxes also filter keys and normalise on focus loss; one-line
// boxes keep their line in the middle.
#include "core/scene/coordinate.h"
#include "ui/clipboard.h"
#include "ui/gbk_text.h"
#include "ui/main_window_binding.h"
#include "ui/window_messages.h"

#include <commctrl.h>
#include <imm.h>  // after windows.h, which it needs

namespace ui {
namespace {
WNDPROC originalEditProc = nullptr;  // the same for every EDIT window

// Whether the box may take the input method's finished text; if not, the
// input method drops it.
bool takesComposition(HWND edit, bool coordinate) {
    HIMC context = ImmGetContext(edit);
    if (!context) return true;
    const LONG bytes = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
    std::wstring result(bytes > 0 ? static_cast<size_t>(bytes) / sizeof(wchar_t) : 0, L'\0');
    if (bytes > 0) ImmGetCompositionStringW(context, GCS_RESULTSTR, result.data(), static_cast<DWORD>(bytes));
    bool takes = fitsGbk(result);
    for (const wchar_t c : result) takes = takes && (!coordinate || core::coordinateBoxTakes(c));
    if (!takes) ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
    ImmReleaseContext(edit, context);
    return takes;
}
}  // namespace

void MainWindowBinding::filterEdit(HWND edit, MainWindowBinding* owner) {
    if (owner) {
        const auto previous =
            reinterpret_cast<WNDPROC>(SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editProc)));
        if (!originalEditProc) originalEditProc = previous;
    }
    SetWindowLongPtrW(edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
}

LRESULT CALLBACK MainWindowBinding::editProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<MainWindowBinding*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    return self ? self->editMessage(h, msg, wp, lp) : CallWindowProcW(originalEditProc, h, msg, wp, lp);
}

LRESULT MainWindowBinding::editMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    const int index = indexOf(h);
    const bool coordinate = index == control::xBox || index == control::yBox || index == control::zBox;
    const bool oneLine = index >= 0 && kControls[static_cast<size_t>(index)].editMode != EditMode::multiLine;
    switch (msg) {
    case WM_CHAR:
    case WM_IME_CHAR:
        if (coordinate && !core::coordinateBoxTakes(static_cast<unsigned>(wp))) {
            MessageBeep(MB_OK);
            showRefusedTip(h);
            return 0;
        }
        if (wp >= 32 && !fitsGbk(std::wstring(1, static_cast<wchar_t>(wp)))) {
            MessageBeep(MB_OK);
            return 0;
        }
        break;
    case WM_IME_COMPOSITION:
        // The finished text of an input method goes in whole or not at all.
        if ((lp & GCS_RESULTSTR) && !takesComposition(h, coordinate)) {
            MessageBeep(MB_OK);
            return 0;
        }
        break;
    case WM_PASTE: {
        const std::wstring pasted = clipboardText(h);
        if (!fitsGbk(pasted)) {
            MessageBeep(MB_OK);
            return 0;
        }
        // A paste holding a character the box refuses is refused whole,
        // never taken in part ("3.5" is not 35).
        if (coordinate)
            for (const wchar_t c : pasted)
                if (!core::coordinateBoxTakes(c)) {
                    MessageBeep(MB_OK);
                    showRefusedTip(h);
                    return 0;
                }
        break;
    }
    case WM_NCCALCSIZE:
        if (oneLine && wp) {
            const LRESULT r = CallWindowProcW(originalEditProc, h, msg, wp, lp);
            centreLine(h, *reinterpret_cast<NCCALCSIZE_PARAMS*>(lp));
            return r;
        }
        break;
    case WM_NCPAINT:
        if (oneLine) {
            const LRESULT r = CallWindowProcW(originalEditProc, h, msg, wp, lp);
            paintLineMargins(h);
            return r;
        }
        break;
    default:
        break;
    }
    const LRESULT r = CallWindowProcW(originalEditProc, h, msg, wp, lp);
    if (msg == WM_KILLFOCUS && coordinate) hideRefusedTip();
    if (msg == WM_KILLFOCUS && coordinate && !eventsHeld_) normaliseCoordinate(h);
    return r;
}

namespace {
// The old common controls' tool description: the window uses no newer ones.
TOOLINFOW toolFor(HWND owner, HWND edit) {
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = owner;
    tool.uId = reinterpret_cast<UINT_PTR>(edit);
    return tool;
}
}  // namespace

void MainWindowBinding::showRefusedTip(HWND edit) {
    if (!refusedTip_) {
        refusedTip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                      WS_POPUP | TTS_NOPREFIX | TTS_BALLOON | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
        if (!refusedTip_) return;
        SendMessageW(refusedTip_, TTM_SETMAXTIPWIDTH, 0, scaled(300));
        SendMessageW(refusedTip_, TTM_SETTITLEW, TTI_ERROR,
                     reinterpret_cast<LPARAM>(shownText(core::kRefusedKeyTitle).c_str()));
    }
    hideRefusedTip();
    static const std::wstring text = shownText(core::kCoordinateKeysTip);
    TOOLINFOW tool = toolFor(window_, edit);
    tool.lpszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(refusedTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    RECT box;
    GetWindowRect(edit, &box);
    SendMessageW(refusedTip_, TTM_TRACKPOSITION, 0, MAKELPARAM((box.left + box.right) / 2, box.bottom));
    SendMessageW(refusedTip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    tipOn_ = edit;
    SetTimer(window_, kRefusedTipTimer, kRefusedTipMilliseconds, nullptr);
}

void MainWindowBinding::hideRefusedTip() {
    if (!refusedTip_ || !tipOn_) return;
    TOOLINFOW tool = toolFor(window_, tipOn_);
    SendMessageW(refusedTip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(refusedTip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    tipOn_ = nullptr;
    KillTimer(window_, kRefusedTipTimer);
}

void MainWindowBinding::normaliseCoordinate(HWND edit) {
    const std::optional<core::Text> now = windowGbk(edit);
    if (!now) return;  // the key filter lets nothing outside code page 936 in
    const std::string normal = core::normaliseCoordinate(*now);
    if (normal != *now) writeEdit(edit, shownText(normal));
}

}  // namespace ui
