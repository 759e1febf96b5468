// The objects window: its creation and place, its commands and keys, the
// changes it makes, and following the scene file.
#include "ui/objects_window.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>

#include "core/changes/refusal_text.h"
#include "core/editor/object_clipboard.h"
#include "core/texts/messages.h"
#include "ui/clipboard.h"
#include "ui/copies_dialog.h"
#include "ui/gbk_text.h"
#include "ui/objects_window_ids.h"
#include "ui/window_class.h"

namespace ui {

namespace {

constexpr wchar_t kClassName[] = L"AdderObjectsWindow";
constexpr UINT_PTR kDiskCheckTimer = 1, kRunTimer = 2;
// How long after the last key a run of nudges is written.
constexpr UINT kRunPauseMilliseconds = 500;
constexpr int kSmallestWidth = 480, kSmallestHeight = 360;
constexpr const char* kSteps[] = {"0.1", "0.5", "1", "5", "10", "50", "100"};

std::wstring shown(std::string_view gbk) { return shownText(gbk); }

bool held(int key) { return GetKeyState(key) < 0; }

bool keepsItsKeys(HWND h) {
    wchar_t name[32] = {};
    GetClassNameW(h, name, 32);
    return _wcsicmp(name, L"Edit") == 0 || _wcsicmp(name, L"ComboBox") == 0 || _wcsicmp(name, L"ComboLBox") == 0;
}

}  // namespace

ObjectsWindow::ObjectsWindow(core::ItemEditor& editor, std::function<void()> changed, std::function<void()> undo,
                             std::function<void(HWND)> history)
    : editor_(editor), changed_(std::move(changed)), undo_(std::move(undo)), history_(std::move(history)) {}

ObjectsWindow::~ObjectsWindow() {
    if (window_) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

HWND ObjectsWindow::makeControl(const wchar_t* cls, const std::wstring& text, DWORD style, int id, DWORD exStyle) {
    return makeChild(window_, font_, cls, text, style, id, exStyle);
}

// Beside the main window where the work area has room, else where it hides
// none of the main window's boxes and its add button (the main window moved
// when that is the only way); the place the user gave it last, while the
// program runs.
RECT ObjectsWindow::chosenPlace(const std::vector<HWND>& keepVisible) {
    if (!placement_) {
        ownerMoved_.reset();
        return placeBesideOwner(owner_, keepVisible, &ownerMoved_);
    }
    // Where the user left it, the main window out of its way again as it was then.
    RECT owner{};
    if (ownerMoved_ && GetWindowRect(owner_, &owner) && owner.left == ownerMoved_->from.x && owner.top == ownerMoved_->from.y)
        SetWindowPos(owner_, nullptr, ownerMoved_->to.x, ownerMoved_->to.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    else
        ownerMoved_.reset();
    return *placement_;
}

void ObjectsWindow::say(const textfile::Text& text) {
    MessageBoxW(window_, shown(text).c_str(), shown(core::kMessageBoxTitle).c_str(), MB_OK | MB_ICONWARNING);
}

bool ObjectsWindow::open(HINSTANCE instance, HWND owner, HFONT font, const std::vector<HWND>& keepVisible) {
    if (window_) {
        ShowWindow(window_, SW_SHOW);
        SetForegroundWindow(window_);
        return true;
    }
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    if (!registerWindowClass(instance, kClassName, windowProc) || !registerPlanClass(instance)) return false;
    owner_ = owner;
    font_ = font;
    const RECT place = chosenPlace(keepVisible);
    // Named before it is read: shown while the objects are read.
    const std::wstring named = shown(textfile::concatTexts({core::kObjectsTitleOpening, editor_.mapName()}));
    window_ = CreateWindowExW(0, kClassName, named.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, place.left, place.top,
                              place.right - place.left, place.bottom - place.top, owner, nullptr, instance, this);
    if (!window_) return false;
    // The file is read while the window is made and shown: on a large map
    // each is a good part of the open.
    SceneRead early;
    std::thread reading;
    try {
        reading = std::thread([&early, path = editor_.scenePath()] { early = readScene(path); });
    } catch (const std::system_error&) {
        // No thread: read when the list is filled.
    }
    filterLabel_ = makeControl(L"STATIC", shown(core::kFilterLabel), SS_RIGHT | SS_CENTERIMAGE, -1);
    filter_ = makeControl(L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, kFilterId, WS_EX_CLIENTEDGE);
    plane_ = makeControl(L"COMBOBOX", L"", WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, kPlaneId);
    for (const core::Message* plane : {&core::kPlaneXz, &core::kPlaneXy, &core::kPlaneZy})
        SendMessageW(plane_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown(*plane).c_str()));
    SendMessageW(plane_, CB_SETCURSEL, static_cast<WPARAM>(planeChoice_), 0);
    view_.setPlane(static_cast<core::PlanPlane>(planeChoice_));
    stepLabel_ = makeControl(L"STATIC", shown(core::kStepLabel), SS_RIGHT | SS_CENTERIMAGE, -1);
    step_ = makeControl(L"COMBOBOX", L"", WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, kStepId);
    for (const char* s : kSteps) SendMessageW(step_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown(s).c_str()));
    SendMessageW(step_, CB_SETCURSEL, static_cast<WPARAM>(stepChoice_), 0);
    templateButton_ = makeControl(L"BUTTON", shown(core::kUseAsTemplateButton), WS_TABSTOP | BS_PUSHBUTTON, kTemplateId);
    copiesButton_ = makeControl(L"BUTTON", shown(core::kCopiesButton), WS_TABSTOP | BS_PUSHBUTTON, kCopiesId);
    removeButton_ = makeControl(L"BUTTON", shown(core::kRemoveSelectedButton), WS_TABSTOP | BS_PUSHBUTTON, kRemoveId);
    historyButton_ = makeControl(L"BUTTON", shown(core::kHistoryButton), WS_TABSTOP | BS_PUSHBUTTON, kHistoryId);
    createList();
    reason_ = makeControl(L"STATIC", L"", SS_LEFT, -1);
    ShowWindow(reason_, SW_HIDE);
    createStrip();
    createPlan();
    createFindings();
    createComparison();
    layOut();
    fitColumns();
    SetTimer(window_, kDiskCheckTimer, 1000, nullptr);
    // Shown and painted empty while the objects are read; nothing here
    // touches what the reading thread writes.
    ShowWindow(window_, SW_SHOW);
    RedrawWindow(window_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    if (reading.joinable()) {
        reading.join();
        readEarly_ = std::move(early);
    }
    refresh();
    readEarly_.reset();  // only ever for this first read
    fitPlan();
    SetFocus(list_);
    return true;
}

ObjectsWindow::SceneRead ObjectsWindow::readScene(textfile::Text path) {
    SceneRead out;
    out.path = std::move(path);
    // Read letting every writer in (this tool's own above all), and the stamp
    // kept only with a good read: a failed one is tried again on the next tick.
    textfile::WholeText file = textfile::readWholeTextShared(out.path);
    const bool readable = file.outcome == textfile::ReadOutcome::read && !file.text.empty();
    if (readable) out.stamp = file.stamp;
    out.digest = readable ? file.digest : textfile::digestOf(std::string_view());
    out.listed = core::listScene(readable ? std::move(file.text) : textfile::Text());
    return out;
}

std::wstring ObjectsWindow::title() const {
    const auto number = [](size_t n) { return textfile::numberToText(static_cast<int32_t>(n)); };
    const size_t all = objects_.objectCount(), rows = objects_.rows().size();
    size_t problems = 0, warnings = 0;
    for (const core::Finding& f : findings_) ++(core::isWarning(f.kind) ? warnings : problems);
    const textfile::Text counts = textfile::concatTexts({core::kTitleProblemsOpening, number(problems),
                                                         core::kTitleProblemsClosing, number(warnings),
                                                         core::kTitleWarningsClosing});
    if (rows == all)
        return shown(textfile::concatTexts({core::kObjectsTitleOpening, editor_.mapName(), core::kObjectsTitleMiddle,
                                            number(all), core::kObjectsTitleClosing, counts}));
    return shown(textfile::concatTexts({core::kObjectsTitleOpening, editor_.mapName(), core::kObjectsTitleShown,
                                        number(rows), " / ", number(all), core::kObjectsTitleClosing, counts}));
}

void ObjectsWindow::refresh(bool afterAdd) {
    if (!window_) return;
    // Keys pressed for the file shown are written to it first; for another
    // map they cannot be, and are dropped.
    if (path_ == editor_.scenePath() && !run_.empty()) {
        flushRun();
        if (!afterAdd) return;  // the flush read the file again
    }
    run_.clear();
    reread(std::nullopt, afterAdd);
}

void ObjectsWindow::reread(const std::optional<std::set<uint32_t>>& select, bool afterAdd) {
    const bool sameFile = path_ == editor_.scenePath();
    // The selection to find again; across a read that failed (another
    // program halfway through writing, say), the one before it.
    std::vector<core::ObjectKey> kept;
    if (sameFile && !select) kept = readable_ ? core::keysOf(objects_.read(), selectedObjects()) : keysBeforeFailedRead_;
    // What the user typed in the strip for that selection and not applied.
    const std::array<bool, core::kSelectionFields> typed =
        sameFile && !select ? typedBoxes() : std::array<bool, core::kSelectionFields>{};
    path_ = editor_.scenePath();
    SceneRead got = readEarly_ && readEarly_->path == path_ ? std::move(*readEarly_) : readScene(path_);
    readEarly_.reset();
    readable_ = got.stamp.has_value();
    stamp_ = got.stamp;
    keysBeforeFailedRead_ = readable_ ? std::vector<core::ObjectKey>{} : kept;
    seen_ = got.digest;
    // Seen changed by another program, the step's undo is greyed at once.
    if (readable_ && editor_.noteFileSeen(path_, seen_) && changed_) changed_();
    objects_.load(std::move(got.listed));
    lifted_.clear();  // by index: they name other objects now
    placeObjects();
    hovered_.reset();
    // The object the add wrote, by where its entry begins: not simply the
    // last object, which is another one when the file ended inside a block.
    if (afterAdd || !sameFile) lastAdded_.reset();
    if (afterAdd)
        for (uint32_t i = 0; i < objects_.objectCount(); ++i)
            if (objects_.read().objects[i].begin == editor_.lastAddedEntryAt()) lastAdded_ = i;
    if (lastAdded_ && *lastAdded_ >= objects_.objectCount()) lastAdded_.reset();

    // A file that cannot be read says why in place of the list.
    ShowWindow(list_, readable_ ? SW_SHOW : SW_HIDE);
    ShowWindow(reason_, readable_ ? SW_HIDE : SW_SHOW);
    if (!readable_)
        SetWindowTextW(reason_, shown(core::refusalText(core::kUnreadableSceneMessage, textfile::resolvedPath(path_),
                                                       {})).c_str());
    // The checks take longer than the reading on a large scene: the list and
    // the plan come first, the findings once they are shown.
    findings_.clear();
    showFindings();
    PostMessageW(window_, kFindingsDue, 0, 0);
    showRows();
    // A comparison is of this map's version: another map ends it.
    if (sameFile) compareAgain();
    else endComparison();
    std::set<uint32_t> chosen;
    if (select) {
        for (const uint32_t o : *select)
            if (o < objects_.objectCount()) chosen.insert(o);
    } else {
        chosen = core::objectsWithKeys(objects_.read(), kept);
    }
    if (afterAdd && lastAdded_) chosen = {*lastAdded_};
    const bool typedSome = std::find(typed.begin(), typed.end(), true) != typed.end();
    const bool sameSelection = !select && !(afterAdd && lastAdded_) && !kept.empty() && chosen.size() == kept.size();
    typedKept_ = sameSelection ? typed : std::array<bool, core::kSelectionFields>{};
    typedLost_ = typedSome && !sameSelection;
    selectObjects(chosen, afterAdd && lastAdded_);
    if (!sameFile) fitPlan();
    if (afterAdd && lastAdded_) showObjects({*lastAdded_});
    InvalidateRect(plan_, nullptr, FALSE);
}

textfile::Text ObjectsWindow::stepText() const { return kSteps[std::clamp(stepChoice_, 0, 6)]; }

std::vector<uint32_t> ObjectsWindow::linesOf(const std::set<uint32_t>& objects, std::string_view* oneName) const {
    std::vector<uint32_t> lines;
    std::string_view name;
    for (const uint32_t o : objects)
        if (o < objects_.objectCount()) {
            lines.push_back(objects_.read().objects[o].line);
            name = objects_.read().objects[o].name;
        }
    if (oneName) *oneName = lines.size() == 1 ? name : std::string_view();
    return lines;
}

void ObjectsWindow::afterChange(core::WindowChange outcome, const std::set<uint32_t>& keep, bool copies) {
    if (outcome == core::WindowChange::done && changed_) changed_();
    if (outcome == core::WindowChange::fileChanged) {
        reread(std::nullopt, false);
        return;
    }
    if (outcome == core::WindowChange::done && copies) {
        // The copies were appended: the objects from where the first begins.
        reread(std::set<uint32_t>{}, false);
        std::set<uint32_t> made;
        for (uint32_t i = 0; i < objects_.objectCount(); ++i)
            if (objects_.read().objects[i].begin >= editor_.lastAddedEntryAt()) made.insert(i);
        selectObjects(made, true);
        showObjects(made);
        return;
    }
    reread(keep, false);
}

void ObjectsWindow::nudge(int axis, int steps) {
    const std::set<uint32_t> selected = selectedObjects();
    if (selected.empty()) {
        MessageBeep(MB_OK);
        noteOnKeysLine(core::kNothingSelectedNote);
        return;
    }
    if (!run_.empty() && selected != runObjects_) flushRun();
    const std::optional<textfile::Text> by = core::stepsOf(stepText(), steps);
    if (!by || !run_.move(axis, *by)) {
        MessageBeep(MB_OK);
        return;
    }
    runObjects_ = selected;
    liftSelection();  // drawn where the run takes them
    SetTimer(window_, kRunTimer, kRunPauseMilliseconds, nullptr);
    InvalidateRect(plan_, nullptr, FALSE);
}

void ObjectsWindow::turnRun(double degrees) {
    const std::set<uint32_t> selected = selectedObjects();
    if (selected.empty()) {
        MessageBeep(MB_OK);
        noteOnKeysLine(core::kNothingSelectedNote);
        return;
    }
    if (!run_.empty() && selected != runObjects_) flushRun();
    run_.turn(degrees);
    runObjects_ = selected;
    SetTimer(window_, kRunTimer, kRunPauseMilliseconds, nullptr);
}

void ObjectsWindow::flushRun() {
    if (window_) KillTimer(window_, kRunTimer);
    if (run_.empty()) return;
    const core::ObjectChange change = run_.change();
    const core::ChangeKind kind = run_.kind();
    const std::set<uint32_t> objects = runObjects_;
    run_.clear();
    runObjects_.clear();
    lifted_.clear();
    std::string_view oneName;
    const std::vector<uint32_t> lines = linesOf(objects, &oneName);
    // The selection as it is now stays (it may be what ended the run): the
    // change is in place, so the objects keep their indexes.
    afterChange(editor_.changeObjects(lines, change, kind, seen_, oneName), selectedObjects(), false);
}

void ObjectsWindow::finishEdits() {
    if (drag_ != PlanDrag::none) cancelDrag();
    flushRun();
}

// The selection a change is about to be made to, once a run of keys is
// written; with nothing selected, a beep.
std::set<uint32_t> ObjectsWindow::selectionToChange() {
    flushRun();
    std::set<uint32_t> selected = selectedObjects();
    if (selected.empty()) {
        MessageBeep(MB_OK);
        noteOnKeysLine(core::kNothingSelectedNote);
    }
    return selected;
}

void ObjectsWindow::duplicateSelection() {
    const std::set<uint32_t> selected = selectionToChange();
    if (selected.empty()) return;
    core::ObjectChange change;
    const auto offset = core::planOffset(view_.rightAxis(), stepText(), view_.upAxis(), "0");
    change.by = {offset[0], offset[1], offset[2]};
    std::string_view oneName;
    const std::vector<uint32_t> lines = linesOf(selected, &oneName);
    afterChange(editor_.duplicateObjects(lines, 1, change, seen_, oneName, numberCopies_), {}, true);
}

void ObjectsWindow::askForCopies() {
    const std::set<uint32_t> selected = selectionToChange();
    if (selected.empty()) return;
    const std::optional<CopiesAsked> asked = askCopies(window_, font_, stepText(), numberCopies_);
    if (!asked) return;
    numberCopies_ = asked->numbered;
    core::ObjectChange change;
    change.by = {asked->by[0], asked->by[1], asked->by[2]};
    if (asked->turn != 0) change.turn = asked->turn;
    std::string_view oneName;
    const std::vector<uint32_t> lines = linesOf(selected, &oneName);
    afterChange(editor_.duplicateObjects(lines, asked->copies, change, seen_, oneName, numberCopies_), {}, true);
}

void ObjectsWindow::useSelectedAsTemplate() {
    const std::set<uint32_t> selected = selectedObjects();
    if (selected.empty()) return;
    const core::SceneObject& o = objects_.read().objects[*selected.begin()];
    editor_.useAsTemplate(o.name, o.hasPosition ? o.x : "0", o.hasPosition ? o.y : "0", o.hasPosition ? o.z : "0",
                          o.hasModel ? o.model : std::string_view());
}

void ObjectsWindow::removeSelected() {
    flushRun();
    const std::set<uint32_t> selected = selectedObjects();
    if (selected.empty()) return;
    editor_.removeObjects(linesOf(selected, nullptr));
    if (changed_) changed_();
    // The objects taken out are gone: nothing stays selected (the next
    // object must not take their place under a second Delete).
    reread(std::set<uint32_t>{}, false);
}

void ObjectsWindow::copySelection(bool cut) {
    const std::set<uint32_t> selected = selectionToChange();
    if (selected.empty()) return;
    if (!putObjectsOnClipboard(window_, core::copiedObjectsText(objects_.text(), objects_.read(), selected))) {
        MessageBeep(MB_ICONWARNING);  // another program holds the clipboard: nothing copied, nothing cut
        return;
    }
    if (!cut) return;
    std::string_view oneName;
    const std::vector<uint32_t> lines = linesOf(selected, &oneName);
    // The objects cut are gone: nothing stays selected.
    afterChange(editor_.cutObjects(lines, seen_, oneName), {}, false);
}

// What the clipboard holds to paste (its GBK text and the objects in it),
// or nothing, said why.
std::optional<ObjectsWindow::Pastable> ObjectsWindow::clipboardToPaste() {
    flushRun();
    ClipboardObjects clip = objectsOnClipboard(window_);
    if (clip.notGbk) {
        say(textfile::Text(core::kPasteNotGbkMessage));
        return std::nullopt;
    }
    Pastable out{std::move(clip.text), {}, {}};
    out.found = core::objectsToPaste(out.text);
    if (out.found.lines.empty()) {
        say(textfile::Text(core::kNothingToPasteMessage));
        return std::nullopt;
    }
    const core::SceneObjects read = core::readSceneObjects(out.text);
    if (read.objects.size() == 1) out.oneName = read.objects[0].name;
    return out;
}

void ObjectsWindow::pasteClipboard(bool inPlace) {
    const std::optional<Pastable> clip = clipboardToPaste();
    if (!clip) return;
    const core::ObjectsToPaste& found = clip->found;
    core::ObjectChange change;
    if (!inPlace && found.middle) {
        RECT r{};
        GetClientRect(plan_, &r);
        POINT screen{};
        GetCursorPos(&screen);
        POINT mouse = screen;
        ScreenToClient(plan_, &mouse);
        // Over the plan itself, not over a window in front of it.
        const bool overPlan = PtInRect(&r, mouse) && WindowFromPoint(screen) == plan_;
        const core::PlanPoint at = overPlan ? core::PlanPoint{double(mouse.x), double(mouse.y)}
                                            : core::PlanPoint{r.right / 2.0, r.bottom / 2.0};
        const std::array<textfile::Text, 3> by =
            core::pasteOffset(*found.middle, view_.rightAxis(), view_.upAxis(), view_.toWorld(at));
        if (by != std::array<textfile::Text, 3>{"0", "0", "0"}) change.by = by;
    }
    afterChange(editor_.pasteObjects(clip->text, found.lines, change, clip->oneName), {}, true);
}

void ObjectsWindow::pasteClipboardAsRow() {
    const std::optional<Pastable> clip = clipboardToPaste();
    if (!clip) return;
    const std::optional<CopiesAsked> asked = askCopies(window_, font_, stepText(), numberCopies_);
    if (!asked) return;
    core::ObjectChange change;
    change.by = {asked->by[0], asked->by[1], asked->by[2]};
    if (asked->turn != 0) change.turn = asked->turn;
    afterChange(editor_.pasteObjects(clip->text, clip->found.lines, change, clip->oneName, asked->copies), {}, true);
}

bool ObjectsWindow::handleKey(const MSG& m) {
    if (!window_ || m.message != WM_KEYDOWN || !(m.hwnd == window_ || IsChild(window_, m.hwnd))) return false;
    const WPARAM key = m.wParam;
    const bool shift = held(VK_SHIFT), control = held(VK_CONTROL), alt = held(VK_MENU);
    if (key == VK_ESCAPE) {
        if (drag_ != PlanDrag::none) cancelDrag();
        else PostMessageW(window_, WM_CLOSE, 0, 0);
        return true;
    }
    const auto inBox = std::find(boxes_.begin(), boxes_.end(), m.hwnd) != boxes_.end();
    if (inBox && key == VK_RETURN) {
        applyStrip();
        return true;
    }
    // Text boxes and drop-down lists keep their keys (Ctrl+Z, the arrows);
    // anywhere else in the window the keys act on the selection: the list,
    // the plan, a button just clicked, the frame after a click on the title.
    if (keepsItsKeys(m.hwnd)) return false;
    if (alt && control && key == 'V') {
        pasteClipboardAsRow();
        return true;
    }
    if (alt) return false;
    if (control) {
        if (key == 'D') {
            if (shift) askForCopies();
            else duplicateSelection();
            return true;
        }
        if (key == 'C' || key == 'X') {
            copySelection(key == 'X');
            return true;
        }
        if (key == 'V') {
            pasteClipboard(shift);
            return true;
        }
        if (key == 'Z' && undo_) {
            flushRun();
            undo_();
            return true;
        }
        return false;
    }
    const int steps = shift ? 10 : 1;
    const int right = view_.rightAxis(), up = view_.upAxis(), third = 3 - right - up;
    // With nothing selected the keys keep their meaning in the list (Down
    // picks the first row).
    const bool moving = key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN || key == VK_PRIOR ||
                        key == VK_NEXT || key == 'Q' || key == 'E';
    if (moving && m.hwnd == list_ && ListView_GetSelectedCount(list_) == 0) return false;
    // The findings and the differences go through their rows with the arrows.
    const bool rows = m.hwnd == findingsList_ || m.hwnd == differencesList_;
    if (rows && moving && key != 'Q' && key != 'E') return false;
    switch (key) {
    case VK_RETURN:
        if (m.hwnd != list_) return false;
        useSelectedAsTemplate();
        return true;
    case VK_DELETE: removeSelected(); return true;
    case VK_LEFT: nudge(right, -steps); return true;
    case VK_RIGHT: nudge(right, steps); return true;
    case VK_UP: nudge(up, steps); return true;
    case VK_DOWN: nudge(up, -steps); return true;
    case VK_PRIOR: nudge(third, steps); return true;
    case VK_NEXT: nudge(third, -steps); return true;
    // A positive turn is clockwise on the plan seen from above.
    case 'Q': turnRun(shift ? -1 : -15); return true;
    case 'E': turnRun(shift ? 1 : 15); return true;
    default: return false;
    }
}

void ObjectsWindow::layOut() {
    RECT r{};
    GetClientRect(window_, &r);
    const int pad = 6, line = 24, width = r.right, height = r.bottom;
    const int button = 92, labelWidth = 42, planeWidth = 110, stepLabelWidth = 36, stepWidth = 64;
    const int buttonsLeft = width - 4 * button - 4 * pad;
    const int stepLeft = buttonsLeft - stepWidth - pad, stepLabelLeft = stepLeft - stepLabelWidth;
    const int planeLeft = stepLabelLeft - planeWidth - pad;
    MoveWindow(filterLabel_, pad, pad, labelWidth, line, TRUE);
    MoveWindow(filter_, pad + labelWidth, pad, std::max(60, planeLeft - 2 * pad - labelWidth), line, TRUE);
    MoveWindow(plane_, planeLeft, pad, planeWidth, 200, TRUE);
    MoveWindow(stepLabel_, stepLabelLeft, pad, stepLabelWidth - 4, line, TRUE);
    MoveWindow(step_, stepLeft, pad, stepWidth, 200, TRUE);
    MoveWindow(templateButton_, buttonsLeft, pad, button, line, TRUE);
    MoveWindow(copiesButton_, buttonsLeft + button + pad, pad, button, line, TRUE);
    MoveWindow(removeButton_, buttonsLeft + 2 * (button + pad), pad, button, line, TRUE);
    MoveWindow(historyButton_, buttonsLeft + 3 * (button + pad), pad, button, line, TRUE);
    // The findings list tall enough for its header and five rows: a row of
    // the font's height and the list's padding, a header a little taller.
    int textHeight = 16;
    if (HDC dc = GetDC(window_)) {
        HGDIOBJ old = SelectObject(dc, font_);
        TEXTMETRICW metrics{};
        if (GetTextMetricsW(dc, &metrics)) textHeight = metrics.tmHeight;
        SelectObject(dc, old);
        ReleaseDC(window_, dc);
    }
    const int top = 2 * pad + line, problems = std::max(64, (textHeight + 8) + 5 * (textHeight + 4) + 6);
    const int listWidth = (width - 3 * pad) * 11 / 20, bodyHeight = std::max(80, height - top - problems - 2 * pad);
    const int stripHeight = layOutStrip(pad, top + bodyHeight, listWidth);
    const int listHeight = std::max(40, bodyHeight - stripHeight);
    MoveWindow(list_, pad, top, listWidth, listHeight, TRUE);
    MoveWindow(reason_, pad, top, listWidth, listHeight, TRUE);
    const int keysLine = textHeight + 4;
    MoveWindow(plan_, 2 * pad + listWidth, top, std::max(40, width - listWidth - 3 * pad),
               std::max(40, bodyHeight - keysLine - 2), TRUE);
    MoveWindow(planKeys_, 2 * pad + listWidth, top + std::max(40, bodyHeight - keysLine - 2) + 2,
               std::max(40, width - listWidth - 3 * pad), keysLine, TRUE);
    layOutFindings(pad, top + bodyHeight + pad, std::max(40, width - 2 * pad), problems);
    layOutComparison(pad, top + bodyHeight + pad, std::max(40, width - 2 * pad), problems);
    RECT planRect{};
    GetClientRect(plan_, &planRect);
    view_.setViewport(planRect.right, planRect.bottom);
    // Everything drawn again: no stale scroll bars or borders left behind.
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

void ObjectsWindow::checkFileOnDisk() {
    if (drag_ != PlanDrag::none) return;  // after the drag
    if (!stamp_ || textfile::stampOfFile(path_) != stamp_) refresh();
}

LRESULT CALLBACK ObjectsWindow::windowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<ObjectsWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<ObjectsWindow*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    return self && self->window_ == h ? self->handle(msg, wp, lp) : DefWindowProcW(h, msg, wp, lp);
}

LRESULT ObjectsWindow::handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_SIZE:
        layOut();
        return 0;
    case WM_ACTIVATE:
        // The keyboard goes back where it was when the window is active again.
        if (LOWORD(wp) == WA_INACTIVE) {
            HWND had = GetFocus();
            focusKept_ = had && IsChild(window_, had) ? had : nullptr;
        } else if (focusKept_ && IsWindow(focusKept_) && IsWindowVisible(focusKept_) && IsChild(window_, focusKept_)) {
            SetFocus(focusKept_);
            return 0;
        }
        break;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lp);
        // It opens at a usable size; smaller, the user's choice, but never so
        // small that the controls fall over each other.
        info->ptMinTrackSize = {kSmallestWidth, kSmallestHeight};
        return 0;
    }
    case WM_TIMER:
        if (wp == kDiskCheckTimer) checkFileOnDisk();
        if (wp == kRunTimer) flushRun();
        return 0;
    case kFindingsDue: {
        MSG more;  // several reads in a row are checked once
        while (PeekMessageW(&more, window_, kFindingsDue, kFindingsDue, PM_REMOVE)) {
        }
        // A posted message comes before the paint it follows: the rows and
        // the plan are put on screen first, then the checks take their time.
        RedrawWindow(window_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        fillFindings();
        return 0;
    }
    case kSelectionChanged:
        selectionNoted_ = false;
        if (!run_.empty() && selectedObjects() != runObjects_) flushRun();
        showSelection();
        showPlanKeys();
        if (typedLost_) {
            // Not reverted without a word: the objects typed for are gone.
            typedLost_ = false;
            MessageBeep(MB_OK);
            noteOnKeysLine(core::kStripTypedLostNote);
        }
        InvalidateRect(plan_, nullptr, FALSE);
        return 0;
    case WM_COMMAND: {
        const int id = LOWORD(wp), code = HIWORD(wp);
        if (id == kFilterId && code == EN_CHANGE) {
            const std::set<uint32_t> kept = selectedObjects();
            objects_.setFilter(windowGbk(filter_).value_or(textfile::Text()));
            showRows();
            selectObjects(kept, false);
            SetWindowTextW(window_, title().c_str());
            InvalidateRect(plan_, nullptr, FALSE);
        } else if (id == kPlaneId && code == CBN_SELCHANGE) {
            flushRun();
            planeChoice_ = static_cast<int>(SendMessageW(plane_, CB_GETCURSEL, 0, 0));
            view_.setPlane(static_cast<core::PlanPlane>(planeChoice_));
            placeObjects();
            fitPlan();
        } else if (id == kStepId && code == CBN_SELCHANGE) {
            stepChoice_ = static_cast<int>(SendMessageW(step_, CB_GETCURSEL, 0, 0));
        } else if (id == kTemplateId && code == BN_CLICKED) {
            useSelectedAsTemplate();
        } else if (id == kCopiesId && code == BN_CLICKED) {
            askForCopies();
        } else if (id == kRemoveId && code == BN_CLICKED) {
            removeSelected();
        } else if ((id == kFixId || id == kFixAllId) && code == BN_CLICKED) {
            fixSelectedFinding(id == kFixAllId);
        } else if (id == kShowWarningsId && code == BN_CLICKED) {
            showWarnings_ = SendMessageW(showWarningsBox_, BM_GETCHECK, 0, 0) == BST_CHECKED;
            showFindings();
        } else if (id == kHistoryId && code == BN_CLICKED) {
            if (history_) history_(window_);
        } else if (id == kEndCompareId && code == BN_CLICKED) {
            endComparison();
        } else if (id == kApplyId && code == BN_CLICKED) {
            applyStrip();
        }
        return 0;
    }
    case WM_NOTIFY:
        if (const std::optional<LRESULT> used = listNotify(reinterpret_cast<const NMHDR*>(lp), lp)) return *used;
        if (const std::optional<LRESULT> used = findingsNotify(reinterpret_cast<const NMHDR*>(lp))) return *used;
        if (const std::optional<LRESULT> used = comparisonNotify(reinterpret_cast<const NMHDR*>(lp), lp)) return *used;
        break;
    case WM_CLOSE: {
        finishEdits();
        RECT place{};
        if (GetWindowRect(window_, &place) && !IsIconic(window_) && !IsZoomed(window_)) placement_ = place;
        // The main window back where it was.
        putOwnerBack(owner_, ownerMoved_);
        KillTimer(window_, kDiskCheckTimer);
        DestroyWindow(window_);
        return 0;
    }
    case WM_DESTROY:
        // What was read is let go (a large map holds a good deal); the next
        // open reads it again, with the filter its empty box shows.
        objects_.load(core::ListedScene{});
        objects_.setFilter({});
        placed_.clear();
        facing_.clear();
        lifted_.clear();
        planKeys_ = nullptr;
        compared_.reset();
        comparison_ = {};
        window_ = nullptr;
        list_ = plan_ = nullptr;
        boxes_ = {};
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window_, msg, wp, lp);
}

}  // namespace ui
