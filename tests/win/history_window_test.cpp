// The map's history in the window under Wine: after the program is closed
// and started again, Ctrl+Z takes back the last add of the earlier run, named
// with its time; the history window goes back to an older version and
// forward again, each time after a question; and compares a version with the
// file in the objects window.
#include <gtest/gtest.h>

#include "core/changes/scene_change.h"
#include "core/history/history_time.h"
#include "core/history/journal.h"
#include "core/history/version_text.h"
#include "core/scene/entry_template.h"
#include "ui/history_dialog.h"
#include "ui/window_messages.h"
#include "win/window_fixture.h"

using namespace windowtest;

namespace {

class HistoryWindow : public Window {
protected:
    HWND historyDialog() { return findDialog(wide(core::kHistoryTitle)); }
    int rows(HWND dialog) { return ListView_GetItemCount(GetDlgItem(dialog, ui::kHistoryListId)); }
    std::wstring cell(HWND dialog, int row, int column) {
        wchar_t buffer[256] = {};
        ListView_GetItemText(GetDlgItem(dialog, ui::kHistoryListId), row, column, buffer, 256);
        return buffer;
    }
    // The row of a version, by its number.
    int rowOf(HWND dialog, uint64_t id) {
        for (int row = 0; row < rows(dialog); ++row)
            if (cell(dialog, row, 0) == std::to_wstring(id)) return row;
        return -1;
    }
    // Selects a version's row and presses "回到此版本"; answers the question
    // Yes and closes the message that follows. The question's text.
    std::wstring goBackTo(HWND dialog, uint64_t id) {
        const int row = rowOf(dialog, id);
        EXPECT_GE(row, 0) << id;
        HWND list = GetDlgItem(dialog, ui::kHistoryListId);
        ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        EXPECT_TRUE(eventually([&] { return IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE; }));
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        const std::wstring question = answerQuestion(true);
        HWND box = nullptr;
        EXPECT_TRUE(eventually([&] { return (box = findDialog(kMessageTitle)) != nullptr; }));
        if (box) {
            EXPECT_EQ(textOf(GetDlgItem(box, 0xFFFF)).find(wide(core::kRevertedOpening)), 0u);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            EXPECT_TRUE(eventually([&] { return !IsWindow(box); }));
        }
        // The list follows: the version gone back to is current.
        EXPECT_TRUE(eventually([&] { return cell(dialog, 0, 5) == wide(core::kCurrentVersionMarker); }));
        return question;
    }
};

}  // namespace

TEST_F(HistoryWindow, AfterARestartCtrlZTakesBackTheLastAddAndTheHistoryGoesBackAndForth) {
    std::vector<std::string> kept{readRaw(scene("sn01"))};
    drive([&] {
        typeObjectAndAdd();  // a tree at (1, 2, 3)
        EXPECT_EQ(dismissMessage(), addedWithoutModel());
        kept.push_back(readRaw(scene("sn01")));
        for (const wchar_t* name : {L"lamp", L"rock"}) {  // beside it, under other names
            focusOn(nameBox);
            SendMessageW(control(nameBox), EM_SETSEL, 0, -1);
            type(name);
            ASSERT_TRUE(eventually([&] { return text(nameBox) == name; }));
            click(control(addButton));
            // The same object but for its name: said to be doubled, and written.
            EXPECT_EQ(dismissMessage().rfind(addedWithoutModel(), 0), 0u);
            kept.push_back(readRaw(scene("sn01")));
        }
    });

    restart();
    std::wstring caption, undone, question;
    std::string afterUndo, back, forward;
    core::SceneHistory history;
    drive([&] {
        settle();
        SendMessageW(binding().window(), WM_INITMENU, reinterpret_cast<WPARAM>(GetSystemMenu(binding().window(), FALSE)), 0);
        caption = menuCaption(0x0110);
        tabTo(addButton);
        ASSERT_TRUE(pressUntil([] { pressWith(VK_CONTROL, 'Z'); }, [&] { return messageUp(); }));
        undone = dismissMessage();
        afterUndo = readRaw(scene("sn01"));
        history = core::readSceneHistory(folder() + "sn01\\sn01.des", textfile::digestOf(afterUndo));
        ASSERT_EQ(history.versions.size(), 5u);  // found, three adds, the undo

        PostMessageW(binding().window(), WM_SYSCOMMAND, ui::kHistoryCommand, 0);
        HWND dialog = nullptr;
        ASSERT_TRUE(eventually([&] { return (dialog = historyDialog()) != nullptr; }));
        ASSERT_TRUE(eventually([&] { return rows(dialog) == 5; }));
        EXPECT_EQ(cell(dialog, 0, 5), wide(core::kCurrentVersionMarker));
        // Back two adds from the file as it is, to the first add...
        question = goBackTo(dialog, history.versions[1].id);
        back = readRaw(scene("sn01"));
        // ...and forward again to the third, which the undo had taken back.
        goBackTo(dialog, history.versions[3].id);
        forward = readRaw(scene("sn01"));
        EXPECT_EQ(rows(dialog), 7);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(eventually([&] { return historyDialog() == nullptr; }));
    });
    EXPECT_EQ(afterUndo, kept[2]);  // the third add taken back, byte for byte
    EXPECT_EQ(undone.find(wide(core::kUndoneMessage)), 0u) << undone;
    // Named with the time of the add it takes back.
    ASSERT_EQ(history.versions.size(), 5u);
    EXPECT_EQ(caption, wide(textfile::concatTexts({core::kUndoAddCaption, "rock", core::kWhenOpening, kFirstMap,
                                                   core::kMapWhenSeparator,
                                                   core::versionWhen(history.versions[3].time, core::historyNow()),
                                                   core::kWhenClosing, core::kUndoCaptionClosing})));
    EXPECT_EQ(back, kept[1]);
    EXPECT_EQ(forward, kept[3]);
    EXPECT_EQ(question.find(wide(core::kRevertQuestion)), 0u) << question;
    EXPECT_NE(question.find(wide(textfile::concatTexts({core::kDifferenceTakesAway, "1", core::kDifferenceObjectsOpening,
                                                        "lamp"}))),
              std::wstring::npos)
        << question;
}

