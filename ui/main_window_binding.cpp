#include "ui/main_window_binding.h"

#include "ui/gbk_text.h"
#include "ui/history_dialog.h"
#include "ui/window_messages.h"

namespace ui {

using namespace control;

MainWindowBinding::MainWindowBinding()
    : editor_(std::make_unique<core::ItemEditor>(*this)),
      objects_(std::make_unique<ObjectsWindow>(*editor_, [this] { updateUndoItem(); }, [this] { undo(); },
                                               [this](HWND owner) { showHistoryOver(owner); })),
      find_(std::make_unique<FindObjectsWindow>(
          *editor_,
          [this] {
              updateUndoItem();
              objects_->refresh();
          },
          [this](int32_t map, uint32_t line) { showFound(map, line); },
          [this] { return objects_->visibleArea(); })) {}

MainWindowBinding::~MainWindowBinding() {
    // A window left open (a test that never closed it) must not reach this
    // object after it is gone: cut the links first, then destroy it.
    if (window_ && IsWindow(window_)) {
        eventsHeld_ = true;
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        for (HWND h : controls_)
            if (h && indexOf(h) >= 0 && kControls[static_cast<size_t>(indexOf(h))].kind == ControlKind::EditBox)
                filterEdit(h, nullptr);
        DestroyWindow(window_);
    }
    if (font_) DeleteObject(font_);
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

LRESULT MainWindowBinding::handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND:
        if (!eventsHeld_ && lp) onCommand(indexOf(reinterpret_cast<HWND>(lp)), HIWORD(wp));
        return 0;
    case kListPicked:
        if (!eventsHeld_) {
            objects_->finishEdits();  // written to the map they were made on
            editor_->loadMap();
            objects_->refresh();  // it follows the map picked
        }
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
    case WM_NEXTDLGCTL: {
        // Both forms: lParam true names the control in wParam; otherwise
        // wParam says previous (non-zero) or next.
        HWND target = LOWORD(lp) ? reinterpret_cast<HWND>(wp) : nextInTabOrder(GetFocus(), wp != 0);
        if (target && IsChild(window_, target)) SetFocus(target);
        return 0;
    }
    case WM_INITMENU:
    case WM_INITMENUPOPUP:
        // However the system menu opens (keyboard, or a right click on the
        // title bar, which Wine reports as an ordinary popup).
        updateUndoItem();
        break;
    case WM_SYSCOMMAND:
        if ((wp & 0xFFF0) == kUndoCommand) {
            if (!eventsHeld_) undo();
            return 0;
        }
        if ((wp & 0xFFF0) == kRestoreCommand) {
            if (!eventsHeld_) restore();
            return 0;
        }
        if ((wp & 0xFFF0) == kObjectsCommand) {
            if (!eventsHeld_) openObjectsWindow();
            return 0;
        }
        if ((wp & 0xFFF0) == kFindCommand) {
            if (!eventsHeld_) openFindWindow();
            return 0;
        }
        if ((wp & 0xFFF0) == kHistoryCommand) {
            if (!eventsHeld_) showHistoryOver(window_);
            return 0;
        }
        break;
    case WM_ACTIVATE:
        // A plain window does not give the focus back to its control by itself.
        if (LOWORD(wp) == WA_INACTIVE)
            focusBeforeDeactivate_ = GetFocus();
        else if (focusBeforeDeactivate_ && IsChild(window_, focusBeforeDeactivate_))
            SetFocus(focusBeforeDeactivate_);
        return 0;
    case WM_TIMER:
        if (wp == kRefusedTipTimer) {
            hideRefusedTip();
            return 0;
        }
        break;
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
        if (code == BN_CLICKED) {
            editor_->chooseGameFolder();
            objects_->refresh();
        }
        break;
    case previewButton:
        if (code == BN_CLICKED) editor_->composeEntry();
        break;
    case fullPreviewBox:
        if (code == BN_CLICKED) editor_->refreshPreview();
        break;
    case addButton:
        if (code == BN_CLICKED) {
            objects_->finishEdits();
            const uint64_t before = editor_->addsMade();
            editor_->addEntry();
            updateUndoItem();
            objects_->refresh(editor_->addsMade() != before);  // the new object selected and marked
        }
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

void MainWindowBinding::undo() {
    objects_->finishEdits();  // a run of nudges is a change of its own, undone next
    editor_->undoLastChange();
    updateUndoItem();
    objects_->refresh();
}

void MainWindowBinding::restore() {
    objects_->finishEdits();
    editor_->restoreFromBackup();
    updateUndoItem();
    objects_->refresh();
}

void MainWindowBinding::showHistoryOver(HWND owner) {
    objects_->finishEdits();
    const std::optional<uint64_t> compare = showHistory(owner, font_, *editor_, [this] {
        updateUndoItem();
        objects_->refresh();
    });
    updateUndoItem();
    if (compare) {
        openObjectsWindow();
        objects_->compareWithVersion(*compare);
    }
}

void MainWindowBinding::openFindWindow() {
    objects_->finishEdits();
    find_->open(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window_, GWLP_HINSTANCE)), window_, font_,
                {controls_[nameBox], controls_[modelBox], controls_[xBox], controls_[yBox], controls_[zBox],
                 controls_[addButton], controls_[mapList]});
}

// A found object: its map picked, as if picked in the main window, and the
// object selected and centred in the objects window.
void MainWindowBinding::showFound(int32_t map, uint32_t line) {
    objects_->finishEdits();
    if (selectedMapIndex() != map) {
        selectMap(map);
        editor_->loadMap();
        updateUndoItem();
    }
    openObjectsWindow();
    objects_->refresh();
    objects_->showObjectOnLine(line);
}

void MainWindowBinding::openObjectsWindow() {
    // It must not hide the five boxes and the add button ("use as template"
    // is seen to fill them), nor the map list it follows.
    objects_->open(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window_, GWLP_HINSTANCE)), window_, font_,
                   {controls_[nameBox], controls_[modelBox], controls_[xBox], controls_[yBox], controls_[zBox],
                    controls_[addButton], controls_[mapList]});
}

// Undo names what it takes back and is greyed while there is nothing;
// restore is greyed while the map shown has no backup.
void MainWindowBinding::updateUndoItem() {
    HMENU system = GetSystemMenu(window_, FALSE);
    ModifyMenuW(system, kUndoCommand, MF_BYCOMMAND | MF_STRING | (editor_->canUndo() ? MF_ENABLED : MF_GRAYED),
                kUndoCommand, shownText(editor_->undoCaption()).c_str());
    EnableMenuItem(system, kRestoreCommand, MF_BYCOMMAND | (editor_->canRestore() ? MF_ENABLED : MF_GRAYED));
}

void MainWindowBinding::contentChanged(int index) {
    if (index == folderBox)
        editor_->saveGameFolder();
    else if (index == xBox)
        editor_->fillEmptyCoordinate(core::Axis::X);
    else if (index == yBox)
        editor_->fillEmptyCoordinate(core::Axis::Y);
    else if (index == zBox)
        editor_->fillEmptyCoordinate(core::Axis::Z);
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

}  // namespace ui
