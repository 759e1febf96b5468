// The find window under Wine, with real input: a model found over several
// maps, its replacement and deletion across maps as one undo step each, and
// a result leading to its object in the objects window.
#include <gtest/gtest.h>

#include "core/editor/object_list.h"
#include "core/scene/map_catalogue.h"
#include "core/scene/object_edit.h"
#include "textfile/digest.h"
#include "ui/clipboard.h"
#include "win/window_fixture.h"

using namespace windowtest;

namespace {

// sn01 holds kPlaced (one lamp.mdl); sn02 two more lamps and a tree.
const std::string kSecond = "SceneName second\r\nDummeyObjects 3\r\n" +
                            core::composeObjectEntry("lamp_a", "1", "0", "1", "lamp.mdl") + "\r\n" +
                            core::composeObjectEntry("tree_b", "2", "0", "2", "tree.mdl") + "\r\n" +
                            core::composeObjectEntry("lamp_c", "3", "0", "3", "LAMP.mdl");

class FindObjects : public ObjectsWindow {
protected:
    ui::FindObjectsWindow& finder() { return binding().findWindow(); }
    int resultCount() { return finder().isOpen() ? ListView_GetItemCount(finder().list()) : -1; }
    // Ctrl+F from the main window; the find window in front with its name box.
    void openWithCtrlF() {
        tabTo(addButton);
        pressWith(VK_CONTROL, 'F');
        ASSERT_TRUE(eventually([&] { return finder().isOpen() && IsWindowVisible(finder().window()); }));
        ASSERT_TRUE(eventually([&] { return GetForegroundWindow() == finder().window(); }));
    }
    // Types into a box of the find window, replacing what it holds.
    void typeInto(HWND box, const std::wstring& text) {
        ASSERT_TRUE(eventually([&] {
            click(box);
            return soon([&] { return focus() == box; });
        }));
        SendMessageW(box, EM_SETSEL, 0, -1);
        type(text);
        ASSERT_TRUE(eventually([&] { return textOf(box) == text; }));
    }
    // Every result selected with real clicks: the first row, Shift+click on the last.
    void selectResults(int first, int last) {
        const auto centre = [&](int row) {
            RECT r{};
            ListView_GetItemRect(finder().list(), row, &r, LVIR_LABEL);
            POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            ClientToScreen(finder().list(), &p);
            return p;
        };
        ASSERT_TRUE(eventually([&] {
            const POINT a = centre(first), b = centre(last);
            clickAt(a.x, a.y);
            if (!soon([&] { return ListView_GetNextItem(finder().list(), -1, LVNI_SELECTED) == first; })) return false;
            sendKey(VK_SHIFT, false);
            clickAt(b.x, b.y);
            sendKey(VK_SHIFT, true);
            return soon([&] {
                return static_cast<int>(ListView_GetSelectedCount(finder().list())) == last - first + 1;
            });
        }));
    }
    // A result's cell (0 the map, 6 the model), as the list shows it.
    std::string cellOf(int row, int column) {
        wchar_t buffer[64] = {};
        ListView_GetItemText(finder().list(), row, column, buffer, 64);
        char out[64] = {};
        WideCharToMultiByte(CP_UTF8, 0, buffer, -1, out, sizeof out, nullptr, nullptr);
        return out;
    }
};

TEST_F(FindObjects, AModelFoundOnSeveralMapsIsReplacedAndDeletedAsOneStepEach) {
    writeScene("sn02", kSecond);
    int found = 0, refound = 0, afterRemove = 0;
    std::wstring question, caption, removeQuestion;
    std::string replaced01, replaced02, undone01, undone02, removed02;
    drive([&] {
        openWithCtrlF();
        typeInto(finder().modelBox(), L"lamp*");
        press(VK_RETURN);
        ASSERT_TRUE(eventually([&] { return !finder().searching() && resultCount() == 3; }));
        found = resultCount();
        selectResults(0, 2);
        typeInto(finder().newModelBox(), L"lamp_new.mdl");
        click(finder().replaceButton());
        question = answerQuestion(true);
        ASSERT_TRUE(eventually([&] { return readRaw(scene("sn02")) != kSecond; }));
        ASSERT_TRUE(eventually([&] { return !finder().searching() && resultCount() == 3; }));
        refound = resultCount();
        replaced01 = readRaw(scene("sn01"));
        replaced02 = readRaw(scene("sn02"));
        eventually([&] { return menuCaption(0x0110) != wide(core::kUndoPlainCaption); });
        caption = menuCaption(0x0110);
        // The main window's undo takes it back on both maps.
        PostMessageW(binding().window(), WM_SYSCOMMAND, 0x0110, 0);
        dismissMessage();
        undone01 = readRaw(scene("sn01"));
        undone02 = readRaw(scene("sn02"));
        // Deleted: the results of sn02 only (the list sorted by map, the last two rows).
        SetForegroundWindow(finder().window());
        click(finder().findButton());
        // Found again once the models are the ones taken back.
        ASSERT_TRUE(eventually([&] {
            return !finder().searching() && resultCount() == 3 && cellOf(0, 6) == "lamp.mdl";
        }));
        ASSERT_EQ(cellOf(1, 0) + cellOf(2, 0), "sn02sn02");
        selectResults(1, 2);
        click(finder().removeButton());
        removeQuestion = answerQuestion(true);
        ASSERT_TRUE(eventually([&] { return !finder().searching() && resultCount() == 1; }));
        afterRemove = resultCount();
        removed02 = readRaw(scene("sn02"));
    });
    EXPECT_EQ(found, 3);
    EXPECT_EQ(refound, 3);  // found again: lamp_new.mdl is lamp* too
    // "jiang geng gai 2 zhang di tu zhong de 3 ge wu pin. ji xu ma?"
    EXPECT_EQ(question, wide(std::string(core::kReplaceQuestionOpening) + "2" + std::string(core::kReplaceQuestionMiddle) +
                             "3" + std::string(core::kReplaceQuestionClosing)));
    core::ObjectChange toNew;
    toNew.model = "lamp_new.mdl";
    const core::SceneObjects second = core::readSceneObjects(kSecond);
    EXPECT_EQ(replaced01, core::withObjectsChanged(kPlaced, {core::readSceneObjects(kPlaced).objects[1].line}, toNew).text);
    EXPECT_EQ(replaced02, core::withObjectsChanged(kSecond, {second.objects[0].line, second.objects[2].line}, toNew).text);
    EXPECT_EQ(caption, wide(std::string(core::kUndoAcrossMapsCaption) + std::string(core::kReplaceModelVerb) + "lamp*" +
                            std::string(core::kReplaceModelArrow) + "lamp_new.mdl" +
                            std::string(core::kReplaceModelMapsOpening) + "2" +
                            std::string(core::kReplaceModelMapsClosing) + std::string(core::kUndoCaptionClosing)));
    EXPECT_EQ(undone01, kPlaced);
    EXPECT_EQ(undone02, kSecond);
    EXPECT_NE(removeQuestion.find(L"sn02"), std::wstring::npos);
    EXPECT_EQ(afterRemove, 1);
    EXPECT_EQ(removed02, core::withObjectsRemoved(kSecond, {second.objects[0].line, second.objects[2].line}).text);
}

TEST_F(FindObjects, AResultLeadsToItsObjectInTheObjectsWindow) {
    writeScene("sn02", kSecond);
    int mapPicked = -1;
    std::set<uint32_t> selected;
    drive([&] {
        openWithCtrlF();
        typeInto(finder().nameBox(), L"lamp_c");
        press(VK_RETURN);
        ASSERT_TRUE(eventually([&] { return !finder().searching() && resultCount() == 1; }));
        RECT r{};
        ListView_GetItemRect(finder().list(), 0, &r, LVIR_LABEL);
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(finder().list(), &p);
        ASSERT_TRUE(eventually([&] {
            clickAt(p.x, p.y);
            clickAt(p.x, p.y);
            return soon([&] { return objects().isOpen() && mapSelection() == 1; });
        }));
        ASSERT_TRUE(eventually([&] { return objects().selectedObjects() == std::set<uint32_t>{2}; }));
        mapPicked = mapSelection();
        selected = objects().selectedObjects();
    });
    EXPECT_EQ(mapPicked, 1);
    EXPECT_EQ(selected, (std::set<uint32_t>{2}));
}

TEST_F(FindObjects, CopiedResultsAreTheirBlocksAndAStaleMapIsFoundAgain) {
    writeScene("sn02", kSecond);
    std::wstring onClipboard, said;
    int rowsAfter = 0;
    drive([&] {
        openWithCtrlF();
        typeInto(finder().modelBox(), L"lamp*");
        press(VK_RETURN);
        ASSERT_TRUE(eventually([&] { return !finder().searching() && resultCount() == 3; }));
        selectResults(1, 2);  // sn02's two lamps
        click(finder().copyButton());
        ASSERT_TRUE(eventually([&] { return ui::clipboardText(nullptr).find(L"lamp_c") != std::wstring::npos; }));
        onClipboard = ui::clipboardText(nullptr);
        // The map changed on disk since it was searched: said, and searched again.
        writeScene("sn02", kSecond + "\r\n" + core::composeObjectEntry("lamp_d", "4", "0", "4", "lamp.mdl"));
        selectResults(1, 2);
        click(finder().copyButton());
        HWND box = nullptr;
        ASSERT_TRUE(eventually([&] { return (box = findDialog(kMessageTitle)) != nullptr; }));
        said = textOf(GetDlgItem(box, 0xFFFF));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(eventually([&] { return !finder().searching() && resultCount() == 4; }));
        rowsAfter = resultCount();
    });
    const core::SceneObjects second = core::readSceneObjects(kSecond);
    const auto block = [&](size_t o) {
        return kSecond.substr(second.objects[o].begin, second.objects[o].end - second.objects[o].begin) + "\r\n";
    };
    EXPECT_EQ(onClipboard, wide(block(0) + block(2)));
    EXPECT_EQ(said, wide(core::kFileChangedElsewhereMessage));
    EXPECT_EQ(rowsAfter, 4);
}

std::string utf8Of(const std::wstring& text) {
    char out[512] = {};
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out, sizeof out, nullptr, nullptr);
    return out;
}

