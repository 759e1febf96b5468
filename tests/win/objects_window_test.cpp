// The objects window under Wine: the list, the plan, and following the file.
#include <gtest/gtest.h>

#include "core/scene/object_edit.h"
#include "win/window_fixture.h"

using namespace windowtest;

namespace {

TEST_F(ObjectsWindow, F2OpensItWithARowForEachObjectAsTheReaderReadsThem) {
    int rows = 0;
    std::wstring title;
    std::vector<std::vector<std::wstring>> cells;
    drive([&] {
        openWithF2();
        rows = rowCount();
        title = textOf(objects().window());
        for (int r = 0; r < rows; ++r) {
            cells.emplace_back();
            for (int c = 0; c < core::kObjectColumns; ++c) cells.back().push_back(cell(r, c));
        }
    });
    const core::SceneObjects read = core::readSceneObjects(kPlaced);
    ASSERT_EQ(rows, static_cast<int>(read.objects.size()));
    // "di tu wu pin yi lan -- zhong ru dong (4 ge wu pin)"
    EXPECT_EQ(title, wide(std::string(core::kObjectsTitleOpening) + "\xD6\xD3\xC8\xE9\xB6\xB4" +
                          std::string(core::kObjectsTitleMiddle) + "4" + std::string(core::kObjectsTitleClosing) +
                          std::string(core::kTitleProblemsOpening) + "0" + std::string(core::kTitleProblemsClosing) + "0" +
                          std::string(core::kTitleWarningsClosing)));
    for (size_t r = 0; r < read.objects.size(); ++r) {
        const core::SceneObject& o = read.objects[r];
        const std::vector<std::wstring> want = {std::to_wstring(r + 1), wide(std::string(o.name)), wide(std::string(o.x)),
                                                wide(std::string(o.y)), wide(std::string(o.z)), wide(std::string(o.model)),
                                                wide(core::yawText(core::shownYaw(kPlaced, o))), std::to_wstring(o.line)};
        EXPECT_EQ(cells[r], want) << r;
    }
}

TEST_F(ObjectsWindow, AHeaderClickSortsAndTheFilterKeepsMatchingRows) {
    std::wstring firstByX, lastByXAgain, reopenedFirstX;
    int filtered = 0, reopenedRows = 0, reopenedFilter = -1;
    drive([&] {
        openWithF2();
        HWND header = ListView_GetHeader(objects().list());
        RECT r{};
        Header_GetItemRect(header, 2, &r);  // X
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(header, &p);
        clickAt(p.x, p.y);
        ASSERT_TRUE(eventually([&] { return cell(0, 2) == L"-5"; }));
        firstByX = cell(0, 1);
        // A second click reverses (away from the first, so it is no double-click).
        clickAt(p.x + GetSystemMetrics(SM_CXDOUBLECLK) + 6, p.y);
        ASSERT_TRUE(eventually([&] { return cell(0, 2) == L"40"; }));
        lastByXAgain = cell(3, 1);
        // The filter: name or model, letters in any case.
        ASSERT_TRUE(eventually([&] {
            click(objects().filterBox());
            return eventually([&] { return focus() == objects().filterBox(); });
        }));
        type(L"LAMP");
        ASSERT_TRUE(eventually([&] { return rowCount() == 1; }));
        filtered = rowCount();
        // Opened again, its filter box is empty: every row, in the order kept.
        SendMessageW(objects().window(), WM_CLOSE, 0, 0);
        ASSERT_FALSE(objects().isOpen());
        openWithF2();
        reopenedRows = rowCount();
        reopenedFirstX = cell(0, 2);
        reopenedFilter = GetWindowTextLengthW(objects().filterBox());
    });
    EXPECT_EQ(firstByX, L"lamp");
    EXPECT_EQ(lastByXAgain, L"lamp");
    EXPECT_EQ(filtered, 1);
    EXPECT_EQ(reopenedRows, 4);
    EXPECT_EQ(reopenedFirstX, L"40");
    EXPECT_EQ(reopenedFilter, 0);
}

TEST_F(ObjectsWindow, EnterOnARowFillsTheFiveBoxes) {
    std::wstring name, x, y, z, model;
    drive([&] {
        openWithF2();
        clickRow(3);  // bush, at 12.6 3 7.4
        press(VK_RETURN);
        ASSERT_TRUE(eventually([&] { return text(nameBox) == L"bush"; }));
        name = text(nameBox);
        x = text(xBox);
        y = text(yBox);
        z = text(zBox);
        model = text(modelBox);
    });
    EXPECT_EQ(name, L"bush");
    EXPECT_EQ(x, L"13");  // rounded: the boxes hold whole numbers
    EXPECT_EQ(y, L"3");
    EXPECT_EQ(z, L"7");
    EXPECT_EQ(model, L"bush.mdl");
}

TEST_F(ObjectsWindow, ARightClickOnThePlanFillsTwoCoordinates) {
    std::wstring x, y, z;
    drive([&] {
        // Y typed first: the plan from above fills X and Z and leaves it.
        focusOn(yBox);
        type(L"77");
        ASSERT_TRUE(eventually([&] { return text(yBox) == L"77"; }));
        openWithF2();
        // A double-click fits the plan to the window as it now is; sent, so
        // that it is done before the dot's place is taken.
        SendMessageW(objects().plan(), WM_LBUTTONDBLCLK, 0, MAKELPARAM(4, 4));
        const std::optional<POINT> drawn = objects().whereDrawn(2);
        RECT client{};
        GetClientRect(objects().plan(), &client);
        ASSERT_TRUE(drawn && PtInRect(&client, *drawn));
        // On the rock's dot (40, 0): the coordinates there.
        const std::optional<POINT> rock = objects().whereDrawn(2);
        ASSERT_TRUE(rock);
        POINT p = *rock;
        ClientToScreen(objects().plan(), &p);
        // The item clicked: should the menu be gone by then, the click only
        // selects on the plan.
        ASSERT_TRUE(chooseFromMenu([&] { clickAt(p.x, p.y, true); },
                                   [&] { clickMenuItem(wide(core::kPlaceHereMenuText)); },
                                   [&] { return text(xBox) == L"40"; }));
        x = text(xBox);
        y = text(yBox);
        z = text(zBox);
    });
    EXPECT_EQ(x, L"40");
    EXPECT_EQ(y, L"77");
    EXPECT_EQ(z, L"0");
}

TEST_F(ObjectsWindow, AnAddShowsTheNewObjectSelectedAndMarked) {
    int rows = 0, selected = -1;
    std::optional<uint32_t> marked;
    drive([&] {
        openWithF2();
        // Back in the main window, beside the objects window.
        ASSERT_TRUE(clickUntil(nameBox, [&] { return GetForegroundWindow() == binding().window(); }));
        typeObjectAndAdd();
        dismissMessage();
        ASSERT_TRUE(eventually([&] { return rowCount() == 5; }));
        rows = rowCount();
        selected = selectedRow();
        marked = objects().lastAdded();
    });
    EXPECT_EQ(rows, 5);
    EXPECT_EQ(selected, 4);
    EXPECT_EQ(marked, std::optional<uint32_t>(4));
}

TEST_F(ObjectsWindow, RemoveAndItsUndoGiveTheFileBackByteForByte) {
    std::string afterRemove;
    UINT selectedAfterRemove = 99;
    std::wstring question;
    drive([&] {
        openWithF2();
        clickRow(1);  // lamp
        press(VK_DELETE);
        question = answerQuestion(true);
        dismissMessage();
        ASSERT_TRUE(eventually([&] { return rowCount() == 3; }));
        SendMessageW(objects().window(), WM_NULL, 0, 0);
        afterRemove = readRaw(scene("sn01"));
        // Nothing selected after it: a second Delete must not find the next object.
        selectedAfterRemove = ListView_GetSelectedCount(objects().list());
        // The undo from the main window's system menu (Ctrl+Z has its own tests).
        PostMessageW(binding().window(), WM_SYSCOMMAND, 0x0110, 0);
        dismissMessage();
        ASSERT_TRUE(eventually([&] { return rowCount() == 4; }));
    });
    EXPECT_EQ(question.find(wide(core::kRemoveQuestion)), 0u);
    EXPECT_NE(question.find(L"lamp  (-5, 2, 30)"), std::wstring::npos);
    const core::SceneObjects read = core::readSceneObjects(kPlaced);
    EXPECT_EQ(afterRemove, core::withObjectsRemoved(kPlaced, {read.objects[1].line}).text);
    EXPECT_EQ(selectedAfterRemove, 0u);
    EXPECT_EQ(readRaw(scene("sn01")), kPlaced);
}

// Closed and opened again, it comes back where the user left it, with the
// plane and the step chosen; the first time, it opens at a usable size.
TEST_F(ObjectsWindow, ItsPlaceAndChoicesAreKeptWhileTheProgramRuns) {
    RECT first{}, moved{}, again{};
    LRESULT plane = -1, step = -1;
    drive([&] {
        tabTo(addButton);
        press(VK_F2);
        ASSERT_TRUE(eventually([&] { return objects().isOpen() && IsWindowVisible(objects().window()); }));
        GetWindowRect(objects().window(), &first);
        SetWindowPos(objects().window(), nullptr, 30, 40, 800, 540, SWP_NOZORDER);
        GetWindowRect(objects().window(), &moved);
        for (HWND box : {objects().planeBox(), objects().stepBox()}) {
            SendMessageW(box, CB_SETCURSEL, 1, 0);
            SendMessageW(objects().window(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(box), CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(box));
        }
        SendMessageW(objects().window(), WM_CLOSE, 0, 0);
        ASSERT_FALSE(objects().isOpen());
        SendMessageW(binding().window(), WM_SYSCOMMAND, 0x0130, 0);
        ASSERT_TRUE(eventually([&] { return objects().isOpen(); }));
        GetWindowRect(objects().window(), &again);
        plane = SendMessageW(objects().planeBox(), CB_GETCURSEL, 0, 0);
        step = SendMessageW(objects().stepBox(), CB_GETCURSEL, 0, 0);
    });
    EXPECT_GE(first.right - first.left, 760);
    EXPECT_GE(first.bottom - first.top, 520);
    EXPECT_TRUE(EqualRect(&moved, &again));
    EXPECT_EQ(plane, 1);
    EXPECT_EQ(step, 1);
}

// A step's undo is greyed, saying why, as soon as the window reads the file
// changed by another program; offered again once the file is back as written.
TEST_F(ObjectsWindow, AnUndoIsGreyedOnceTheWindowSeesTheFileChanged) {
    HMENU menu = GetSystemMenu(binding().window(), FALSE);
    const auto greyed = [&] { return (GetMenuState(menu, 0x0110, MF_BYCOMMAND) & MF_GRAYED) != 0; };
    std::wstring captionChanged;
    bool greyedAfterRemove = true, greyedWhenBack = true;
    std::string removed;
    drive([&] {
        openWithF2();
        clickRow(1);  // lamp
        press(VK_DELETE);
        answerQuestion(true);
        dismissMessage();
        ASSERT_TRUE(eventually([&] { return rowCount() == 3; }));
        greyedAfterRemove = greyed();
        removed = readRaw(scene("sn01"));
        // Another program adds an object: the window shows it, and the item greys.
        writeRaw(scene("sn01"), core::withEntryAdded(removed, 3, core::composeObjectEntry("new", "1", "2", "3", "m")));
        ASSERT_TRUE(eventually([&] { return rowCount() == 4 && greyed(); }));
        captionChanged = menuCaption(0x0110);
        writeRaw(scene("sn01"), removed);
        ASSERT_TRUE(eventually([&] { return rowCount() == 3 && !greyed(); }));
        greyedWhenBack = greyed();
        PostMessageW(binding().window(), WM_SYSCOMMAND, 0x0110, 0);
        dismissMessage();
        ASSERT_TRUE(eventually([&] { return rowCount() == 4; }));
    });
    EXPECT_FALSE(greyedAfterRemove);
    EXPECT_EQ(captionChanged, wide(textfile::concatTexts({core::kUndoRemoveCaption, core::kChangedSinceStepOpening,
                                                          core::kRemoveVerb, core::kChangedSinceCaptionClosing,
                                                          core::kUndoCaptionClosing})));
    EXPECT_FALSE(greyedWhenBack);
    EXPECT_EQ(readRaw(scene("sn01")), kPlaced);
}

TEST_F(ObjectsWindow, AChangeMadeOnDiskAppears) {
    int before = 0, after = 0;
    drive([&] {
        openWithF2();
        before = rowCount();
        // Another program adds an object.
        writeRaw(scene("sn01"), core::withEntryAdded(kPlaced, 4, core::composeObjectEntry("new", "1", "2", "3", "m")));
        ASSERT_TRUE(eventually([&] { return rowCount() == 5; }));
        after = rowCount();
    });
    EXPECT_EQ(before, 4);
    EXPECT_EQ(after, 5);
}

// One object far beyond any coordinate the boxes hold: the plan is drawn (the
// window answers), and using it as the template says why it is refused.
TEST_F(ObjectsWindow, AHugeCoordinateIsDrawnAndRefusedAsTemplate) {
    writeScene("sn01", "SceneName far\r\nDummeyObjects 1\r\n" +
                           core::composeObjectEntry("far", "2000000000000000000", "0", "5", "far.mdl"));
    std::wstring message, x, xBefore;
    drive([&] {
        openWithF2();
        xBefore = text(xBox);
        ASSERT_TRUE(eventually([&] { return rowCount() == 1; }));
        RedrawWindow(objects().plan(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        clickRow(0);
        press(VK_RETURN);
        HWND box = nullptr;
        ASSERT_TRUE(eventually([&] { return (box = findDialog(kMessageTitle)) != nullptr; }));
        message = textOf(GetDlgItem(box, 0xFFFF));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(eventually([&] { return findDialog(kMessageTitle) == nullptr; }));
        x = text(xBox);
    });
    EXPECT_EQ(message.find(wide(core::kTemplateBeyondBoxesMessage)), 0u) << message;
    EXPECT_NE(message.find(L"2000000000000000000"), std::wstring::npos);
    EXPECT_EQ(x, xBefore);  // the boxes keep what they held
}

// The reread lets this tool's writers in, and a read that failed is tried
// again on the next tick, though the file has not changed since.
TEST_F(ObjectsWindow, TheRereadLetsWritersInAndRetriesAFailedRead) {
    const std::string five = core::withEntryAdded(kPlaced, 4, core::composeObjectEntry("new", "1", "2", "3", "m"));
    int whileHeldForWriting = -1, whileHeldAlone = -1, afterLetGo = -1;
    drive([&] {
        openWithF2();
        ASSERT_EQ(rowCount(), 4);
        // Held as a writer of this tool holds it when it reads (others may
        // read and write), and written through that handle.
        HANDLE h = CreateFileW(scene("sn01").c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD put = 0;
        WriteFile(h, five.data(), static_cast<DWORD>(five.size()), &put, nullptr);
        SetEndOfFile(h);
        FlushFileBuffers(h);
        eventually([&] { return rowCount() == 5; });
        whileHeldForWriting = rowCount();
        CloseHandle(h);

        // Held by another program that lets nobody in, and written: the read fails.
        h = CreateFileW(scene("sn01").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        SetFilePointer(h, 0, nullptr, FILE_BEGIN);
        WriteFile(h, kPlaced.data(), static_cast<DWORD>(kPlaced.size()), &put, nullptr);
        SetEndOfFile(h);
        FlushFileBuffers(h);
        eventually([&] { return !IsWindowVisible(objects().list()); });
        whileHeldAlone = IsWindowVisible(objects().list()) ? rowCount() : 0;
        // Let go, the file unchanged since: the list comes back by itself.
        CloseHandle(h);
        eventually([&] { return IsWindowVisible(objects().list()) && rowCount() == 4; });
        afterLetGo = IsWindowVisible(objects().list()) ? rowCount() : 0;
    });
    EXPECT_EQ(whileHeldForWriting, 5);
    EXPECT_EQ(whileHeldAlone, 0);
    EXPECT_EQ(afterLetGo, 4);
}

// A file that ends inside a block never closed: the entry an add appends
// falls inside that block, so no object is marked as the one added (the
// file's last object is another one).
TEST_F(ObjectsWindow, AnAddInsideAnUnclosedBlockMarksNoOtherObject) {
    writeScene("sn01", kPlaced + "\r\nObject open\r\n{\r\n  Position: 1 1 1");
    int rows = 0;
    std::optional<uint32_t> marked = 99;
    drive([&] {
        SendMessageW(binding().window(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control(mapList)), CBN_SELENDOK),
                     reinterpret_cast<LPARAM>(control(mapList)));
        openWithF2();
        ASSERT_TRUE(clickUntil(nameBox, [&] { return GetForegroundWindow() == binding().window(); }));
        typeObjectAndAdd();
        dismissMessage();
        eventually([&] { return readRaw(scene("sn01")).size() > kPlaced.size() + 40; });
        settle();
        rows = rowCount();
        marked = objects().lastAdded();
    });
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(marked, std::nullopt);
}

}  // namespace

// The findings list: a click on a finding selects its object; 修复 writes the
// fix as one change, and undo takes it back.
TEST_F(ObjectsWindow, AFindingClickedShowsItsObjectAndItsFixIsUndone) {
    std::string spaced = kPlaced;
    spaced.replace(spaced.find("rock.mdl"), 8, "rock.mdl ");
    writeScene("sn01", spaced);
    pickMap(0);
    std::wstring title, caption, selected, undoneMessage;
    int findingsBefore = -1, findingsAfter = -1, findingsUndone = -1;
    std::string fixed, undone;
    drive([&] {
        openWithF2();
        HWND findings = objects().findingsList();
        ASSERT_TRUE(eventually([&] { return ListView_GetItemCount(findings) == 1; }));
        findingsBefore = ListView_GetItemCount(findings);
        title = textOf(objects().window());
        RECT r{};
        ListView_GetItemRect(findings, 0, &r, LVIR_BOUNDS);
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(findings, &p);
        ASSERT_TRUE(eventually([&] {
            clickAt(p.x, p.y);
            return soon([&] { return selectedRow() >= 0 && IsWindowEnabled(objects().fixButton()); });
        }));
        selected = cell(selectedRow(), 1);
        click(objects().fixButton());
        ASSERT_TRUE(eventually([&] { return ListView_GetItemCount(findings) == 0; }));
        findingsAfter = ListView_GetItemCount(findings);
        fixed = readRaw(scene("sn01"));
        caption = menuCaption(0x0110);
        PostMessageW(binding().window(), WM_SYSCOMMAND, 0x0110, 0);
        HWND box = nullptr;
        ASSERT_TRUE(eventually([&] { return (box = findDialog(kMessageTitle)) != nullptr; }));
        undoneMessage = textOf(GetDlgItem(box, 0xFFFF));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(eventually([&] { return !IsWindow(box); }));
        ASSERT_TRUE(eventually([&] { return ListView_GetItemCount(findings) == 1; }));
        findingsUndone = ListView_GetItemCount(findings);
        undone = readRaw(scene("sn01"));
    });
    EXPECT_EQ(findingsBefore, 1);
    EXPECT_NE(title.find(wide(std::string(core::kTitleProblemsOpening) + "0" + std::string(core::kTitleProblemsClosing) +
                              "1" + std::string(core::kTitleWarningsClosing))),
              std::wstring::npos)
        << title;
    EXPECT_EQ(selected, L"rock");
    EXPECT_EQ(findingsAfter, 0);
    EXPECT_EQ(fixed, kPlaced);
    EXPECT_EQ(caption, wide(std::string(core::kUndoFixCaption) + std::string(core::kFixedSpacingOpening) + "1" +
                            std::string(core::kFixedObjectsClosing) +
                            onMap(kFirstMap) + std::string(core::kUndoCaptionClosing)));
    EXPECT_EQ(undoneMessage.find(wide(core::kUndoneFixMessage)), 0u) << undoneMessage;
    EXPECT_EQ(findingsUndone, 1);
    EXPECT_EQ(undone, spaced);
}

// At its first size every column of the list is in view without a scroll
// bar and the findings show five rows; the main window, moved out of its
// way, goes back when it closes.
TEST_F(ObjectsWindow, AtItsFirstSizeEveryColumnShowsAndClosingPutsTheMainWindowBack) {
    RECT mainBefore{}, mainWhileOpen{}, mainAfter{}, list{};
    int columns = 0, findingRows = 0;
    bool horizontalBar = true;
    drive([&] {
        // Where a user may have it: the middle of the screen.
        SetWindowPos(binding().window(), nullptr, 200, 150, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
        GetWindowRect(binding().window(), &mainBefore);
        tabTo(addButton);
        press(VK_F2);
        ASSERT_TRUE(eventually([&] { return objects().isOpen() && IsWindowVisible(objects().window()); }));
        settle();
        GetWindowRect(binding().window(), &mainWhileOpen);
        GetClientRect(objects().list(), &list);
        for (int c = 0; c < core::kObjectColumns; ++c) columns += ListView_GetColumnWidth(objects().list(), c);
        SCROLLBARINFO bar{};
        bar.cbSize = sizeof bar;
        horizontalBar = GetScrollBarInfo(objects().list(), OBJID_HSCROLL, &bar) &&
                        !(bar.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE));
        findingRows = ListView_GetCountPerPage(objects().findingsList());
        SendMessageW(objects().window(), WM_CLOSE, 0, 0);
        ASSERT_FALSE(objects().isOpen());
        GetWindowRect(binding().window(), &mainAfter);
    });
    EXPECT_LE(columns, list.right);
    EXPECT_FALSE(horizontalBar);
    EXPECT_GE(findingRows, 5);
    // On the tests' screen there is no room beside it: it was moved, and is back.
    EXPECT_FALSE(EqualRect(&mainBefore, &mainWhileOpen));
    EXPECT_TRUE(EqualRect(&mainBefore, &mainAfter));
}

// The plan's right-click menu offers what can be done there, and the line
// under the plan names the keys for what is under the mouse and selected.
TEST_F(ObjectsWindow, ARightClickOffersWhatCanBeDoneThereAndTheLineUnderThePlanNamesTheKeys) {
    std::string turned;
    std::set<uint32_t> all;
    std::wstring keysOnGround, keysOnSelection;
    const std::wstring turnRight = wide(core::kPlanTurnRightMenuText), selectAll = wide(core::kPlanSelectAllMenuText);
    drive([&] {
        openWithF2();
        SendMessageW(objects().plan(), WM_LBUTTONDBLCLK, 0, MAKELPARAM(4, 4));
        ASSERT_TRUE(eventually([&] { return objects().whereDrawn(0).has_value(); }));
        keysOnGround = textOf(objects().planKeys());
        // On the tree's dot: 向右转, written at once.
        POINT tree = *objects().whereDrawn(0);
        ClientToScreen(objects().plan(), &tree);
        const textfile::Digest before = objects().readDigest();
        ASSERT_TRUE(chooseFromMenu([&] { clickAt(tree.x, tree.y, true); },
                                   [&] { clickMenuItem(turnRight.substr(0, turnRight.find(L'('))); },
                                   [&] { return objects().readDigest() != before; }));
        SendMessageW(objects().window(), WM_NULL, 0, 0);
        turned = readRaw(scene("sn01"));
        ASSERT_TRUE(eventually([&] { return !objects().selectedObjects().empty(); }));
        keysOnSelection = textOf(objects().planKeys());
        // On empty ground (a corner of the plan): 全选.
        RECT plan{};
        GetClientRect(objects().plan(), &plan);
        POINT corner{plan.right - 3, plan.bottom - 3};
        ClientToScreen(objects().plan(), &corner);
        ASSERT_TRUE(chooseFromMenu([&] { clickAt(corner.x, corner.y, true); },
                                   [&] { clickMenuItem(selectAll.substr(0, selectAll.find(L'('))); },
                                   [&] { return objects().selectedObjects().size() == 4; }));
        all = objects().selectedObjects();
    });
    core::ObjectChange turn;
    turn.turn = 15;
    EXPECT_EQ(turned, core::withObjectsChanged(kPlaced, {core::readSceneObjects(kPlaced).objects[0].line}, turn).text);
    EXPECT_EQ(all, (std::set<uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(keysOnGround, wide(core::kPlanKeysOnGround));
    EXPECT_EQ(keysOnSelection, wide(core::kPlanKeysOnSelection));
}
