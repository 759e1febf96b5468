// The main window under Wine: its controls, keys, adds, undo and restore.
#include <gtest/gtest.h>

#include "win/window_fixture.h"

using namespace windowtest;

namespace {

TEST_F(Window, StartsWithTheFolderTheMapsAndTheFocusInTheFolderBox) {
    EXPECT_TRUE(IsWindowVisible(binding().window()));
    EXPECT_EQ(textOf(binding().window()), wide("\xE1\xB0\xB7\xE6\xB5\xD8\xCD\xBC\xCE\xEF\xC6\xB7\xCC\xED\xBC\xD3\xC6\xF7"));
    EXPECT_EQ(text(folderBox), wide(folder()));
    EXPECT_EQ(SendMessageW(control(mapList), CB_GETCOUNT, 0, 0), 22);
    EXPECT_EQ(mapSelection(), 0);
    EXPECT_EQ(focus(), control(folderBox));
    EXPECT_EQ(text(previewBox), L"");
    RECT r{};
    GetWindowRect(binding().window(), &r);
    EXPECT_EQ(r.right - r.left, MulDiv(385, GetDeviceCaps(GetDC(nullptr), LOGPIXELSY), 96));
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2);
}

TEST_F(Window, CoordinateBoxesFilterKeysAndNormaliseOnFocusLoss) {
    drive([&] {
        focusOn(xBox);
        type(L"a1-.,5 x");
        ASSERT_TRUE(eventually([&] { return text(xBox) == L"1-5"; })) << text(xBox).size();
        press(VK_TAB);
        ASSERT_TRUE(eventually([&] { return focus() == control(yBox); }));
        EXPECT_EQ(text(xBox), L"1");

        type(L"007");
        ASSERT_TRUE(eventually([&] { return text(yBox) == L"007"; }));
        press(VK_TAB);
        EXPECT_TRUE(eventually([&] { return text(yBox) == L"7"; }));

        // Deleting the last character puts "0" back at once.
        focusOn(xBox);
        SendMessageW(control(xBox), EM_SETSEL, 0, -1);
        press(VK_DELETE);
        EXPECT_TRUE(eventually([&] { return text(xBox) == L"0"; }));
        // "0" losing the focus goes empty and straight back to "0".
        press(VK_TAB);
        ASSERT_TRUE(eventually([&] { return focus() == control(yBox); }));
        EXPECT_EQ(text(xBox), L"0");

        // A big number is clamped.
        focusOn(zBox);
        type(L"-99999999999");
        ASSERT_TRUE(eventually([&] { return text(zBox) == L"-99999999999"; }));
        focusOn(nameBox);
        EXPECT_TRUE(eventually([&] { return text(zBox) == L"-2147483648"; }));
    });
}