TEST_F(FindObjects, TheAreaTakesWhatThePlanShows) {
    std::wstring area;
    int found = -1;
    drive([&] {
        openWithF2();
        SendMessageW(objects().plan(), WM_LBUTTONDBLCLK, 0, MAKELPARAM(4, 4));  // everything in view
        ASSERT_TRUE(eventually([&] {
            click(objects().list());
            return soon([&] { return focus() == objects().list(); });
        }));
        pressWith(VK_CONTROL, 'F');  // from the objects window
        ASSERT_TRUE(eventually([&] { return finder().isOpen() && IsWindowVisible(finder().window()); }));
        click(finder().viewButton());
        ASSERT_TRUE(eventually([&] { return !textOf(finder().areaBox()).empty(); }));
        area = textOf(finder().areaBox());
        click(finder().findButton());
        ASSERT_TRUE(eventually([&] { return !finder().searching() && resultCount() == 4; }));
        found = resultCount();
    });
    // Every object of sn01 is in view, and the box holds them all, Y whole.
    const std::optional<core::FindBox> box = core::boxFromText(std::string(area.begin(), area.end()));
    ASSERT_TRUE(box.has_value()) << utf8Of(area);
    EXPECT_EQ(box->low[1], -2147483647.0);
    EXPECT_EQ(box->high[1], 2147483647.0);
    EXPECT_LE(box->low[0], -5);
    EXPECT_GE(box->high[0], 40);
    EXPECT_LE(box->low[2], -20);
    EXPECT_GE(box->high[2], 30);
    EXPECT_EQ(found, 4);
}

