// The map's history in the window under Wine: after the program is closed
// and started again, Ctrl+Z takes back the last add of the earlier run, named
// with its time; the history window goes back to an older version and
// forward again, each time after a question.
#include <gtest/gtest.h>

#include "core/history/history_time.h"
#include "core/history/journal.h"
#include "core/history/version_text.h"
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
    EXPECT_EQ(caption, wide(textfile::concatTexts({core::kUndoAddCaption, "rock", core::kWhenOpening,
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