// A key or a paste the box refuses is said, as Windows' own number boxes
// say it: a balloon on the box naming what it takes. A paste holding one
// refused character is refused whole.
TEST_F(Window, ARefusedKeyOrPasteShowsWhatTheBoxTakes) {
    const auto tipShownWith = [&](const std::wstring& want) {
        HWND tip = binding().refusedTip();
        if (!tip || !IsWindowVisible(tip)) return false;
        wchar_t shown[256] = {};
        TOOLINFOW tool{};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.hwnd = binding().window();
        tool.uId = reinterpret_cast<UINT_PTR>(control(xBox));
        tool.lpszText = shown;
        SendMessageW(tip, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
        return shown == want;
    };
    const std::wstring taken = wide(std::string(core::kCoordinateKeysTip));
    drive([&] {
        focusOn(xBox);
        type(L"3.5");
        ASSERT_TRUE(eventually([&] { return text(xBox) == L"35"; })) << text(xBox);
        EXPECT_TRUE(eventually([&] { return tipShownWith(taken); }));
        // Leaving the box takes it down.
        focusOn(nameBox);
        EXPECT_TRUE(eventually([&] { return !IsWindowVisible(binding().refusedTip()); }));

        focusOn(xBox);
        putOnClipboard(L"1e5");
        SendMessageW(control(xBox), WM_PASTE, 0, 0);
        EXPECT_TRUE(eventually([&] { return tipShownWith(taken); }));
        EXPECT_EQ(text(xBox), L"35");  // as it was
    });
}

TEST_F(Window, TabVisitsTheControlsInOrderBothWays) {
    const int order[] = {folderBox, folderButton, mapList, fullPreviewBox, previewBox, addButton,
                         xBox,      yBox,         zBox,    nameBox,        modelBox,   previewButton};
    drive([&] {
        for (int step = 1; step <= 12; ++step) {
            press(VK_TAB);
            const int want = order[step % 12];
            EXPECT_TRUE(eventually([&] { return focus() == control(want); })) << "Tab step " << step;
        }
        for (int step = 1; step <= 12; ++step) {
            press(VK_TAB, true);
            const int want = order[(12 - step) % 12];
            EXPECT_TRUE(eventually([&] { return focus() == control(want); })) << "Shift+Tab step " << step;
        }
    });
}

TEST_F(Window, PreviewBoxTakesEnterButNotTab) {
    drive([&] {
        focusOn(previewBox);
        SendMessageW(control(previewBox), EM_SETSEL, 0, -1);
        type(L"ab");
        press(VK_RETURN);
        type(L"c");
        EXPECT_TRUE(eventually([&] { return text(previewBox) == L"ab\r\nc"; }));
        press(VK_TAB);
        EXPECT_TRUE(eventually([&] { return focus() == control(addButton); }));
        EXPECT_EQ(text(previewBox), L"ab\r\nc");
    });
}

TEST_F(Window, EscClosesFromAnyBox) {
    bool closedByEsc = false;
    drive([&] {
        focusOn(nameBox);
        type(L"tree");
        ASSERT_TRUE(eventually([&] { return text(nameBox) == L"tree"; }));
        press(VK_ESCAPE);
        closedByEsc = eventually([&] { return !IsWindow(binding().window()); });
    });
    EXPECT_TRUE(closedByEsc);
}

TEST_F(Window, FolderBoxRefusesTypingAndOtherBoxesRefuseWhatGbkCannotHold) {
    drive([&] {
        focusOn(folderBox);
        type(L"x");
        focusOn(nameBox);
        type(L"a\u0E01b");  // a Thai letter has no code in code page 936
        EXPECT_TRUE(eventually([&] { return text(nameBox) == L"ab"; }));
        EXPECT_EQ(text(folderBox), wide(folder()));
    });
}

TEST_F(Window, PastingWhatGbkCannotHoldIsRefused) {
    drive([&] {
        focusOn(nameBox);
        type(L"ab");
        ASSERT_TRUE(eventually([&] { return text(nameBox) == L"ab"; }));
        putOnClipboard(L"x\u0E01");
        SendMessageW(control(nameBox), WM_PASTE, 0, 0);
        type(L"c");
        EXPECT_TRUE(eventually([&] { return text(nameBox) == L"abc"; }));
    });
}

// An input method's text arrives as WM_IME_CHAR, or whole with
// WM_IME_COMPOSITION; the same characters are refused as when typed.
TEST_F(Window, InputMethodTextIsHeldToGbkLikeTyping) {
    drive([&] {
        HWND name = control(nameBox), x = control(xBox);
        const auto imeChar = [](HWND h, wchar_t c) { SendMessageW(h, WM_IME_CHAR, c, 1); };
        imeChar(name, L'a');
        imeChar(name, L'\u0E01');  // a Thai letter: no code in code page 936
        imeChar(name, L'\u4E2D');  // "zhong": GBK has it
        // The edit box may turn an input method's character into a posted
        // WM_CHAR: wait for the text, not for the send to return.
        EXPECT_TRUE(eventually([&] { return text(nameBox) == L"a\u4E2D"; })) << text(nameBox).size();
        SendMessageW(x, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
        imeChar(x, L'\u4E2D');  // a coordinate box takes digits and '-' only
        imeChar(x, L'7');
        EXPECT_TRUE(eventually([&] { return text(xBox) == L"7"; })) << text(xBox).size();

        // A finished composition, through the window's input context.
        const auto compose = [](HWND h, const std::wstring& result) {
            HIMC context = ImmGetContext(h);
            if (!context) return false;
            const bool set = ImmSetCompositionStringW(context, SCS_SETSTR, const_cast<wchar_t*>(result.c_str()),
                                                      static_cast<DWORD>(result.size() * sizeof(wchar_t)), nullptr, 0);
            ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
            ImmReleaseContext(h, context);
            return set != FALSE;
        };
        SetFocus(name);
        if (compose(name, L"\u77F3")) {  // "shi": taken
            EXPECT_TRUE(eventually([&] { return text(nameBox) == L"a\u4E2D\u77F3"; })) << text(nameBox);
            compose(name, L"\u0E01\u0E02");
            settle();
            EXPECT_EQ(text(nameBox), L"a\u4E2D\u77F3");
        } else {
            ADD_FAILURE() << "this Wine has no input context to compose with";
        }
    });
}

// Text put into a box around every filter still never reaches the file.
TEST_F(Window, AddRefusesTextGbkCannotHoldWhateverPutItThere) {
    drive([&] {
        SendMessageW(control(nameBox), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"x\u0E01"));
        click(control(addButton));
        EXPECT_EQ(dismissMessage(), wide(core::kNotGbkMessage));
        EXPECT_EQ(readRaw(scene("sn01")), kScene1);
        EXPECT_FALSE(fs::exists(fs::path(scene("sn01")) += ".bak"));
    });
}

// A scene whose first line is 70,000 bytes: the line is cut to at most three
// rows of the narrow preview box, so the count line shows in the first screen.
TEST_F(Window, ALongFirstLineLeavesTheCountLineInView) {
    writeScene("sn01", "SceneName " + std::string(70000, 'x') + "\r\nDummeyObjects 0\r\n");
    LRESULT countRow = -1, firstShown = -1;
    int rowsShown = 0;
    drive([&] {
        SendMessageW(binding().window(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control(mapList)), CBN_SELENDOK),
                     reinterpret_cast<LPARAM>(control(mapList)));
        ASSERT_TRUE(clickUntil(fullPreviewBox, [&] { return text(previewBox).find(L"SceneName xxx") == 0; }));
        HWND box = control(previewBox);
        const std::wstring shown = text(previewBox);
        const size_t at = shown.find(L"DummeyObjects 1");
        ASSERT_NE(at, std::wstring::npos);
        countRow = SendMessageW(box, EM_LINEFROMCHAR, at, 0);
        firstShown = SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0);
        RECT r{};
        SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
        HDC dc = GetDC(box);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        SelectObject(dc, old);
        ReleaseDC(box, dc);
        rowsShown = (r.bottom - r.top) / std::max<int>(1, tm.tmHeight);
    });
    EXPECT_EQ(firstShown, 0);
    // Three rows for the cut line at most, then the marker of the bytes left
    // out (the text is larger than the preview shows whole).
    EXPECT_LE(countRow, 4);
    EXPECT_LT(countRow, rowsShown);
}

