// The editor's view over the controls, the message box and the file dialog.
#include <windows.h>

#include <commdlg.h>

#include <algorithm>
#include <vector>

#include "core/scene/scene_preview.h"
#include "core/texts/messages.h"
#include "textfile/wide_text.h"
#include "ui/gbk_text.h"
#include "ui/main_window_binding.h"

namespace ui {
namespace {

using namespace control;

int axisIndex(core::Axis axis) { return axis == core::Axis::X ? xBox : axis == core::Axis::Y ? yBox : zBox; }

// Every way text enters a box is filtered to code page 936. Should something
// slip through, the box reads as empty, and boxesFitGbk stops the add.
core::Text boxText(HWND h) { return windowGbk(h).value_or(core::Text()); }

}  // namespace

core::Text MainWindowBinding::folderText() { return folderBytes_; }

void MainWindowBinding::setFolderText(const core::Text& text) {
    folderBytes_ = text;  // only the program writes this box: its bytes stay exact
    writeEdit(controls_[folderBox], shownText(text));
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
    SendMessageW(controls_[mapList], CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shownText(name).c_str()));
}

core::Text MainWindowBinding::objectName() { return boxText(controls_[nameBox]); }

void MainWindowBinding::setObjectName(const core::Text& text) { writeEdit(controls_[nameBox], shownText(text)); }

void MainWindowBinding::setModelName(const core::Text& text) { writeEdit(controls_[modelBox], shownText(text)); }

core::Text MainWindowBinding::coordinateText(core::Axis axis) {
    return boxText(controls_[static_cast<size_t>(axisIndex(axis))]);
}

void MainWindowBinding::setCoordinateText(core::Axis axis, const core::Text& text) {
    HWND box = controls_[static_cast<size_t>(axisIndex(axis))];
    writeEdit(box, shownText(text));
    // The refilled "0" is selected, so the next digit typed replaces it
    // instead of landing in front of it.
    SendMessageW(box, EM_SETSEL, 0, -1);
}

core::Text MainWindowBinding::modelName() { return boxText(controls_[modelBox]); }

bool MainWindowBinding::boxesFitGbk() {
    for (const int box : {nameBox, xBox, yBox, zBox, modelBox})
        if (!windowGbk(controls_[static_cast<size_t>(box)])) return false;
    return true;
}

bool MainWindowBinding::fullPreview() {
    return SendMessageW(controls_[fullPreviewBox], BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void MainWindowBinding::setPreviewText(const core::Text& text) {
    SetWindowTextW(controls_[previewBox], shownText(text).c_str());
}

// One row's bytes, each counted as wide as "W", the widest common letter (a
// double-byte character takes about as much room as two narrow bytes).
size_t MainWindowBinding::previewRowBytes() {
    HWND box = controls_[previewBox];
    RECT r{};
    SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    HDC dc = GetDC(box);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
    SIZE w{};
    const bool measured = GetTextExtentPoint32W(dc, L"W", 1, &w) && w.cx > 0;
    SelectObject(dc, old);
    ReleaseDC(box, dc);
    if (!measured || r.right <= r.left) return core::kLongLineBytes;
    const size_t perRow = static_cast<size_t>(r.right - r.left) / static_cast<size_t>(w.cx);
    return std::clamp<size_t>(perRow, 16, core::kLongLineBytes);
}

void MainWindowBinding::showMessage(const core::Text& text) { showWideMessage(shownText(text)); }

void MainWindowBinding::beep() { MessageBeep(MB_OK); }

bool MainWindowBinding::askYesNo(const core::Text& text) {
    return showWideMessage(shownText(text), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

int MainWindowBinding::showWideMessage(const std::wstring& text, UINT buttons) {
    HWND focus = GetFocus();
    const int answer = MessageBoxW(nullptr, text.c_str(), shownText(core::kMessageBoxTitle).c_str(), buttons | MB_TASKMODAL);
    // The box leaves no active window behind.
    SetForegroundWindow(window_);
    if (focus && IsChild(window_, focus)) SetFocus(focus);
    return answer;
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
    // NOCHANGEDIR: browsing must not move the current directory (relative
    // scene paths are resolved from the program folder in any case).
    o.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    const bool confirmed = GetOpenFileNameW(&o) != 0;
    if (confirmed) dialogFileName_ = buffer.data();
    std::string path;
    const bool fits = textfile::wideToGbk(dialogFileName_, path);
    if (confirmed && !fits) {
        // Stored as GBK it would hold a '?' and no add could ever find its files.
        showWideMessage(shownText(core::kPathOutsideGbkMessage) + L"\r\n" + dialogFileName_);
        return {core::Text(), false};
    }
    return {fits ? path : core::Text(), confirmed};
}

}  // namespace ui