TEST_F(FindObjects, EscDuringASearchStopsItAndKeepsWhatWasFound) {
    // Every map large enough that the search is still going when Esc comes.
    std::string big = "SceneName big\r\nDummeyObjects 20000\r\n";
    for (int i = 0; i < 20000; ++i)
        big += core::composeObjectEntry("lamp_" + std::to_string(i), std::to_string(i), "0", "0", "lamp.mdl") + "\r\n";
    for (int map = 1; map <= core::kMapCount; ++map) writeScene(core::mapIdForIndex(map - 1).c_str(), big);
    bool stopped = false;
    std::wstring status;
    int rows = -1;
    drive([&] {
        openWithCtrlF();
        typeInto(finder().modelBox(), L"lamp*");
        // Both keys reach the find window, in front with the box focused.
        ASSERT_TRUE(eventually([&] { return GetForegroundWindow() == finder().window(); }));
        press(VK_RETURN);
        press(VK_ESCAPE);  // while the first maps are read
        // The keys are queued, not yet read: a search that has not begun is not
        // stopped. The status line says a search began; then nothing searches.
        ASSERT_TRUE(eventually([&] {
            return !textOf(finder().statusLine()).empty() && !finder().searching() &&
                   IsWindowVisible(finder().window());
        }));
        stopped = true;
        settle();
        status = textOf(finder().statusLine());
        rows = resultCount();
    });
    EXPECT_TRUE(stopped);
    // "yi cha K / 22 zhang di tu, zhao dao N ge", K short of 22, N the rows shown.
    const std::wstring opening = wide(core::kFindProgressOpening), middle = wide(core::kFindProgressMiddle);
    ASSERT_EQ(status.rfind(opening, 0), 0u) << utf8Of(status) << " rows " << rows;
    const int searched = std::stoi(status.substr(opening.size()));
    EXPECT_LT(searched, core::kMapCount);
    EXPECT_EQ(rows, searched * 20000);
    EXPECT_NE(status.find(middle + L"22"), std::wstring::npos);
    EXPECT_NE(status.find(std::to_wstring(rows)), std::wstring::npos);
}