TEST_F(Window, MapPicksLoadTheMapAndACancelledPickRestoresTheSelection) {
    drive([&] {
        // The whole file shows which map is loaded.
        ASSERT_TRUE(clickUntil(fullPreviewBox, [&] { return text(previewBox).find(L"SceneName sn01") == 0; }));
        press(VK_TAB, true);  // from the check box back to the map list (a click would open it)
        ASSERT_TRUE(eventually([&] { return focus() == control(mapList); }));
        press(VK_DOWN);  // closed list: a confirmed pick
        ASSERT_TRUE(eventually([&] { return text(previewBox).find(L"SceneName sn02") == 0; }));
        EXPECT_NE(text(previewBox).find(L"DummeyObjects 5"), std::wstring::npos);

        // The item already selected, picked again, reloads its file.
        writeScene("sn02", "SceneName sn02 changed\r\nDummeyObjects 9");
        press(VK_F4);
        ASSERT_TRUE(eventually([&] { return SendMessageW(control(mapList), CB_GETDROPPEDSTATE, 0, 0) != 0; }));
        press(VK_RETURN);
        EXPECT_TRUE(eventually([&] { return text(previewBox).find(L"sn02 changed") != std::wstring::npos; }));

        // Arrowing through the open list, then Esc: the list closes, the
        // window stays, and the loaded map stays selected.
        press(VK_F4);
        ASSERT_TRUE(eventually([&] { return SendMessageW(control(mapList), CB_GETDROPPEDSTATE, 0, 0) != 0; }));
        press(VK_DOWN);
        press(VK_DOWN);
        press(VK_ESCAPE);
        ASSERT_TRUE(eventually([&] { return SendMessageW(control(mapList), CB_GETDROPPEDSTATE, 0, 0) == 0; }));
        EXPECT_TRUE(eventually([&] { return mapSelection() == 1; }));
        EXPECT_TRUE(IsWindow(binding().window()));
        EXPECT_NE(text(previewBox).find(L"sn02 changed"), std::wstring::npos);
    });
}

TEST_F(Window, PreviewThenAddWritesTheFileAndShowsTheMessage) {
    std::wstring message;
    bool mainBlocked = false;
    drive([&] {
        focusOn(nameBox);
        type(L"tree");
        focusOn(xBox);
        type(L"12");
        focusOn(yBox);
        type(L"-3");
        focusOn(modelBox);
        type(L"tree.mdl");
        ASSERT_TRUE(eventually([&] { return text(modelBox) == L"tree.mdl"; }));
        // Z is normalised on leaving it, before the click is reported.
        focusOn(zBox);
        type(L"007");
        ASSERT_TRUE(eventually([&] { return text(zBox) == L"007"; }));
        click(control(previewButton));
        const core::Text entry = core::composeObjectEntry("tree", "12", "-3", "7", "tree.mdl");
        ASSERT_TRUE(eventually([&] { return text(previewBox) == wide(entry); }));
        click(control(fullPreviewBox));
        EXPECT_TRUE(eventually([&] { return text(previewBox) == wide(core::withEntryAdded(kScene1, 1, entry)); }));

        click(control(addButton));
        const std::wstring title = wide("\xD0\xC5\xCF\xA2\xA3\xBA");
        HWND box = nullptr;
        ASSERT_TRUE(eventually([&] { return (box = findDialog(title)) != nullptr; }));
        mainBlocked = !IsWindowEnabled(binding().window());
        message = textOf(GetDlgItem(box, 0xFFFF));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(eventually([&] { return findDialog(title) == nullptr; }));
    });
    EXPECT_TRUE(mainBlocked);
    EXPECT_EQ(message, wide(std::string(core::kAddedMessage)));
    EXPECT_EQ(readRaw(scene("sn01")),
              core::withEntryAdded(kScene1, 1, core::composeObjectEntry("tree", "12", "-3", "7", "tree.mdl")));
}

TEST_F(Window, FolderDialogConfirmedStoresTheFolderCancelledChangesNothing) {
    TempFolder other;
    writeRaw(other.path() / "Zarvok.exe", "MZ");
    const std::wstring exePath = wide(other.gbk() + "\\Zarvok.exe");
    drive([&] {
        for (bool confirm : {false, true}) {
            click(control(folderButton));
            HWND dialog = nullptr;
            ASSERT_TRUE(eventually([&] { return (dialog = findDialog(L"")) != nullptr; }));
            if (confirm) {
                SetDlgItemTextW(dialog, 0x47C, exePath.c_str());
                PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            } else {
                PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            }
            ASSERT_TRUE(eventually([&] { return findDialog(L"") == nullptr; }));
            const std::string want = confirm ? other.gbk() + "\\" : folder();
            EXPECT_TRUE(eventually([&] { return text(folderBox) == wide(want); })) << confirm;
            // The box shows the text just before the write that follows it, and
            // reading the file meanwhile would make that write refuse: wait until
            // the click's handler has returned to the event loop.
            settle();
            if (confirm) {
                EXPECT_EQ(readRaw(settingsFile()), want);
            }
        }
    });
}