namespace {

// The objects window comparing the file with a version from its history.
class Comparing : public ObjectsWindow {
protected:
    HWND historyDialog() { return findDialog(wide(core::kHistoryTitle)); }
    HWND differences() { return objects().differencesList(); }
    std::wstring difference(int row, int column) {
        wchar_t buffer[256] = {};
        ListView_GetItemText(differences(), row, column, buffer, 256);
        return buffer;
    }
    // A click on a row of the differences (real input).
    void clickDifference(int row) {
        ListView_EnsureVisible(differences(), row, FALSE);
        ASSERT_TRUE(eventually([&] {
            RECT r{};
            ListView_GetItemRect(differences(), row, &r, LVIR_LABEL);
            POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            ClientToScreen(differences(), &p);
            clickAt(p.x, p.y);
            return soon([&] { return ListView_GetNextItem(differences(), -1, LVNI_SELECTED) == row; });
        }));
    }
    // The plan's pixel where a difference's object stood, once drawn.
    COLORREF stoodPixel(size_t row) {
        const std::optional<POINT> at = objects().whereStood(row);
        EXPECT_TRUE(at.has_value());
        if (!at) return CLR_INVALID;
        RedrawWindow(objects().plan(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        HDC dc = GetDC(objects().plan());
        const COLORREF c = GetPixel(dc, at->x, at->y);
        ReleaseDC(objects().plan(), dc);
        return c;
    }
};

}  // namespace

TEST_F(Comparing, AVersionComparedInTheObjectsWindowListsAndMarksEachDifference) {
    // Three changes as the command line makes them: the lamp moved 20 along X,
    // the rock taken out, a well added. The history's first version is the
    // file as found.
    const std::string path = folder() + "sn01\\sn01.des";
    const core::SceneObjects placed = core::readSceneObjects(kPlaced);
    core::ObjectChange move;
    move.by = {"20", "0", "0"};
    ASSERT_EQ(core::changeObjectsInSceneFile(path, {placed.objects[1].line}, move, {}).refusal, core::ChangeRefusal::none);
    ASSERT_EQ(core::removeObjectsFromSceneFile(path, {placed.objects[2].line}, {}).refusal, core::ChangeRefusal::none);
    ASSERT_EQ(core::addEntriesToSceneFile(path, {core::composeObjectEntry("well", "60", "0", "60", "well.mdl")}, {}).refusal,
              core::ChangeRefusal::none);
    const core::SceneHistory history = core::readSceneHistory(path, textfile::digestOf(readRaw(scene("sn01"))));
    ASSERT_EQ(history.versions.size(), 4u);
    const core::SceneObjects now = core::readSceneObjects(readRaw(scene("sn01")));

    std::vector<std::vector<std::wstring>> rows;
    std::set<uint32_t> afterLampClick, afterRockClick;
    COLORREF whereRockStood = CLR_INVALID, afterEnd = CLR_INVALID;
    std::optional<POINT> rockOnPlan;
    RECT plan{};
    bool findingsBack = false;
    drive([&] {
        openWithF2();
        ASSERT_TRUE(eventually([&] { return rowCount() == 4; }));
        PostMessageW(objects().window(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(objects().historyButton()), BN_CLICKED),
                     reinterpret_cast<LPARAM>(objects().historyButton()));
        HWND dialog = nullptr;
        ASSERT_TRUE(eventually([&] { return (dialog = historyDialog()) != nullptr; }));
        HWND list = GetDlgItem(dialog, ui::kHistoryListId);
        ASSERT_TRUE(eventually([&] { return ListView_GetItemCount(list) == 4; }));
        // The oldest version is the last row; 比较… is offered for it.
        ListView_SetItemState(list, 3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ASSERT_TRUE(eventually([&] { return IsWindowEnabled(GetDlgItem(dialog, ui::kCompareId)) != FALSE; }));
        click(GetDlgItem(dialog, ui::kCompareId));
        ASSERT_TRUE(eventually([&] { return historyDialog() == nullptr; }));
        ASSERT_TRUE(eventually([&] { return IsWindowVisible(differences()) && ListView_GetItemCount(differences()) == 3; }));
        for (int r = 0; r < 3; ++r) rows.push_back({difference(r, 0), difference(r, 1), difference(r, 2)});

        // The removed rock's place is marked; a click on it shows the place,
        // a click on the lamp selects the lamp.
        ASSERT_TRUE(eventually([&] { return (whereRockStood = stoodPixel(1)) != RGB(255, 255, 255); }));
        clickDifference(0);
        ASSERT_TRUE(eventually([&] { return !objects().selectedObjects().empty(); }));
        afterLampClick = objects().selectedObjects();
        clickDifference(1);
        ASSERT_TRUE(eventually([&] { return objects().selectedObjects().empty(); }));
        afterRockClick = objects().selectedObjects();
        rockOnPlan = objects().whereStood(1);
        GetClientRect(objects().plan(), &plan);

        // 结束比较: the findings are back and the rock's place is not marked.
        click(objects().endCompareButton());
        findingsBack = eventually([&] {
            return !objects().comparing() && IsWindowVisible(objects().findingsList()) && !IsWindowVisible(differences());
        });
        SendMessageW(objects().window(), WM_NULL, 0, 0);  // 结束比较 handled to its end
        RedrawWindow(objects().plan(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        HDC dc = GetDC(objects().plan());
        if (rockOnPlan) afterEnd = GetPixel(dc, rockOnPlan->x, rockOnPlan->y);
        ReleaseDC(objects().plan(), dc);
    });
    ASSERT_EQ(rows.size(), 3u);
    // As the command line's diff says them, in the order of the file.
    EXPECT_EQ(rows[0], (std::vector<std::wstring>{std::to_wstring(placed.objects[1].line), L"lamp",
                                                   wide(textfile::concatTexts({core::kDiffMoved, "20", core::kDiffMovedY, "0",
                                                                               core::kDiffMovedZ, "0"}))}));
    EXPECT_EQ(rows[1], (std::vector<std::wstring>{wide(textfile::concatTexts({core::kComparedOldLine,
                                                                              std::to_string(placed.objects[2].line)})),
                                                   L"rock", wide(core::kDiffRemoved)}));
    EXPECT_EQ(rows[2], (std::vector<std::wstring>{std::to_wstring(now.objects[3].line), L"well", wide(core::kDiffAdded)}));
    EXPECT_NE(whereRockStood, RGB(255, 255, 255));
    EXPECT_EQ(afterLampClick, std::set<uint32_t>{1});
    EXPECT_TRUE(afterRockClick.empty());
    // The plan centred where the rock stood.
    ASSERT_TRUE(rockOnPlan.has_value());
    EXPECT_LE(std::abs(rockOnPlan->x - plan.right / 2), 1);
    EXPECT_LE(std::abs(rockOnPlan->y - plan.bottom / 2), 1);
    EXPECT_TRUE(findingsBack);
    // The same place after the comparison ended (an axis may run through it):
    // the mark is gone.
    EXPECT_NE(afterEnd, CLR_INVALID);
    EXPECT_NE(afterEnd, whereRockStood);
}

// Ctrl+H in either window shows the history, as the system menu's item says.
class HistoryKey : public Comparing {};

TEST_F(HistoryKey, CtrlHInEitherWindowShowsTheHistory) {
    std::wstring caption;
    bool fromMain = false, fromObjects = false;
    drive([&] {
        caption = menuCaption(ui::kHistoryCommand);
        tabTo(addButton);
        ASSERT_TRUE(pressUntil([] { pressWith(VK_CONTROL, 'H'); }, [&] { return historyDialog() != nullptr; }));
        fromMain = GetWindow(historyDialog(), GW_OWNER) == binding().window();
        PostMessageW(historyDialog(), WM_COMMAND, IDCANCEL, 0);
        ASSERT_TRUE(eventually([&] { return historyDialog() == nullptr; }));
        openWithF2();
        clickRow(0);
        pressWith(VK_CONTROL, 'H');
        ASSERT_TRUE(eventually([&] { return historyDialog() != nullptr; }));
        fromObjects = GetWindow(historyDialog(), GW_OWNER) == objects().window();
        PostMessageW(historyDialog(), WM_COMMAND, IDCANCEL, 0);
        ASSERT_TRUE(eventually([&] { return historyDialog() == nullptr; }));
    });
    EXPECT_EQ(caption, wide(core::kHistoryMenuText));
    EXPECT_NE(caption.find(L"\tCtrl+H"), std::wstring::npos);
    EXPECT_TRUE(fromMain);
    EXPECT_TRUE(fromObjects);
}

// 保留天数 is kept as soon as it is typed (Enter, or the box left), and a
// number outside 1 to 100000 is refused there and then with the range.
TEST_F(HistoryKey, TheDaysAreKeptWhenTypedAndRefusedOutsideTheirRange) {
    const std::string path = folder() + "sn01\\sn01.des";
    const core::SceneObjects placed = core::readSceneObjects(kPlaced);
    ASSERT_EQ(core::removeObjectsFromSceneFile(path, {placed.objects[2].line}, {}).refusal, core::ChangeRefusal::none);
    std::wstring refusal, shownAfter;
    uint32_t keptAfterEnter = 0, keptAfterRefusal = 0;
    drive([&] {
        PostMessageW(binding().window(), WM_SYSCOMMAND, ui::kHistoryCommand, 0);
        HWND dialog = nullptr;
        ASSERT_TRUE(eventually([&] { return (dialog = historyDialog()) != nullptr; }));
        HWND days = GetDlgItem(dialog, ui::kKeepDaysId);
        ASSERT_TRUE(eventually([&] {
            click(days);
            return soon([&] { return focus() == days; });
        }));
        SendMessageW(days, EM_SETSEL, 0, -1);
        type(L"30");
        ASSERT_TRUE(eventually([&] { return textOf(days) == L"30"; }));
        press(VK_RETURN);
        ASSERT_TRUE(eventually([&] {
            keptAfterEnter = core::readSceneHistory(path, std::nullopt).keepDays;
            return keptAfterEnter == 30;
        }));
        EXPECT_TRUE(IsWindow(dialog));  // Enter in the box did not go back to a version
        SendMessageW(days, EM_SETSEL, 0, -1);
        type(L"0");
        ASSERT_TRUE(eventually([&] { return textOf(days) == L"0"; }));
        press(VK_TAB);
        HWND box = nullptr;
        ASSERT_TRUE(eventually([&] { return (box = findDialog(kMessageTitle)) != nullptr; }));
        refusal = textOf(GetDlgItem(box, 0xFFFF));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(eventually([&] { return !IsWindow(box) && textOf(days) == L"30"; }));
        shownAfter = textOf(days);
        keptAfterRefusal = core::readSceneHistory(path, std::nullopt).keepDays;
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        ASSERT_TRUE(eventually([&] { return historyDialog() == nullptr; }));
    });
    EXPECT_EQ(keptAfterEnter, 30u);
    EXPECT_EQ(refusal, wide(core::kKeepDaysRangeMessage) + L"0");
    EXPECT_EQ(shownAfter, L"30");
    EXPECT_EQ(keptAfterRefusal, 30u);
}
