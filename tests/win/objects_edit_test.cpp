// Editing in the objects window under Wine, with real input: the strip, a
// drag on the plan (snapped, free, called off, with Ctrl), nudges and turns
// from the keyboard, copies, the rows-of-copies dialog, a rectangle
// selection, and the refusal when the file changed on disk. Every file is
// checked byte for byte against what the core makes of the same change.
#include <gtest/gtest.h>

#include <cmath>

#include "core/object_edit.h"
#include "core/selection_edit.h"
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

void mouseTo(POINT p, DWORD buttons = 0) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = MulDiv(p.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = MulDiv(p.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | buttons;
    SendInput(1, &in, sizeof in);
}

class ObjectsEditing : public ObjectsWindow {
protected:
    // Opens the window and fits the plan to it as it now is.
    void openAndFit() {
        openWithF2();
        SendMessageW(objects().plan(), WM_LBUTTONDBLCLK, 0, MAKELPARAM(4, 4));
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
        for (const WORD k : held) sendKey(k, false);
        mouseTo(from);
        mouseTo(from, MOUSEEVENTF_LEFTDOWN);
        for (int i = 1; i <= 8; ++i)
            mouseTo({from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8});
        if (escape) press(VK_ESCAPE);
        mouseTo(to, MOUSEEVENTF_LEFTUP);
        for (const WORD k : held) sendKey(k, true);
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
    bool fileIs(const std::string& bytes) { return readRaw(scene("sn01")) == bytes; }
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
            return soon([&] { return ListView_GetSelectedCount(objects().list()) == last - first + 1; });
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
    std::string afterOne;
    drive([&] {
        openAndFit();
        clickRow(1);  // lamp
        ASSERT_TRUE(eventually([&] { return boxText(core::SelectionField::name) == L"lamp"; }));
        shownName = boxText(core::SelectionField::name);
        shownX = boxText(core::SelectionField::x);
        typeInBox(core::SelectionField::x, L"7.5");
        ASSERT_TRUE(eventually([&] { return !fileIs(kPlaced); }));
        afterOne = readRaw(scene("sn01"));
        eventually([&] { return undoCaption() != wide(core::kUndoPlainCaption); });
        caption = undoCaption();
        // Three objects: what they share shows, what differs stays empty.
        writeRaw(scene("sn01"), kPlaced);
        // Read again, the lamp still selected (by name), and the strip following.
        ASSERT_TRUE(eventually([&] { return boxText(core::SelectionField::x) == L"-5"; }));
        selectRows(0, 2);
        ASSERT_TRUE(eventually([&] { return boxText(core::SelectionField::name).empty(); }));
        sharedY = boxText(core::SelectionField::y);
        sharedZ = boxText(core::SelectionField::z);
        typeInBox(core::SelectionField::y, L"5");
        ASSERT_TRUE(eventually([&] { return !fileIs(kPlaced); }));
    });
    EXPECT_EQ(shownName, L"lamp");
    EXPECT_EQ(shownX, L"-5");
    core::ObjectChange x;
    x.x = "7.5";
    EXPECT_EQ(afterOne, changed({lineOf(1)}, x));
    EXPECT_EQ(caption, wide(std::string(core::kUndoEditCaption) + "lamp" + std::string(core::kUndoCaptionClosing)));
    EXPECT_EQ(sharedY, L"");
    EXPECT_EQ(sharedZ, L"");
    core::ObjectChange y;
    y.y = "5";
    EXPECT_EQ(readRaw(scene("sn01")), changed({lineOf(0), lineOf(1), lineOf(2)}, y));
}

TEST_F(ObjectsEditing, ADragMovesBySnappedStepsOrFreelyWithShiftAndEscPutsItBack) {
    std::string snapped, freely, afterEscape;
    drive([&] {
        openAndFit();
        const double scale = pixelsPerUnit();
        ASSERT_GT(scale, 1.0);
        // The tree dragged 10 units right and 5 down the plan (-5 along Z),
        // snapped to whole units (away from the screen's edge, which would
        // hold the mouse back).
        clickDot(0);
        const POINT tree = onScreen(0);
        drag(tree, {tree.x + static_cast<LONG>(std::lround(10 * scale)) + 1, tree.y + static_cast<LONG>(std::lround(5 * scale))});
        ASSERT_TRUE(eventually([&] { return !fileIs(kPlaced); }));
        snapped = readRaw(scene("sn01"));
        // Called off with Esc: nothing written, the window still open, and the
        // dot where it was: the next drag starts from there.
        const POINT moved = onScreen(0);
        drag(moved, {moved.x - 60, moved.y - 40}, {}, true);
        // With Shift: not snapped.
        drag(moved, {moved.x + static_cast<LONG>(std::lround(3.3 * scale)), moved.y}, {VK_SHIFT});
        ASSERT_TRUE(eventually([&] { return readRaw(scene("sn01")) != snapped; }));
        freely = readRaw(scene("sn01"));
        afterEscape = readRaw(scene("sn01").string() + ".bak");
    });
    EXPECT_EQ(snapped, changed({lineOf(0)}, movedBy("10", "0", "-5")));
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
        for (int i = 0; i < 5; ++i) press(VK_RIGHT);
        press(VK_UP, true);  // ten steps up the plan: +10 along Z
        ASSERT_TRUE(eventually([&] { return !fileIs(kPlaced) && !objects().nudgePending(); }));
        afterRun = readRaw(scene("sn01"));
        backup = readRaw(scene("sn01").string() + ".bak");
        eventually([&] { return undoCaption() != wide(core::kUndoPlainCaption); });
        caption = undoCaption();
        PostMessageW(binding_.window(), WM_SYSCOMMAND, 0x0110, 0);
        dismissMessage();
    });
    EXPECT_EQ(afterRun, changed({lineOf(1)}, movedBy("5", "0", "10")));
    EXPECT_EQ(backup, kPlaced);  // one write: the backup is the file before the run
    EXPECT_EQ(caption, wide(std::string(core::kUndoMoveCaption) + "lamp" + std::string(core::kUndoCaptionClosing)));
    EXPECT_EQ(readRaw(scene("sn01")), kPlaced);
}