// The created window against its description: every control's class, the
// style bits that matter, its place and its caption (as GBK bytes).
TEST_F(Window, ControlsAreBuiltAsTheDescriptionSays) {
    const int dpi = GetDeviceCaps(GetDC(nullptr), LOGPIXELSY);
    for (int i = 0; i < ui::kControlCount; ++i) {
        const ui::ControlRecord& c = ui::kControls[static_cast<size_t>(i)];
        SCOPED_TRACE(i);
        HWND h = control(i);
        if (c.kind == ui::ControlKind::CommonDlg) {
            EXPECT_EQ(h, nullptr);  // made only while it runs
            continue;
        }
        ASSERT_NE(h, nullptr);
        wchar_t cls[32] = {};
        GetClassNameW(h, cls, 32);
        const wchar_t* wantClass = c.kind == ui::ControlKind::EditBox    ? L"Edit"
                                   : c.kind == ui::ControlKind::ComboBox ? L"ComboBox"
                                   : c.kind == ui::ControlKind::Label    ? L"Static"
                                                                         : L"Button";
        EXPECT_EQ(_wcsicmp(cls, wantClass), 0) << cls;
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE));
        EXPECT_EQ((style & WS_TABSTOP) != 0, c.takesFocus);
        EXPECT_EQ((style & WS_VISIBLE) != 0, c.visible);
        if (c.kind == ui::ControlKind::EditBox) {
            EXPECT_EQ((style & ES_READONLY) != 0, c.editMode == ui::EditMode::readOnly);
            EXPECT_EQ((style & ES_MULTILINE) != 0, c.editMode == ui::EditMode::multiLine);
        }
        if (c.kind == ui::ControlKind::ComboBox) {
            EXPECT_EQ(style & 3u, DWORD{CBS_DROPDOWNLIST});
        }
        if (c.kind == ui::ControlKind::CheckBox) {
            EXPECT_EQ(style & 0xFu, DWORD{BS_AUTOCHECKBOX});
        }
        if (c.kind == ui::ControlKind::GroupBox) {
            EXPECT_EQ(style & 0xFu, DWORD{BS_GROUPBOX});
        }

        RECT r{};
        GetWindowRect(h, &r);
        MapWindowPoints(nullptr, binding().window(), reinterpret_cast<POINT*>(&r), 2);
        const ui::Rect want = ui::windowRect(c);
        EXPECT_EQ(r.left, MulDiv(want.left, dpi, 96));
        EXPECT_EQ(r.top, MulDiv(want.top, dpi, 96));
        EXPECT_EQ(r.right - r.left, MulDiv(want.width, dpi, 96));
        if (c.kind != ui::ControlKind::ComboBox) {  // a closed list is as tall as its font makes it
            EXPECT_EQ(r.bottom - r.top, MulDiv(want.height, dpi, 96));
        }

        std::string caption;
        EXPECT_TRUE(textfile::wideToGbk(textOf(h), caption));
        if (i != folderBox && i != mapList) {  // these show the folder, the map
            EXPECT_EQ(caption, c.text);
        }
    }
}

TEST_F(Window, OneLineBoxesCentreTheirLine) {
    for (int i : {folderBox, xBox, yBox, zBox, nameBox, modelBox}) {
        RECT line{};
        SendMessageW(control(i), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&line));
        MapWindowPoints(control(i), nullptr, reinterpret_cast<POINT*>(&line), 2);
        RECT box{};
        GetWindowRect(control(i), &box);
        const long above = line.top - box.top, below = box.bottom - line.bottom;
        EXPECT_LE(std::abs(above - below), 1) << i << ": " << above << " above the line, " << below << " below";
        EXPECT_GT(line.bottom - line.top, 8) << i;
    }
}

TEST_F(Window, MapListOpensToItsFullHeight) {
    drive([&] {
        tabTo(mapList);
        press(VK_F4);
        ASSERT_TRUE(eventually([&] { return listOpen(); }));
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        ASSERT_TRUE(GetComboBoxInfo(control(mapList), &info));
        RECT combo{}, list{};
        GetWindowRect(control(mapList), &combo);
        GetWindowRect(info.hwndList, &list);
        EXPECT_EQ(list.bottom - combo.top, MulDiv(160, GetDeviceCaps(GetDC(nullptr), LOGPIXELSY), 96));
        press(VK_ESCAPE);
        EXPECT_TRUE(eventually([&] { return !listOpen(); }));
    });
}