TEST_F(FindObjects, TheModelBoxOffersTheGamesModelsMostUsedFirstAsOneTypes) {
    writeScene("sn02", kSecond);
    std::string rocks = "SceneName rocks\r\nDummeyObjects 3";
    for (int i = 0; i < 3; ++i)
        rocks += "\r\n" + core::composeObjectEntry("rock_" + std::to_string(i), std::to_string(i), "0", "0", "rock.mdl");
    writeScene("sn03", rocks);
    std::vector<std::wstring> offeredForR, offeredForRe;
    std::wstring picked;
    int found = -1;
    std::string models;
    drive([&] {
        openWithCtrlF();
        ASSERT_TRUE(eventually([&] { return finder().modelsCounted(); }));
        const auto offers = [&] {
            std::vector<std::wstring> out;
            const int n = static_cast<int>(SendMessageW(finder().modelChoice(), CB_GETCOUNT, 0, 0));
            for (int k = 0; k < n; ++k) {
                wchar_t item[64] = {};
                SendMessageW(finder().modelChoice(), CB_GETLBTEXT, k, reinterpret_cast<LPARAM>(item));
                out.push_back(item);
            }
            return out;
        };
        const auto shownOffers = [&] { return SendMessageW(finder().modelChoice(), CB_GETDROPPEDSTATE, 0, 0) != 0; };
        typeInto(finder().modelBox(), L"r");
        ASSERT_TRUE(eventually([&] { return shownOffers(); }));
        offeredForR = offers();
        type(L"e");
        ASSERT_TRUE(eventually([&] { return textOf(finder().modelBox()) == L"re" && offers().size() == 1; }));
        offeredForRe = offers();
        press(VK_DOWN);  // the offer taken into the box
        ASSERT_TRUE(eventually([&] { return textOf(finder().modelBox()) == L"tree.mdl"; }));
        press(VK_RETURN);
        ASSERT_TRUE(eventually([&] { return !shownOffers() && !finder().searching() && resultCount() == 2; }));
        picked = textOf(finder().modelBox());
        found = resultCount();
        models = cellOf(0, 6) + " " + cellOf(1, 6);
    });
    // rock.mdl used 4 times over the maps, tree.mdl twice: the most used first.
    EXPECT_EQ(offeredForR, (std::vector<std::wstring>{L"rock.mdl", L"tree.mdl"}));
    EXPECT_EQ(offeredForRe, (std::vector<std::wstring>{L"tree.mdl"}));
    EXPECT_EQ(picked, L"tree.mdl");
    EXPECT_EQ(found, 2);
    EXPECT_EQ(models, "tree.mdl tree.mdl");
}

TEST_F(FindObjects, ExportWritesTheTableFindWrites) {
    writeScene("sn02", kSecond);
    const fs::path table = scene("sn02").parent_path().parent_path() / L"\u7ED3\u679C.csv";  // "jie guo" (result)
    std::wstring status;
    drive([&] {
        openWithCtrlF();
        typeInto(finder().modelBox(), L"lamp*");
        press(VK_RETURN);
        ASSERT_TRUE(eventually([&] { return !finder().searching() && resultCount() == 3; }));
        HWND dialog = nullptr;
        click(finder().exportButton());
        ASSERT_TRUE(eventually([&] { return (dialog = findDialog(L"")) != nullptr; }));
        confirmInDialog(dialog, table.wstring());
        ASSERT_TRUE(eventually([&] { return fs::exists(table) && findDialog(L"") == nullptr; }));
        ASSERT_TRUE(eventually([&] { return textOf(finder().statusLine()).find(wide(core::kExportedOpening)) == 0; }));
        status = textOf(finder().statusLine());
    });
    // Each row as find --csv writes it, with the digest of the map it was found in.
    const std::string digest01 = textfile::digestHex(textfile::digestOf(kPlaced)),
                      digest02 = textfile::digestHex(textfile::digestOf(kSecond));
    const auto line = [](const std::string& text, size_t k) {
        return std::to_string(core::readSceneObjects(text).objects[k].line);
    };
    EXPECT_EQ(readRaw(table), "\xEF\xBB\xBFmap,name,x,y,z,model,yaw,line,digest\r\n"
                              "sn01,lamp,-5,2,30,lamp.mdl,0.0," + line(kPlaced, 1) + "," + digest01 + "\r\n"
                              "sn02,lamp_a,1,0,1,lamp.mdl,0.0," + line(kSecond, 0) + "," + digest02 + "\r\n"
                              "sn02,lamp_c,3,0,3,LAMP.mdl,0.0," + line(kSecond, 2) + "," + digest02 + "\r\n");
    EXPECT_NE(status.find(L"3"), std::wstring::npos);
}

}  // namespace