TEST_F(ObjectsEditing, QAndETurn) {
    std::string turned;
    std::wstring caption;
    drive([&] {
        openAndFit();
        clickRow(0);  // tree, facing 0
        press('E');
        press('E');
        press('Q', true);  // 15 + 15 - 1
        ASSERT_TRUE(eventually([&] { return !fileIs(kPlaced) && !objects().nudgePending(); }));
        turned = readRaw(scene("sn01"));
        eventually([&] { return undoCaption() != wide(core::kUndoPlainCaption); });
        caption = undoCaption();
    });
    core::ObjectChange turn;
    turn.turn = 29;
    EXPECT_EQ(turned, changed({lineOf(0)}, turn));
    EXPECT_EQ(caption, wide(std::string(core::kUndoTurnCaption) + "tree" + std::string(core::kUndoCaptionClosing)));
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
        ASSERT_TRUE(eventually([&] { return rowCount() == 5; }));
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
    EXPECT_EQ(caption, wide(std::string(core::kUndoDuplicateCaption) + "lamp" + std::string(core::kUndoCaptionClosing)));
    EXPECT_EQ(readRaw(scene("sn01")), kPlaced);
}

TEST_F(ObjectsEditing, ACtrlDragMovesCopiesAndLeavesTheOriginals) {
    std::string copied;
    drive([&] {
        openAndFit();
        const double scale = pixelsPerUnit();
        clickDot(2);
        const POINT rock = onScreen(2);
        drag(rock, {rock.x, rock.y - static_cast<LONG>(std::lround(20 * scale)) - 1}, {VK_CONTROL});
        ASSERT_TRUE(eventually([&] { return rowCount() == 5; }));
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
        ASSERT_TRUE(eventually([&] { return rowCount() == 7; }));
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
                            std::string(core::kUndoCaptionClosing)));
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