TEST_F(Window, MapPickedWithTheMouseLoadsAndAClickOutsideTheListChangesNothing) {
    writeScene("sn03", "SceneName sn03\r\nDummeyObjects 0");
    drive([&] {
        ASSERT_TRUE(clickUntil(fullPreviewBox, [&] { return text(previewBox).find(L"SceneName sn01") == 0; }));
        ASSERT_TRUE(clickUntil(mapList, [&] { return listOpen(); }));
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        ASSERT_TRUE(GetComboBoxInfo(control(mapList), &info));
        RECT item{};
        SendMessageW(info.hwndList, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
        MapWindowPoints(info.hwndList, nullptr, reinterpret_cast<POINT*>(&item), 2);
        clickAt((item.left + item.right) / 2, (item.top + item.bottom) / 2);
        EXPECT_TRUE(eventually([&] { return text(previewBox).find(L"SceneName sn03") == 0; }));
        EXPECT_FALSE(listOpen());
        EXPECT_EQ(mapSelection(), 2);

        // Open, arrow down in the list, then click on the window outside it.
        ASSERT_TRUE(clickUntil(mapList, [&] { return listOpen(); }));
        press(VK_DOWN);
        press(VK_DOWN);
        RECT frame{};
        GetWindowRect(binding().window(), &frame);
        clickAt(frame.left + 8, frame.bottom - 8);  // the empty corner at the bottom left
        ASSERT_TRUE(eventually([&] { return !listOpen(); }));
        settle();
        EXPECT_EQ(mapSelection(), 2);
        EXPECT_EQ(text(previewBox).find(L"SceneName sn03"), 0u);
    });
}

TEST_F(Window, RefilledZeroIsReplacedByTheNextDigit) {
    drive([&] {
        focusOn(xBox);
        type(L"7");
        ASSERT_TRUE(eventually([&] { return text(xBox) == L"7"; }));
        press(VK_BACK);
        ASSERT_TRUE(eventually([&] { return text(xBox) == L"0"; }));
        type(L"5");
        EXPECT_TRUE(eventually([&] { return text(xBox) == L"5"; })) << text(xBox).size();
        settle();
        EXPECT_EQ(text(xBox), L"5");
    });
}

TEST_F(Window, ArrowKeysLeaveTheFocusWhereItIs) {
    const auto order = ui::focusOrder();
    const auto after = [&](int index) {
        for (size_t i = 0; i < order.size(); ++i)
            if (order[i] == index) return order[(i + 1) % order.size()];
        return -1;
    };
    drive([&] {
        for (int index : {addButton, previewButton, folderButton, fullPreviewBox}) {
            for (WORD key : {VK_DOWN, VK_UP, VK_RIGHT, VK_LEFT}) {
                tabTo(index);
                // Input is handled in order: where Tab lands tells where the arrow left the focus.
                press(key);
                press(VK_TAB);
                EXPECT_TRUE(eventually([&] { return focus() == control(after(index)); }))
                    << "control " << index << ", key " << key;
            }
        }
        // Down on the add button, then typing: nothing lands in the preview box.
        tabTo(addButton);
        press(VK_DOWN);
        type(L"q");
        press(VK_TAB);
        ASSERT_TRUE(eventually([&] { return focus() == control(xBox); }));
        EXPECT_EQ(text(previewBox).find(L'q'), std::wstring::npos);
    });
}

TEST_F(Window, NextControlMessageHonoursAllItsForms) {
    drive([&] {
        tabTo(addButton);
        PostMessageW(binding().window(), WM_NEXTDLGCTL, 0, FALSE);
        EXPECT_TRUE(eventually([&] { return focus() == control(xBox); }));
        PostMessageW(binding().window(), WM_NEXTDLGCTL, 1, FALSE);
        EXPECT_TRUE(eventually([&] { return focus() == control(addButton); }));
        PostMessageW(binding().window(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control(modelBox)), TRUE);
        EXPECT_TRUE(eventually([&] { return focus() == control(modelBox); }));
    });
}

TEST_F(Window, RefusalAndWriteFailureAreShownInTheMessageBox) {
    writeScene("sn01", "SceneName sn01\r\nno count line");
    std::wstring refusal, failure;
    drive([&] {
        typeObjectAndAdd();
        refusal = dismissMessage();
        writeScene("sn01", kScene1);
        HeldFile held(scene("sn01"), Hold::writing);  // another program has it open
        ASSERT_TRUE(held.ok());
        click(control(addButton));
        failure = dismissMessage();
    });
    EXPECT_EQ(refusal, wide(std::string(core::kNoCountLineMessage) + "\r\n" + folder() + "sn01\\sn01.des"));
    // The system's own words for the sharing violation on a third line.
    const std::wstring opening = wide(std::string(core::kWriteFailedMessage) + "\r\n" + folder() + "sn01\\sn01.des\r\n");
    EXPECT_EQ(failure.substr(0, opening.size()), opening);
    EXPECT_EQ(failure.substr(opening.size()), wide(textfile::systemErrorText(ERROR_SHARING_VIOLATION)));
    EXPECT_EQ(readRaw(scene("sn01")), kScene1);
}

TEST_F(Window, PreviewFollowsANewlyChosenFolder) {
    TempFolder other;
    writeRaw(other.path() / "Zarvok.exe", "MZ");
    writeScene(other, "sn01", "SceneName other\r\nDummeyObjects 3");
    drive([&] {
        ASSERT_TRUE(clickUntil(fullPreviewBox, [&] { return text(previewBox).find(L"SceneName sn01") == 0; }));
        HWND dialog = openFolderDialog();
        ASSERT_NE(dialog, nullptr);
        confirmInDialog(dialog, wide(other.gbk() + "\\Zarvok.exe"));
        EXPECT_TRUE(eventually([&] { return text(previewBox).find(L"SceneName other\r\nDummeyObjects 4") == 0; }));
    });
}

TEST_F(Window, ChosenPathOutsideGbkIsRefusedWithAMessage) {
    TempFolder other;
    const fs::path thai = other.path() / fs::path(L"\u0E01");
    fs::create_directories(thai);
    writeRaw(thai / "Zarvok.exe", "MZ");
    const std::wstring chosen = thai.wstring() + L"\\Zarvok.exe";
    std::wstring message;
    drive([&] {
        HWND dialog = openFolderDialog();
        ASSERT_NE(dialog, nullptr);
        confirmInDialog(dialog, chosen);
        message = dismissMessage();
        settle();
        EXPECT_EQ(text(folderBox), wide(folder()));
    });
    const std::wstring head = L"\u6240\u9009\u8DEF\u5F84\u542B\u6709 GBK \u65E0\u6CD5\u8868\u793A\u7684\u5B57\u7B26"
                              L"\uFF0C\u6E38\u620F\u76EE\u5F55\u672A\u66F4\u6539\uFF1A\r\n";
    EXPECT_EQ(message.substr(0, head.size()), head);
    EXPECT_EQ(_wcsicmp(message.substr(head.size()).c_str(), chosen.c_str()), 0);
    EXPECT_EQ(readRaw(settingsFile()), folder());
}

TEST_F(Window, FolderThatCannotBeSavedIsKeptForTheRunAndReportedOnce) {
    TempFolder other;
    writeRaw(other.path() / "Zarvok.exe", "MZ");
    setReadOnly(settingsFile(), true);
    std::wstring message;
    bool secondMessage = true;
    drive([&] {
        HWND dialog = openFolderDialog();
        ASSERT_NE(dialog, nullptr);
        confirmInDialog(dialog, wide(other.gbk() + "\\Zarvok.exe"));
        message = dismissMessage();
        settle();
        secondMessage = findDialog(kMessageTitle) != nullptr;
        EXPECT_EQ(text(folderBox), wide(other.gbk() + "\\"));  // kept for this run
    });
    setReadOnly(settingsFile(), false);
    EXPECT_EQ(message, wide(std::string(core::kSettingsNotSavedMessage) + "\r\n" + program_.gbk() +
                            "\\\xC5\xE4\xD6\xC3.cfg"));
    EXPECT_FALSE(secondMessage);
    EXPECT_EQ(readRaw(settingsFile()), folder());
}

const std::wstring kUndone = L"\u5DF2\u64A4\u9500\u4E0A\u6B21\u6DFB\u52A0\uFF1A\r\n";  // "the last add was undone:"

TEST_F(Window, CtrlZOutsideTheTextBoxesUndoesTheLastAdd) {
    std::wstring added, undone;
    drive([&] {
        typeObjectAndAdd();
        added = dismissMessage();
        tabTo(addButton);
        // (A second Ctrl+Z, should the first only be late, finds nothing
        // left and beeps.)
        ASSERT_TRUE(pressUntil([] { pressWith(VK_CONTROL, 'Z'); }, [&] { return messageUp(); }));
        undone = dismissMessage();
        // Nothing left to undo: a beep and no message.
        pressWith(VK_CONTROL, 'Z');
        settle();
        EXPECT_EQ(findDialog(kMessageTitle), nullptr);
    });
    EXPECT_EQ(added, addedWithoutModel());
    EXPECT_EQ(undone, kUndone + wide(folder()) + L"sn01\\sn01.des");
    EXPECT_EQ(readRaw(scene("sn01")), kScene1);
    EXPECT_EQ(readRaw(fs::path(scene("sn01")) += ".bak"), core::withEntryAdded(kScene1, 1, typedEntry()));
}

TEST_F(Window, CtrlZInATextBoxOnlyUndoesTyping) {
    drive([&] {
        typeObjectAndAdd();
        dismissMessage();
        focusOn(nameBox);
        SendMessageW(control(nameBox), EM_SETSEL, 4, 4);
        SendMessageW(control(nameBox), EM_EMPTYUNDOBUFFER, 0, 0);
        type(L"x");
        ASSERT_TRUE(eventually([&] { return text(nameBox) == L"treex"; }));
        pressWith(VK_CONTROL, 'Z');
        EXPECT_TRUE(eventually([&] { return text(nameBox) == L"tree"; })) << text(nameBox).size();
        settle();
        EXPECT_EQ(findDialog(kMessageTitle), nullptr);
    });
    EXPECT_EQ(readRaw(scene("sn01")), core::withEntryAdded(kScene1, 1, typedEntry()));
}

// The system menu's undo item: greyed while there is nothing to undo,
// enabled once an add was made, and choosing it undoes.
TEST_F(Window, SystemMenuOffersUndoOnlyAfterAnAdd) {
    HMENU menu = GetSystemMenu(binding().window(), FALSE);
    const auto state = [&] { return GetMenuState(menu, 0x0110, MF_BYCOMMAND); };
    ASSERT_NE(state(), static_cast<UINT>(-1));
    std::wstring undone;
    bool greyedBefore = false, enabledAfter = false;
    drive([&] {
        tabTo(addButton);
        ASSERT_TRUE(eventually([&] {
            if (menuOpen()) return true;
            pressWith(VK_MENU, VK_SPACE);
            return soon([&] { return menuOpen(); });
        }));
        greyedBefore = (state() & MF_GRAYED) != 0;
        press(VK_ESCAPE);
        ASSERT_TRUE(eventually([&] { return !menuOpen(); }));

        typeObjectAndAdd();
        dismissMessage();
        // The other way in, a right click on the title bar, then the item's
        // access key.
        RECT frame{};
        GetWindowRect(binding().window(), &frame);
        ASSERT_TRUE(chooseFromMenu(
            [&] { clickAt((frame.left + frame.right) / 2, frame.top + GetSystemMetrics(SM_CYCAPTION) / 2 + 2, true); },
            [&] {
                enabledAfter = (state() & MF_GRAYED) == 0;
                press('U');
            },
            [&] { return findDialog(kMessageTitle) != nullptr; }));
        undone = dismissMessage();
    });
    EXPECT_TRUE(greyedBefore);
    EXPECT_TRUE(enabledAfter);
    EXPECT_EQ(undone, kUndone + wide(folder()) + L"sn01\\sn01.des");
    EXPECT_EQ(readRaw(scene("sn01")), kScene1);
}

// With no folder set, scene paths are the program folder's. Browsing the
// dialog into another game copy, then cancelling, must not send the add there.
class WindowInGameFolder : public Window {
protected:
    std::string settingsBytes() const override { return ""; }
};

TEST_F(WindowInGameFolder, AddAfterBrowsingElsewhereAndCancellingWritesTheProgramFoldersScene) {
    writeScene(program_, "sn01", kScene1);
    TempFolder other;
    writeScene(other, "sn01", kScene2);
    writeRaw(other.path() / "Zarvok.exe", "MZ");
    std::wstring message;
    drive([&] {
        HWND dialog = openFolderDialog();
        ASSERT_NE(dialog, nullptr);
        // OK on a folder name opens that folder; the dialog stays.
        confirmInDialog(dialog, wide(other.gbk()));
        settle();
        ASSERT_TRUE(eventually([&] { return findDialog(L"") != nullptr; }));
        PostMessageW(findDialog(L""), WM_COMMAND, IDCANCEL, 0);
        ASSERT_TRUE(eventually([&] { return findDialog(L"") == nullptr; }));
        EXPECT_EQ(text(folderBox), L"");
        typeObjectAndAdd();
        message = dismissMessage();
    });
    EXPECT_EQ(message, addedWithoutModel());
    EXPECT_EQ(readRaw(scene(program_, "sn01")), core::withEntryAdded(kScene1, 1, typedEntry()));
    EXPECT_EQ(readRaw(scene(other, "sn01")), kScene2);
}

// Most editors end a saved file with a line break.
class WindowWithEditedSettings : public Window {
protected:
    std::string settingsBytes() const override { return folder() + "\r\n"; }
};

TEST_F(WindowWithEditedSettings, TrailingLineBreakInTheSettingsFileDoesNotStopAnAdd) {
    std::wstring message;
    drive([&] {
        EXPECT_EQ(text(folderBox), wide(folder()));
        typeObjectAndAdd();
        message = dismissMessage();
    });
    EXPECT_EQ(message, addedWithoutModel());
    EXPECT_EQ(readRaw(scene("sn01")), core::withEntryAdded(kScene1, 1, typedEntry()));
}

}  // namespace

