// Editing in the objects window under Wine, with real input: the strip, a
// drag on the plan (snapped, free, called off, with Ctrl), nudges and turns
// from the keyboard, copies, the rows-of-copies dialog, a rectangle
// selection, and the refusal when the file changed on disk. Every file is
// checked byte for byte against what the core makes of the same change.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "core/editor/selection_edit.h"
#include "core/scene/coordinate.h"
#include "core/scene/object_edit.h"
#include "ui/clipboard.h"
#include "ui/copies_dialog.h"
#include "win/window_fixture.h"

using namespace windowtest;

namespace {

// The objects' "Object" lines in kPlaced: tree, lamp, rock, bush.
const core::SceneObjects kRead = core::readSceneObjects(kPlaced);
uint32_t lineOf(size_t object) { return kRead.objects[object].line; }

std::string changed(const std::vector<uint32_t>& lines, const core::ObjectChange& change) {
    const core::ChangedObjects made = core::withObjectsChanged(kPlaced, lines, change);
    EXPECT_EQ(made.refusal, core::ObjectChangeRefusal::none);
    return made.text;
}

// kPlaced with copies of one object appended, as an add appends.
std::string withCopies(const std::vector<size_t>& objects, uint32_t copies, const core::ObjectChange& change) {
    std::string text = kPlaced;
    int32_t count = 4;
    for (const size_t o : objects)
        for (const std::string& copy : core::copiesOfObject(kPlaced, lineOf(o), copies, change).copies)
            text = core::withEntryAdded(text, count++, copy);
    return text;
}

core::ObjectChange movedBy(const char* x, const char* y, const char* z) {
    core::ObjectChange c;
    c.by = {x, y, z};
    return c;
}

// Input sent as one batch: the window finds it all queued at once, in order,
// so no timer (the half second that ends a run of keys) falls in between,
// and a key held is down for every mouse message it should be.
class Gesture {
public:
    Gesture& key(WORD vk, bool up) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = vk;
        in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs_.push_back(in);
        return *this;
    }
    Gesture& press(WORD vk, bool shift = false) {
        if (shift) key(VK_SHIFT, false);
        key(vk, false).key(vk, true);
        if (shift) key(VK_SHIFT, true);
        return *this;
    }
    Gesture& mouse(POINT p, DWORD buttons = 0) {
        INPUT in{};
        in.type = INPUT_MOUSE;
        in.mi.dx = MulDiv(p.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
        in.mi.dy = MulDiv(p.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
        in.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | buttons;
        inputs_.push_back(in);
        return *this;
    }
    void send() { SendInput(static_cast<UINT>(inputs_.size()), inputs_.data(), sizeof(INPUT)); }

private:
    std::vector<INPUT> inputs_;
};

class ObjectsEditing : public ObjectsWindow {
protected:
    // Opens the window and fits the plan to it as it now is.
    void openAndFit() {
        openWithF2();
        SendMessageW(objects().plan(), WM_LBUTTONDBLCLK, 0, MAKELPARAM(4, 4));
    }
    // Lamp selected and its name box holding the keyboard; null if not.
    HWND lampsNameBoxFocused() {
        openAndFit();
        clickRow(1);  // lamp
        HWND name = objects().box(core::SelectionField::name);
        const bool ready = eventually([&] { return boxText(core::SelectionField::name) == L"lamp"; }) &&
                           clickIntoFocus(name);
        return ready ? name : nullptr;
    }
    // Where an object is drawn, on the screen.
    POINT onScreen(uint32_t object) {
        const std::optional<POINT> at = objects().whereDrawn(object);
        EXPECT_TRUE(at.has_value());
        POINT p = at.value_or(POINT{});
        ClientToScreen(objects().plan(), &p);
        return p;
    }
    // Pixels a unit along X: tree (10) and rock (40) on the plan from above.
    double pixelsPerUnit() { return (onScreen(2).x - onScreen(0).x) / 30.0; }
    // A drag with the left button, held keys pressed around it; Esc before
    // the button is let go when asked.
    void drag(POINT from, POINT to, const std::vector<WORD>& held = {}, bool escape = false) {
        Gesture g;
        for (const WORD k : held) g.key(k, false);
        g.mouse(from).mouse(from, MOUSEEVENTF_LEFTDOWN);
        for (int i = 1; i <= 8; ++i) g.mouse({from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8});
        if (escape) g.press(VK_ESCAPE);
        g.mouse(to, MOUSEEVENTF_LEFTUP);
        for (const WORD k : held) g.key(k, true);
        g.send();
    }
    // A click on a dot until it is selected: right after the window shows,
    // the display may not have it mapped yet and an early press lands nowhere.
    void clickDot(uint32_t object) {
        ASSERT_TRUE(eventually([&] {
            const POINT p = onScreen(object);
            clickAt(p.x, p.y);
            return soon([&] { return objects().selectedObjects() == std::set<uint32_t>{object}; });
        }));
    }
    // What the window is doing, said when a wait ends without what it waited for.
    std::string state() {
        std::string out = "pending run " + std::to_string(objects().nudgePending());
        if (HWND box = findDialog(L"")) {
            out += ", a dialog is up: ";
            const std::wstring text = textOf(GetDlgItem(box, 0xFFFF));
            char utf8[1024] = {};
            WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);
            out += utf8;
        }
        const HWND front = GetForegroundWindow();
        out += front == objects().window() ? ", objects window in front" : front == binding().window() ? ", main window in front" : ", another window in front";
        out += focus() == objects().list() ? ", focus on the list" : focus() == objects().plan() ? ", focus on the plan" : ", focus elsewhere";
        return out;
    }
    // The file once the window has written it and read it again (what it
    // read is no longer `before`), and the handler that did so has returned:
    // the file is not read while the window writes it.
    std::string written(const textfile::Digest& before) {
        EXPECT_TRUE(eventually([&] { return objects().readDigest() != before && !objects().nudgePending(); }))
            << state();
        SendMessageW(objects().window(), WM_NULL, 0, 0);
        return readRaw(scene("sn01"));
    }
    textfile::Digest seen() { return objects().readDigest(); }
    std::wstring undoCaption() { return menuCaption(0x0110); }
    // Selects rows with real clicks: the first, then Shift+click on the last
    // (both again, should a reread have moved the anchor in between).
    void selectRows(int first, int last) {
        const auto centre = [&](int row) {
            RECT r{};
            ListView_GetItemRect(objects().list(), row, &r, LVIR_LABEL);
            POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            ClientToScreen(objects().list(), &p);
            return p;
        };
        ASSERT_TRUE(eventually([&] {
            const POINT a = centre(first), b = centre(last);
            clickAt(a.x, a.y);
            if (!soon([&] { return selectedRow() == first; })) return false;
            sendKey(VK_SHIFT, false);
            clickAt(b.x, b.y);
            sendKey(VK_SHIFT, true);
            return soon([&] { return static_cast<int>(ListView_GetSelectedCount(objects().list())) == last - first + 1; });
        }));
    }
    // Types into a box of the strip, replacing what it holds, and presses Enter.
    void typeInBox(core::SelectionField field, const std::wstring& text) {
        HWND box = objects().box(field);
        ASSERT_TRUE(eventually([&] {
            click(box);
            return eventually([&] { return focus() == box; });
        }));
        SendMessageW(box, EM_SETSEL, 0, -1);
        type(text);
        ASSERT_TRUE(eventually([&] { return textOf(box) == text; }));
        press(VK_RETURN);
    }
    std::wstring boxText(core::SelectionField field) { return textOf(objects().box(field)); }
};

TEST_F(ObjectsEditing, TheStripWritesOnlyTheBoxChangedToOneOrThreeObjects) {
    std::wstring shownName, shownX, sharedY, sharedZ, caption;
    std::string afterOne, threeChanged;
    drive([&] {
        openAndFit();
        clickRow(1);  // lamp
        ASSERT_TRUE(eventually([&] { return boxText(core::SelectionField::name) == L"lamp"; }));
        shownName = boxText(core::SelectionField::name);
        shownX = boxText(core::SelectionField::x);
        textfile::Digest before = seen();
        typeInBox(core::SelectionField::x, L"7.5");
        afterOne = written(before);
        eventually([&] { return undoCaption() != wide(core::kUndoPlainCaption); });
        caption = undoCaption();
        // Three objects: what they share shows, what differs stays empty.
        before = seen();
        writeRaw(scene("sn01"), kPlaced);
        written(before);
        // Read again, the lamp still selected (by name), and the strip following.
        ASSERT_TRUE(eventually([&] { return boxText(core::SelectionField::x) == L"-5"; })) << state();
        selectRows(0, 2);
        ASSERT_TRUE(eventually([&] { return boxText(core::SelectionField::name).empty(); }));
        sharedY = boxText(core::SelectionField::y);
        sharedZ = boxText(core::SelectionField::z);
        before = seen();
        typeInBox(core::SelectionField::y, L"5");
        threeChanged = written(before);
    });
    EXPECT_EQ(shownName, L"lamp");
    EXPECT_EQ(shownX, L"-5");
    core::ObjectChange x;
    x.x = "7.5";
    EXPECT_EQ(afterOne, changed({lineOf(1)}, x));
    EXPECT_EQ(caption, wide(std::string(core::kUndoEditCaption) + "lamp" + onMap(kFirstMap) + std::string(core::kUndoCaptionClosing)));
    EXPECT_EQ(sharedY, L"");
    EXPECT_EQ(sharedZ, L"");
    core::ObjectChange y;
    y.y = "5";
    EXPECT_EQ(threeChanged, changed({lineOf(0), lineOf(1), lineOf(2)}, y));
}

TEST_F(ObjectsEditing, ADragMovesBySnappedStepsOrFreelyWithShiftAndEscPutsItBack) {
    std::string snapped, freely, afterEscape;
    drive([&] {
        openAndFit();
        const double scale = pixelsPerUnit();
        ASSERT_GT(scale, 1.0);
        // The tree (the lowest object) dragged 10 units right and 5 up the
        // plan (+5 along Z), snapped to whole units, staying in view.
        clickDot(0);
        const POINT tree = onScreen(0);
        const textfile::Digest first = seen();
        drag(tree, {tree.x + static_cast<LONG>(std::lround(10 * scale)) + 1, tree.y - static_cast<LONG>(std::lround(5 * scale))});
        snapped = written(first);
        // Called off with Esc: nothing written, the window still open, and the
        // dot where it was: the next drag starts from there.
        const POINT moved = onScreen(0);
        const textfile::Digest second = seen();
        drag(moved, {moved.x - 60, moved.y - 40}, {}, true);
        // With Shift: not snapped.
        drag(moved, {moved.x + static_cast<LONG>(std::lround(3.3 * scale)), moved.y}, {VK_SHIFT});
        freely = written(second);
        afterEscape = readRaw(scene("sn01").string() + ".bak");
    });
    EXPECT_EQ(snapped, changed({lineOf(0)}, movedBy("10", "0", "5")));
    EXPECT_EQ(afterEscape, snapped);  // no write between the two drags
    // Only the tree's X changed, to a value with decimals near 23.3.
    const core::SceneObjects read = core::readSceneObjects(freely);
    ASSERT_EQ(read.objects.size(), 4u);
    const std::string x(read.objects[0].x);
    EXPECT_NE(x.find('.'), std::string::npos) << x;
    EXPECT_NEAR(std::strtod(x.c_str(), nullptr), 23.3, 0.5) << x;
    core::ObjectChange back;
    back.x = "20";
    EXPECT_EQ(core::withObjectsChanged(freely, {lineOf(0)}, back).text, snapped);
}

TEST_F(ObjectsEditing, ARunOfArrowKeysIsWrittenOnceAndUndoneOnce) {
    std::string afterRun, backup;
    std::wstring caption;
    drive([&] {
        openAndFit();
        clickRow(1);  // lamp, the list focused
        const textfile::Digest before = seen();
        Gesture run;
        for (int i = 0; i < 5; ++i) run.press(VK_RIGHT);
        run.press(VK_UP, true).send();  // and ten steps up the plan: +10 along Z
        afterRun = written(before);
        backup = readRaw(scene("sn01").string() + ".bak");
        eventually([&] { return undoCaption() != wide(core::kUndoPlainCaption); });
        caption = undoCaption();
        PostMessageW(binding().window(), WM_SYSCOMMAND, 0x0110, 0);
        dismissMessage();
    });
    EXPECT_EQ(afterRun, changed({lineOf(1)}, movedBy("5", "0", "10")));
    EXPECT_EQ(backup, kPlaced);  // one write: the backup is the file before the run
    EXPECT_EQ(caption, wide(std::string(core::kUndoMoveCaption) + "lamp" + onMap(kFirstMap) + std::string(core::kUndoCaptionClosing)));
    EXPECT_EQ(readRaw(scene("sn01")), kPlaced);
}

TEST_F(ObjectsEditing, PickingAnotherObjectWritesTheRunAtOnceAndKeepsThePick) {
    std::string afterPick;
    std::set<uint32_t> picked;
    drive([&] {
        openAndFit();
        clickRow(1);  // lamp
        // Right, then a click on the tree's row, before the half second is up.
        RECT r{};
        ListView_GetItemRect(objects().list(), 0, &r, LVIR_LABEL);
        POINT tree{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(objects().list(), &tree);
        const textfile::Digest before = seen();
        Gesture().press(VK_RIGHT).mouse(tree, MOUSEEVENTF_LEFTDOWN).mouse(tree, MOUSEEVENTF_LEFTUP).send();
        afterPick = written(before);
        ASSERT_TRUE(eventually([&] { return objects().selectedObjects() == std::set<uint32_t>{0}; }));
        picked = objects().selectedObjects();
    });
    EXPECT_EQ(afterPick, changed({lineOf(1)}, movedBy("1", "0", "0")));
    EXPECT_EQ(picked, std::set<uint32_t>{0});
}

TEST_F(ObjectsEditing, QAndETurn) {
    std::string turned;
    std::wstring caption;
    drive([&] {
        openAndFit();
        clickRow(0);  // tree, facing 0
        const textfile::Digest before = seen();
        Gesture().press('E').press('E').press('Q', true).send();  // 15 + 15 - 1
        turned = written(before);
        eventually([&] { return undoCaption() != wide(core::kUndoPlainCaption); });
        caption = undoCaption();
    });
    core::ObjectChange turn;
    turn.turn = 29;
    EXPECT_EQ(turned, changed({lineOf(0)}, turn));
    EXPECT_EQ(caption, wide(std::string(core::kUndoTurnCaption) + "tree" + onMap(kFirstMap) + std::string(core::kUndoCaptionClosing)));
}

TEST_F(ObjectsEditing, CtrlDCopiesOneStepAndCtrlZTakesItBack) {
    std::string copied;
    int selected = -1, rows = 0;
    std::wstring caption;
    drive([&] {
        openAndFit();
        // A step of 5 (0.1, 0.5, 1, 5, ...).
        SendMessageW(objects().stepBox(), CB_SETCURSEL, 3, 0);
        PostMessageW(objects().window(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(objects().stepBox()), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(objects().stepBox()));
        clickRow(1);  // lamp
        pressWith(VK_CONTROL, 'D');
        ASSERT_TRUE(eventually([&] { return rowCount() == 5; })) << state();
        copied = readRaw(scene("sn01"));
        selected = selectedRow();
        rows = static_cast<int>(ListView_GetSelectedCount(objects().list()));
        eventually([&] { return undoCaption() != wide(core::kUndoPlainCaption); });
        caption = undoCaption();
        pressWith(VK_CONTROL, 'Z');  // in the list: the main window's undo
        dismissMessage();
        ASSERT_TRUE(eventually([&] { return rowCount() == 4; }));
    });
    EXPECT_EQ(copied, withCopies({1}, 1, movedBy("5", "0", "0")));
    EXPECT_EQ(selected, 4);  // the copy, not the original
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(caption, wide(std::string(core::kUndoDuplicateCaption) + "lamp" + onMap(kFirstMap) + std::string(core::kUndoCaptionClosing)));
    EXPECT_EQ(readRaw(scene("sn01")), kPlaced);
}

// The objects' blocks as the file holds them, as Ctrl+C copies them.
std::string blocksOf(const std::string& text, const std::vector<size_t>& objects) {
    const core::SceneObjects read = core::readSceneObjects(text);
    std::string out;
    for (const size_t o : objects)
        out += text.substr(read.objects[o].begin, read.objects[o].end - read.objects[o].begin) + "\r\n";
    return out;
}

// `text` with the blocks appended as adds append them, each moved by `by`.
std::string withPasted(std::string text, const std::string& blocks, const core::ObjectChange& by) {
    const core::SceneObjects read = core::readSceneObjects(blocks);
    std::vector<uint32_t> lines;
    for (const core::SceneObject& o : read.objects) lines.push_back(o.line);
    int32_t count = core::readSceneObjects(text).count.value_or(0);
    for (const std::string& copy : core::copiesOfObjects(blocks, lines, by).copies)
        text = core::withEntryAdded(text, count++, copy);
    return text;
}

TEST_F(ObjectsEditing, CtrlCInOneMapAndCtrlVInAnotherPasteTheBlocksExactly) {
    const std::string empty = "SceneName other\r\nDummeyObjects 0\r\n";
    writeScene("sn02", empty);
    const std::string copied = blocksOf(kPlaced, {1, 2, 3});  // lamp, rock, bush
    std::wstring onClipboard, caption;
    std::string inPlace, moved, undone;
    std::set<uint32_t> pastedSelection;
    double unit = 0;
    core::PlanPoint rock;
    // The other map's file once the window has written it and read it again.
    const auto writtenThere = [&](const textfile::Digest& before) {
        EXPECT_TRUE(eventually([&] { return seen() != before; })) << state();
        SendMessageW(objects().window(), WM_NULL, 0, 0);
        return readRaw(scene("sn02"));
    };
    drive([&] {
        openAndFit();
        selectRows(1, 3);
        pressWith(VK_CONTROL, 'C');
        ASSERT_TRUE(eventually([&] { return ui::clipboardText(nullptr) == wide(copied); }));
        onClipboard = ui::clipboardText(nullptr);
        pickMap(1);
        ASSERT_TRUE(eventually([&] { return rowCount() == 0; }));
        ASSERT_TRUE(eventually([&] {
            click(objects().list());
            return soon([&] { return focus() == objects().list(); });
        })) << state();
        // In place: the same coordinates.
        textfile::Digest before = seen();
        pressWith(VK_CONTROL, 'V', true);
        inPlace = writtenThere(before);
        pastedSelection = objects().selectedObjects();
        eventually([&] { return undoCaption() != wide(core::kUndoPlainCaption); });
        caption = undoCaption();
        // Onto the point under the mouse: rock's dot, once the plan shows all three.
        SendMessageW(objects().plan(), WM_LBUTTONDBLCLK, 0, MAKELPARAM(4, 4));
        const POINT at = onScreen(1);
        unit = (onScreen(1).x - onScreen(0).x) / 45.0;  // rock 40, lamp -5
        rock = {40, 0};
        before = seen();
        Gesture().mouse(at).send();
        ASSERT_TRUE(eventually([&] {
            POINT p{};
            GetCursorPos(&p);
            return p.x == at.x && p.y == at.y;
        }));
        pressWith(VK_CONTROL, 'V');
        moved = writtenThere(before);
        before = seen();
        pressWith(VK_CONTROL, 'Z');
        undone = writtenThere(before);
    });
    EXPECT_EQ(onClipboard, wide(copied));
    EXPECT_EQ(inPlace, withPasted(empty, copied, {}));
    EXPECT_EQ(pastedSelection, (std::set<uint32_t>{0, 1, 2}));
    EXPECT_EQ(caption, wide(std::string(core::kUndoPasteCaption) + "3" + std::string(core::kObjectsSubjectClosing) +
                            onMap(kSecondMap) + std::string(core::kUndoCaptionClosing)));
    // Moved by whole units, the same for all three, Y kept: the middle of
    // their bounds (X 17.5, Z 15) within a pixel and a half-unit of rock.
    const core::SceneObjects read = core::readSceneObjects(moved);
    ASSERT_EQ(read.objects.size(), 6u);
    const double dx = core::decimalValue(read.objects[3].x) + 5, dz = core::decimalValue(read.objects[3].z) - 30;
    EXPECT_EQ(dx, std::round(dx));
    EXPECT_NEAR(17.5 + dx, rock.x, 0.5 + 2 / unit);
    EXPECT_NEAR(15 + dz, rock.y, 0.5 + 2 / unit);
    EXPECT_EQ(moved, withPasted(inPlace, copied, movedBy(std::to_string(int(dx)).c_str(), "0",
                                                         std::to_string(int(dz)).c_str())));
    EXPECT_EQ(undone, inPlace);
}

TEST_F(ObjectsEditing, TextFromElsewherePastesAndWhatHoldsNoObjectIsRefused) {
    std::string typed, cut, undone;
    std::wstring none, notGbk, cutOnClipboard;
    // A message of the objects window, read and closed.
    const auto closeMessage = [&] {
        HWND box = nullptr;
        if (!eventually([&] { return (box = findDialog(kMessageTitle)) != nullptr; })) return std::wstring(L"(none)");
        const std::wstring said = textOf(GetDlgItem(box, 0xFFFF));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(eventually([&] { return !IsWindow(box); }));
        return said;
    };
    // The list holds the keyboard with bush selected: a click on its row,
    // again until it does (a click soon after another on the same spot may
    // be taken for a double-click).
    const auto focusList = [&] {
        RECT r{};
        ListView_GetItemRect(objects().list(), 3, &r, LVIR_LABEL);
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(objects().list(), &p);
        ASSERT_TRUE(eventually([&] {
            clickAt(p.x, p.y);
            return soon([&] { return focus() == objects().list() && selectedRow() == 3; });
        })) << state();
    };
    drive([&] {
        openAndFit();
        clickRow(3);  // bush
        // A block typed by hand in a text editor, with a Chinese name.
        putOnClipboard(L"Object \u95E8\n{\n\tPosition: 1 2 3\n}\n");
        textfile::Digest before = seen();
        pressWith(VK_CONTROL, 'V', true);
        typed = written(before);
        ASSERT_TRUE(eventually([&] { return rowCount() == 5; }));
        putOnClipboard(L"just words");
        focusList();
        pressWith(VK_CONTROL, 'V');
        none = closeMessage();
        putOnClipboard(L"Object \u0E01\r\n{\r\n}\r\n");
        focusList();  // the keys go to the list again after the message
        pressWith(VK_CONTROL, 'V');
        notGbk = closeMessage();
        // Cut: copied, and taken out in one undo step.
        focusList();
        before = seen();
        pressWith(VK_CONTROL, 'X');
        cut = written(before);
        cutOnClipboard = ui::clipboardText(nullptr);
        before = seen();
        pressWith(VK_CONTROL, 'Z');
        undone = written(before);
    });
    const std::string withGate = core::withEntryAdded(kPlaced, 4, "Object \xC3\xC5\n{\n\tPosition: 1 2 3\n}");
    EXPECT_EQ(typed, withGate);
    EXPECT_EQ(none, wide(core::kNothingToPasteMessage));
    EXPECT_EQ(notGbk, wide(core::kPasteNotGbkMessage));
    EXPECT_EQ(cut, core::withObjectsRemoved(withGate, {lineOf(3)}).text);
    EXPECT_EQ(cutOnClipboard, wide(blocksOf(kPlaced, {3})));
    EXPECT_EQ(undone, withGate);
}

TEST_F(ObjectsEditing, CtrlAltVPastesARowOfWhatTheClipboardHolds) {
    std::string made;
    std::wstring caption;
    drive([&] {
        openAndFit();
        clickRow(0);  // tree
        pressWith(VK_CONTROL, 'C');
        ASSERT_TRUE(eventually([&] { return ui::clipboardText(nullptr) == wide(blocksOf(kPlaced, {0})); }));
        const textfile::Digest before = seen();
        sendKey(VK_CONTROL, false);
        sendKey(VK_MENU, false);
        press('V');
        sendKey(VK_MENU, true);
        sendKey(VK_CONTROL, true);
        HWND dialog = nullptr;
        ASSERT_TRUE(eventually([&] { return (dialog = findDialog(wide(core::kCopiesTitle))) != nullptr; })) << state();
        const wchar_t* fields[] = {L"2", L"0", L"0", L"5", L"0"};
        for (int k = 0; k < 5; ++k) SetDlgItemTextW(dialog, 100 + k, fields[k]);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        made = written(before);
        eventually([&] { return undoCaption() != wide(core::kUndoPlainCaption); });
        caption = undoCaption();
    });
    // The tree's block twice, 5 and 10 along Z, as the row of copies makes them.
    EXPECT_EQ(made, withCopies({0}, 2, movedBy("0", "0", "5")));
    EXPECT_EQ(caption, wide(std::string(core::kUndoPasteCaption) + "tree" + std::string(core::kCopiesTimes) + "2" +
                            onMap(kFirstMap) + std::string(core::kUndoCaptionClosing)));
}

TEST_F(ObjectsEditing, ACtrlDragMovesCopiesAndLeavesTheOriginals) {
    std::string copied;
    drive([&] {
        openAndFit();
        const double scale = pixelsPerUnit();
        clickDot(2);
        const POINT rock = onScreen(2);
        drag(rock, {rock.x, rock.y - static_cast<LONG>(std::lround(20 * scale)) - 1}, {VK_CONTROL});
        ASSERT_TRUE(eventually([&] { return rowCount() == 5; })) << state();
        copied = readRaw(scene("sn01"));
    });
    EXPECT_EQ(copied, withCopies({2}, 1, movedBy("0", "0", "20")));
}

TEST_F(ObjectsEditing, TheRowsOfCopiesDialogMakesTheRowInOneWrite) {
    std::string made, backup;
    std::wstring caption;
    drive([&] {
        openAndFit();
        clickRow(0);  // tree
        click(objects().copiesButton());
        HWND dialog = nullptr;
        const std::wstring title = wide(core::kCopiesTitle);
        ASSERT_TRUE(eventually([&] { return (dialog = findDialog(title)) != nullptr; }));
        const wchar_t* fields[] = {L"3", L"0", L"0", L"5", L"90"};
        for (int k = 0; k < 5; ++k) SetDlgItemTextW(dialog, 100 + k, fields[k]);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(eventually([&] { return rowCount() == 7; })) << state();
        made = readRaw(scene("sn01"));
        backup = readRaw(scene("sn01").string() + ".bak");
        eventually([&] { return undoCaption() != wide(core::kUndoPlainCaption); });
        caption = undoCaption();
    });
    core::ObjectChange row = movedBy("0", "0", "5");
    row.turn = 90;
    EXPECT_EQ(made, withCopies({0}, 3, row));
    EXPECT_EQ(backup, kPlaced);
    EXPECT_EQ(caption, wide(std::string(core::kUndoDuplicateCaption) + "tree" + std::string(core::kCopiesTimes) + "3" +
                            onMap(kFirstMap) + std::string(core::kUndoCaptionClosing)));
}

TEST_F(ObjectsEditing, ARectangleOnThePlanSelectsWhatItHoldsInTheListToo) {
    std::set<uint32_t> selected;
    std::vector<int> rows;
    drive([&] {
        openAndFit();
        clickDot(2);  // the rock, which the rectangle then leaves out
        // Around the tree (10, -20) and the bush (12.6, 7.4), from empty ground.
        const POINT tree = onScreen(0), bush = onScreen(3);
        const POINT from{std::min(tree.x, bush.x) - 12, std::min(tree.y, bush.y) - 12};
        const POINT to{std::max(tree.x, bush.x) + 12, std::max(tree.y, bush.y) + 12};
        POINT start = from;
        ScreenToClient(objects().plan(), &start);
        ASSERT_FALSE(objects().objectAt(start.x, start.y).has_value());
        drag(from, to);
        ASSERT_TRUE(eventually([&] { return ListView_GetSelectedCount(objects().list()) == 2; }));
        selected = objects().selectedObjects();
        for (int r = ListView_GetNextItem(objects().list(), -1, LVNI_SELECTED); r >= 0;
             r = ListView_GetNextItem(objects().list(), r, LVNI_SELECTED))
            rows.push_back(r);
    });
    EXPECT_EQ(selected, (std::set<uint32_t>{0, 3}));
    EXPECT_EQ(rows, (std::vector<int>{0, 3}));
    EXPECT_EQ(readRaw(scene("sn01")), kPlaced);
}

TEST_F(ObjectsEditing, AChangeToAFileChangedOnDiskIsRefusedAndTheListReadAgain) {
    std::string elsewhere;
    std::wstring message;
    std::string rockX;
    drive([&] {
        openAndFit();
        clickRow(1);  // lamp
        // Another program moves the rock; the file keeps its size and time,
        // so the window has not read it again when the change is made.
        const fs::path file = scene("sn01");
        const auto time = fs::last_write_time(file);
        elsewhere = kPlaced;
        elsewhere.replace(elsewhere.find("40 1 0"), 6, "41 1 0");
        writeRaw(file, elsewhere);
        fs::last_write_time(file, time);
        typeInBox(core::SelectionField::x, L"7");
        message = dismissMessage();
        ASSERT_TRUE(eventually([&] { return objects().objects().read().objects.size() == 4 &&
                                            objects().objects().read().objects[2].x == "41"; }));
        rockX = std::string(objects().objects().read().objects[2].x);
    });
    EXPECT_EQ(message, wide(core::kFileChangedElsewhereMessage));
    EXPECT_EQ(readRaw(scene("sn01")), elsewhere);
    EXPECT_EQ(rockX, "41");
}

}  // namespace

// The keys act on the selection whatever holds the keyboard (a button just
// clicked, the window after a click on its title), except a text box, where
// Ctrl+Z keeps its meaning; a click on a dot of the selection keeps it.
TEST_F(ObjectsEditing, KeysActWhateverHoldsTheKeyboardButTextBoxesKeepTheirs) {
    std::string afterButton, afterTitle, afterDotClick, afterFilterUndo;
    std::wstring captionBefore, captionAfter;
    core::ObjectChange turn;
    turn.turn = 15;
    drive([&] {
        openAndFit();
        clickRow(1);  // lamp
        click(objects().templateButton());
        ASSERT_TRUE(eventually([&] { return focus() == objects().templateButton(); }));
        textfile::Digest before = seen();
        press(VK_RIGHT);
        afterButton = written(before);

        // To the main window and back with a click on the title bar.
        const auto clickTitle = [&](HWND window) {
            RECT frame{};
            GetWindowRect(window, &frame);
            ASSERT_TRUE(eventually([&] {
                clickAt(frame.left + 80, frame.top + GetSystemMetrics(SM_CYCAPTION) / 2 + 2);
                return soon([&] { return GetForegroundWindow() == window; });
            }));
        };
        clickTitle(binding().window());
        clickTitle(objects().window());
        before = seen();
        press('E');
        afterTitle = written(before);

        // Three selected; a click on one of them, then E: all three turn.
        selectRows(0, 2);
        const POINT lamp = onScreen(1);
        before = seen();
        Gesture().mouse(lamp).mouse(lamp, MOUSEEVENTF_LEFTDOWN).mouse(lamp, MOUSEEVENTF_LEFTUP).press('E').send();
        afterDotClick = written(before);

        // In the filter box Ctrl+Z takes back typing, not a change.
        eventually([&] { return undoCaption() != wide(core::kUndoPlainCaption); });
        captionBefore = undoCaption();
        ASSERT_TRUE(eventually([&] {
            click(objects().filterBox());
            return soon([&] { return focus() == objects().filterBox(); });
        }));
        type(L"l");
        ASSERT_TRUE(eventually([&] { return textOf(objects().filterBox()) == L"l"; }));
        pressWith(VK_CONTROL, 'Z');
        ASSERT_TRUE(eventually([&] { return textOf(objects().filterBox()).empty(); }));
        SendMessageW(objects().window(), WM_NULL, 0, 0);
        afterFilterUndo = readRaw(scene("sn01"));
        captionAfter = undoCaption();
    });
    EXPECT_EQ(afterButton, changed({lineOf(1)}, movedBy("1", "0", "0")));
    EXPECT_EQ(afterTitle, core::withObjectsChanged(afterButton, {lineOf(1)}, turn).text);
    EXPECT_EQ(afterDotClick, core::withObjectsChanged(afterTitle, {lineOf(0), lineOf(1), lineOf(2)}, turn).text);
    EXPECT_EQ(afterFilterUndo, afterDotClick);
    EXPECT_EQ(captionAfter, captionBefore);
}

// Seen from above each dot shows which way its object faces (a tick up the
// plan for yaw 0, to the right for 90), is at least 6 pixels across, and a
// copy made out of view is brought into view with what was in view.
TEST_F(ObjectsEditing, ThePlanShowsWhichWayObjectsFaceAndBringsCopiesIntoView) {
    core::ObjectChange face;
    face.yaw = 90;
    writeScene("sn01", changed({lineOf(1)}, face));  // the lamp faces 90
    std::map<std::string, COLORREF> tree, lamp;
    bool copyInView = false, othersInView = false;
    drive([&] {
        openAndFit();
        const auto pixelsRound = [&](uint32_t object) {
            std::map<std::string, COLORREF> out;
            const std::optional<POINT> c = objects().whereDrawn(object);
            if (!c) return out;
            RedrawWindow(objects().plan(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            HDC dc = GetDC(objects().plan());
            const std::map<std::string, POINT> at = {{"centre", {c->x, c->y}},     {"up", {c->x, c->y - 8}},
                                                     {"down", {c->x, c->y + 8}},   {"right", {c->x + 8, c->y}},
                                                     {"left", {c->x - 8, c->y}},   {"3 left", {c->x - 3, c->y}},
                                                     {"3 right", {c->x + 3, c->y}}};
            for (const auto& [name, p] : at) out[name] = GetPixel(dc, p.x, p.y);
            ReleaseDC(objects().plan(), dc);
            return out;
        };
        tree = pixelsRound(0);
        lamp = pixelsRound(1);

        // A copy 100 to the right of the rock, out of the fitted view.
        SendMessageW(objects().stepBox(), CB_SETCURSEL, 6, 0);
        PostMessageW(objects().window(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(objects().stepBox()), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(objects().stepBox()));
        clickRow(2);
        pressWith(VK_CONTROL, 'D');
        ASSERT_TRUE(eventually([&] { return rowCount() == 5; })) << state();
        SendMessageW(objects().window(), WM_NULL, 0, 0);
        RECT plan{};
        GetClientRect(objects().plan(), &plan);
        const auto inView = [&](uint32_t o) {
            const std::optional<POINT> p = objects().whereDrawn(o);
            return p && PtInRect(&plan, *p);
        };
        copyInView = inView(4);
        othersInView = inView(0) && inView(1) && inView(2) && inView(3);
    });
    ASSERT_FALSE(tree.empty());
    ASSERT_FALSE(lamp.empty());
    // The tick in the dot's colour on the side it faces, not behind.
    EXPECT_EQ(tree["up"], tree["centre"]);
    EXPECT_NE(tree["down"], tree["centre"]);
    EXPECT_EQ(lamp["right"], lamp["centre"]);
    EXPECT_NE(lamp["left"], lamp["centre"]);
    // Seven pixels across.
    for (auto* dot : {&tree, &lamp}) {
        EXPECT_EQ((*dot)["3 left"], (*dot)["centre"]);
        EXPECT_EQ((*dot)["3 right"], (*dot)["centre"]);
    }
    EXPECT_TRUE(copyInView);
    EXPECT_TRUE(othersInView);
}

// 名称加序号 names each copy after its object, and Ctrl+D does so too while
// the program runs; a row that would stand on the original, or of more than
// a thousand copies, is asked about first (No: nothing written).
TEST_F(ObjectsEditing, CopiesCanBeNumberedAndRowsThatMakeLittleSenseAskFirst) {
    std::vector<std::string> names;
    std::wstring inPlace, many;
    std::string afterNo;
    drive([&] {
        openAndFit();
        clickRow(1);  // lamp
        const std::wstring title = wide(core::kCopiesTitle);
        const auto fillRow = [&](const std::vector<const wchar_t*>& fields, bool numbered) {
            HWND dialog = nullptr;
            EXPECT_TRUE(eventually([&] { return (dialog = findDialog(title)) != nullptr; }));
            for (int k = 0; k < 5 && dialog; ++k) SetDlgItemTextW(dialog, ui::kCopiesFirstBoxId + k, fields[static_cast<size_t>(k)]);
            if (dialog) CheckDlgButton(dialog, ui::kCopiesNumberedId, numbered ? BST_CHECKED : BST_UNCHECKED);
            if (dialog) PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            return dialog;
        };
        click(objects().copiesButton());
        fillRow({L"2", L"5", L"0", L"0", L"0"}, true);
        ASSERT_TRUE(eventually([&] { return rowCount() == 6; })) << state();
        // The two copies selected: Ctrl+D numbers their copies too.
        pressWith(VK_CONTROL, 'D');
        ASSERT_TRUE(eventually([&] { return rowCount() == 8; })) << state();
        const std::string text = readRaw(scene("sn01"));
        for (const core::SceneObject& o : core::readSceneObjects(text).objects) names.emplace_back(o.name);

        // Every offset 0: asked, No.
        click(objects().copiesButton());
        HWND dialog = fillRow({L"2", L"0", L"0", L"0", L"0"}, false);
        inPlace = answerQuestion(false);
        // 1,001 copies: asked, No; then cancelled.
        if (dialog) {
            SetDlgItemTextW(dialog, ui::kCopiesFirstBoxId, L"1001");
            SetDlgItemTextW(dialog, ui::kCopiesFirstBoxId + 1, L"1");
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            many = answerQuestion(false);
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            EXPECT_TRUE(eventually([&] { return findDialog(title) == nullptr; }));
        }
        SendMessageW(objects().window(), WM_NULL, 0, 0);
        afterNo = readRaw(scene("sn01"));
        EXPECT_EQ(afterNo, text);
    });
    EXPECT_EQ(names,
              (std::vector<std::string>{"tree", "lamp", "rock", "bush", "lamp_1", "lamp_2", "lamp_1_1", "lamp_2_1"}));
    EXPECT_EQ(inPlace, wide(textfile::concatTexts({core::kCopiesInPlaceOpening, "2", core::kCopiesInPlaceClosing})));
    EXPECT_EQ(many, wide(textfile::concatTexts({core::kManyCopiesOpening, "1001", core::kManyCopiesClosing})));
}

// A key that does nothing says why on the line under the plan: the strip
// with nothing changed (the name box emptied: an empty box leaves its field),
// Ctrl+D with nothing selected.
TEST_F(ObjectsEditing, AKeyThatDoesNothingSaysWhy) {
    std::wstring afterEmptyName, afterNothingSelected;
    std::string file;
    drive([&] {
        HWND name = lampsNameBoxFocused();
        ASSERT_NE(name, nullptr);
        SendMessageW(name, EM_SETSEL, 0, -1);
        press(VK_DELETE);
        ASSERT_TRUE(eventually([&] { return textOf(name).empty(); }));
        press(VK_RETURN);
        ASSERT_TRUE(eventually([&] { return textOf(objects().planKeys()) == wide(core::kStripUnchangedNote); }));
        afterEmptyName = textOf(objects().planKeys());
        // Nothing selected (a click on empty ground), then Ctrl+D on the plan.
        RECT plan{};
        GetClientRect(objects().plan(), &plan);
        POINT corner{plan.right - 3, plan.bottom - 3};
        ClientToScreen(objects().plan(), &corner);
        ASSERT_TRUE(eventually([&] {
            clickAt(corner.x, corner.y);
            return soon([&] { return objects().selectedObjects().empty() && focus() == objects().plan(); });
        }));
        pressWith(VK_CONTROL, 'D');
        ASSERT_TRUE(eventually([&] { return textOf(objects().planKeys()) == wide(core::kNothingSelectedNote); }));
        afterNothingSelected = textOf(objects().planKeys());
        SendMessageW(objects().window(), WM_NULL, 0, 0);
        file = readRaw(scene("sn01"));
    });
    EXPECT_EQ(afterEmptyName, wide(core::kStripUnchangedNote));
    EXPECT_EQ(afterNothingSelected, wide(core::kNothingSelectedNote));
    EXPECT_EQ(file, kPlaced);
}

// A value typed into the strip and not applied survives the file read again
// while its object is still there, and is applied as typed; when its object
// is gone, the line under the plan says so.
TEST_F(ObjectsEditing, AValueTypedInTheStripSurvivesARereadOrSaysWhyNot) {
    std::wstring keptName, lostNote;
    std::string renamed;
    drive([&] {
        HWND name = lampsNameBoxFocused();
        ASSERT_NE(name, nullptr);
        SendMessageW(name, EM_SETSEL, 4, 4);
        type(L"_new");
        ASSERT_TRUE(eventually([&] { return textOf(name) == L"lamp_new"; }));
        // Another program adds an object: the list shows it, lamp stays selected.
        const std::string added =
            core::withEntryAdded(kPlaced, 4, core::composeObjectEntry("well", "1", "2", "3", "well.mdl"));
        writeRaw(scene("sn01"), added);
        ASSERT_TRUE(eventually([&] { return rowCount() == 5 && objects().selectedObjects().size() == 1; }));
        SendMessageW(objects().window(), WM_NULL, 0, 0);
        keptName = textOf(name);
        press(VK_RETURN);
        ASSERT_TRUE(eventually([&] { return readRaw(scene("sn01")) != added; }));
        renamed = readRaw(scene("sn01"));
        // Typed again, and the object taken out by another program.
        ASSERT_TRUE(eventually([&] { return boxText(core::SelectionField::name) == L"lamp_new"; }));
        ASSERT_TRUE(clickIntoFocus(name));
        // Keys, not EM_SETSEL: they come after the click, as a user's would.
        press(VK_END);
        pressWith(VK_SHIFT, VK_HOME);
        type(L"zzz");
        ASSERT_TRUE(eventually([&] { return textOf(name) == L"zzz"; }));
        const core::SceneObjects read = core::readSceneObjects(renamed);
        writeRaw(scene("sn01"), core::withObjectsRemoved(renamed, {read.objects[1].line}).text);
        ASSERT_TRUE(eventually([&] { return textOf(objects().planKeys()) == wide(core::kStripTypedLostNote); }));
        lostNote = textOf(objects().planKeys());
    });
    EXPECT_EQ(keptName, L"lamp_new");
    const core::SceneObjects read = core::readSceneObjects(renamed);
    ASSERT_EQ(read.objects.size(), 5u);
    EXPECT_EQ(read.objects[1].name, "lamp_new");
    EXPECT_EQ(read.objects[4].name, "well");
    EXPECT_EQ(lostNote, wide(core::kStripTypedLostNote));
}