namespace {

// A settings file holding bytes that are not GBK cannot be shown exactly, but
// the start-up write-back must give the file back byte for byte.
TEST(WindowSettings, InvalidGbkFolderIsWrittenBackUnchanged) {
    TempFolder program;
    ProgramFolderScope scope(program);
    const std::string odd = "C:\\\x81\x30\xFF\\";
    writeRaw(program.path() / fs::path(L"\u914D\u7F6E.cfg"), odd);
    {
        ui::MainWindowBinding binding;
        ASSERT_TRUE(binding.create(GetModuleHandleW(nullptr)));
        DestroyWindow(binding.window());
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {  // including the WM_QUIT of the close
        }
    }
    EXPECT_EQ(readRaw(program.path() / fs::path(L"\u914D\u7F6E.cfg")), odd);
}

// A binding that goes away with its window still open takes the window with
// it: nothing is left to send messages to freed memory, and the next window
// of the thread runs normally.
TEST(WindowLifetime, BindingDestroyedWithItsWindowOpenLeavesNoWindow) {
    TempFolder program;
    ProgramFolderScope scope(program);
    {
        ui::MainWindowBinding binding;
        ASSERT_TRUE(binding.create(GetModuleHandleW(nullptr)));
        ASSERT_NE(FindWindowW(L"AdderMainWindow", nullptr), nullptr);
    }
    EXPECT_EQ(FindWindowW(L"AdderMainWindow", nullptr), nullptr);
    MSG m;
    EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));

    ui::MainWindowBinding next;
    ASSERT_TRUE(next.create(GetModuleHandleW(nullptr)));
    PostMessageW(next.window(), WM_CLOSE, 0, 0);
    next.run();
    EXPECT_FALSE(IsWindow(next.window()));
}

// What the window is drawn with must be there, or captions show as empty
// boxes and the caption buttons as letters: the dialog font the window uses
// must hold the Chinese of its captions, and Marlett must exist.
TEST(WinePrefix, HasTheFontsTheWindowIsDrawnWith) {
    HDC dc = GetDC(nullptr);
    ASSERT_NE(dc, nullptr);
    const auto faceOf = [&](HFONT font) {
        HGDIOBJ old = SelectObject(dc, font);
        wchar_t face[LF_FACESIZE] = {};
        GetTextFaceW(dc, LF_FACESIZE, face);
        SelectObject(dc, old);
        return std::wstring(face);
    };
    LOGFONTW lf{};
    lf.lfHeight = -13;
    lf.lfCharSet = SYMBOL_CHARSET;
    wcscpy(lf.lfFaceName, L"Marlett");
    HFONT marlett = CreateFontIndirectW(&lf);
    EXPECT_EQ(faceOf(marlett), L"Marlett") << "Marlett is missing: the Debian package fonts-wine";
    DeleteObject(marlett);

    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    const std::wstring captions = L"\u7269\u54C1\u5DF2\u6DFB\u52A0\u6E38\u620F\u76EE\u5F55";  // some caption text
    std::vector<WORD> glyphs(captions.size());
    EXPECT_EQ(GetGlyphIndicesW(dc, captions.c_str(), static_cast<int>(captions.size()), glyphs.data(),
                               GGI_MARK_NONEXISTING_GLYPHS),
              static_cast<DWORD>(captions.size()));
    for (const WORD g : glyphs) EXPECT_NE(g, 0xFFFF) << "the dialog font has no Chinese: see scripts/wine-fonts";
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
}

}  // namespace

namespace {

// An add before the coordinates are typed writes nothing and says why.
TEST_F(Window, AnAddWithAnEmptyCoordinateBoxIsRefused) {
    std::wstring message;
    drive([&] {
        focusOn(nameBox);
        type(L"tree");
        ASSERT_TRUE(eventually([&] { return text(nameBox) == L"tree"; }));
        click(control(addButton));
        message = dismissMessage();
    });
    EXPECT_EQ(message, wide(core::kIncompleteCoordinatesMessage));
    EXPECT_EQ(readRaw(scene("sn01")), kScene1);
}

// The undo item names what it takes back; a refused undo dropped lets the
// older one through.
TEST_F(Window, UndoNamesWhatItTakesBackAndARefusedOneCanBeDropped) {
    std::wstring afterFirst, afterSecond, question, undone, otherMap;
    drive([&] {
        typeObjectAndAdd();
        dismissMessage();
        afterFirst = menuCaption(0x0110);
        pickMap(1);
        ASSERT_TRUE(eventually([&] { return mapSelection() == 1; }));
        click(control(addButton));
        dismissMessage();
        afterSecond = menuCaption(0x0110);
        // Another program changes the second map: its undo is refused; drop it.
        writeRaw(scene("sn02"), kScene2 + "\r\n");
        tabTo(addButton);
        ASSERT_TRUE(pressUntil([] { pressWith(VK_CONTROL, 'Z'); }, [&] { return messageUp(); }));
        question = answerQuestion(true);
        // No message follows a dropped undo; the next Ctrl+Z takes back the
        // add on the first map, asked first: the second map is shown.
        ASSERT_TRUE(pressUntil([] { pressWith(VK_CONTROL, 'Z'); }, [&] { return messageUp(); }));
        otherMap = answerQuestion(true);
        undone = dismissMessage();
    });
    // "zhong ru dong", "qin huang ling": the maps' names, then the object's.
    EXPECT_EQ(afterFirst, wide(std::string(core::kUndoAddCaption) + "\xD6\xD3\xC8\xE9\xB6\xB4 tree" +
                               std::string(core::kUndoCaptionClosing)));
    EXPECT_EQ(afterSecond, wide(std::string(core::kUndoAddCaption) + "\xC7\xD8\xBB\xCA\xC1\xEA tree" +
                                std::string(core::kUndoCaptionClosing)));
    EXPECT_EQ(question.substr(question.size() - wide(core::kDropUndoQuestion).size()), wide(core::kDropUndoQuestion));
    EXPECT_EQ(otherMap, wide(textfile::concatTexts({core::kUndoOtherMapOpening, kFirstMap, core::kUndoOtherMapOn,
                                                    "\xCC\xED\xBC\xD3", core::kUndoOtherMapShown, kSecondMap,
                                                    core::kUndoOtherMapClosing})));
    EXPECT_EQ(undone, kUndone + wide(folder()) + L"sn01\\sn01.des");
    EXPECT_EQ(readRaw(scene("sn01")), kScene1);
    EXPECT_EQ(readRaw(scene("sn02")), kScene2 + "\r\n");
}

// Restore from the system menu, twice: each gives back the version the other
// replaced, byte for byte.
TEST_F(Window, RestoreFromTheBackupTwiceGivesBackBothVersions) {
    std::wstring question;
    std::string afterFirst, afterSecond;
    UINT greyedBefore = 0;
    drive([&] {
        greyedBefore = GetMenuState(GetSystemMenu(binding().window(), FALSE), 0x0120, MF_BYCOMMAND) & MF_GRAYED;
        typeObjectAndAdd();
        dismissMessage();
        PostMessageW(binding().window(), WM_SYSCOMMAND, 0x0120, 0);
        question = answerQuestion(true);
        dismissMessage();
        afterFirst = readRaw(scene("sn01"));
        PostMessageW(binding().window(), WM_SYSCOMMAND, 0x0120, 0);
        answerQuestion(true);
        dismissMessage();
        afterSecond = readRaw(scene("sn01"));
    });
    EXPECT_TRUE(greyedBefore);
    EXPECT_EQ(question.find(wide(core::kRestoreQuestion)), 0u);
    EXPECT_NE(question.find(wide(core::kBackupTimeOpening)), std::wstring::npos);
    EXPECT_EQ(afterFirst, kScene1);
    EXPECT_EQ(afterSecond, core::withEntryAdded(kScene1, 1, typedEntry()));
}

// A map that cannot be added to says why as soon as it is shown.
TEST_F(Window, TheLoadSaysWhyAMapCannotBeAddedTo) {
    std::wstring shown;
    drive([&] {
        pickMap(2);  // no file for the third map
        ASSERT_TRUE(eventually([&] { return !text(previewBox).empty(); }));
        shown = text(previewBox);
    });
    EXPECT_EQ(shown.find(wide(core::kUnreadableSceneMessage) + L"\r\n" + wide(folder()) + L"sn03\\sn03.des"), 0u);
}

// A settings file edited by hand, without the folder's final separator.
class WindowWithFolderLackingSeparator : public Window {
protected:
    std::string settingsBytes() const override { return game_.gbk(); }
};

TEST_F(WindowWithFolderLackingSeparator, FindsTheMapsAllTheSame) {
    drive([&] {
        ASSERT_TRUE(clickUntil(fullPreviewBox, [&] { return text(previewBox).find(L"SceneName sn01") == 0; }));
    });
}

// No game folder and no scene file: the preview says what to do first.
TEST_F(WindowInGameFolder, WithNoFolderAndNoSceneThePreviewSaysWhatToDoFirst) {
    EXPECT_EQ(text(previewBox), wide(core::kNoGameFolderHint));
}

}  // namespace
