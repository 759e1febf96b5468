// The real window under Wine, driven with SendInput from a helper thread
// while the test's main thread runs the window's event loop. The checks look
// at control contents and files, never at the editor's insides.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "core/entry_template.h"
#include "core/item_editor.h"
#include "core/scene_text.h"
#include "support/temp_folder.h"
#include "textfile/files.h"
#include "ui/main_window_binding.h"

using namespace testsupport;

namespace {

enum : int {
    previewButton = 0, modelBox = 2, nameBox = 4, zBox = 8, yBox = 9, xBox = 10, addButton = 12,
    previewBox = 14, fullPreviewBox = 15, mapList = 17, folderButton = 19, folderBox = 20,
};

const std::string kScene1 = "SceneName sn01\r\nDummeyObjects 1\r\nObject a\r\n{\r\n}";
const std::string kScene2 = "SceneName sn02\r\nDummeyObjects 4\r\nObject b\r\n{\r\n}";

std::wstring wide(const std::string& gbk) {
    const int n = MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), w.data(), n);
    return w;
}

std::wstring textOf(HWND h) {
    wchar_t buf[4096] = {};
    GetWindowTextW(h, buf, 4096);
    return buf;
}

// Polls until the condition holds or five seconds pass: no fixed sleeps.
bool eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

void sendKey(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &in, sizeof in);
}

void press(WORD vk, bool shift = false) {
    if (shift) sendKey(VK_SHIFT, false);
    sendKey(vk, false);
    sendKey(vk, true);
    if (shift) sendKey(VK_SHIFT, true);
}

void type(const std::wstring& text) {
    for (wchar_t c : text) {
        INPUT in[2] = {};
        for (auto& i : in) {
            i.type = INPUT_KEYBOARD;
            i.ki.wScan = c;
            i.ki.dwFlags = KEYEVENTF_UNICODE;
        }
        in[1].ki.dwFlags |= KEYEVENTF_KEYUP;
        SendInput(2, in, sizeof(INPUT));
    }
}

// Moves and clicks in one batch of input: a separate SetCursorPos may not
// have reached the display when the button goes down.
void click(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    INPUT in[3] = {};
    for (auto& i : in) {
        i.type = INPUT_MOUSE;
        i.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
        i.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
        i.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    }
    in[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
    in[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
    SendInput(3, in, sizeof(INPUT));
}

// The top-level dialog (#32770) of our process whose title is given, if up.
HWND findDialog(const std::wstring& title) {
    struct Search {
        DWORD pid;
        const std::wstring* title;
        HWND found;
    } s{GetCurrentProcessId(), &title, nullptr};
    EnumWindows(
        [](HWND h, LPARAM lp) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lp);
            DWORD pid = 0;
            GetWindowThreadProcessId(h, &pid);
            wchar_t cls[32] = {};
            GetClassNameW(h, cls, 32);
            if (pid == s->pid && std::wstring(cls) == L"#32770" && IsWindowVisible(h) &&
                (s->title->empty() || textOf(h) == *s->title)) {
                s->found = h;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        writeScene("sn01", kScene1);
        writeScene("sn02", kScene2);
        writeRaw(settingsFile(), folder());
        ASSERT_TRUE(binding_.create(GetModuleHandleW(nullptr)));
        uiThread_ = GetCurrentThreadId();
    }
    // Runs the event loop while the script drives the window from another
    // thread; the window is closed when the script ends, if it still exists.
    void drive(const std::function<void()>& script) {
        std::thread driver([&] {
            script();
            if (IsWindow(binding_.window())) PostMessageW(binding_.window(), WM_CLOSE, 0, 0);
        });
        binding_.run();
        driver.join();
    }

    HWND control(int index) { return binding_.control(index); }
    std::wstring text(int index) { return textOf(control(index)); }
    HWND focus() {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(uiThread_, &info);
        return info.hwndFocus;
    }
    // Clicks until the condition holds: right after the window first shows,
    // Xvfb may not have it mapped yet and an early click lands nowhere.
    bool clickUntil(int index, const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        do {
            click(control(index));
            const auto retry = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
            while (std::chrono::steady_clock::now() < retry) {
                if (condition()) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }
    void focusOn(int index) {
        ASSERT_TRUE(clickUntil(index, [&] { return focus() == control(index); })) << index;
    }
    int mapSelection() { return static_cast<int>(SendMessageW(control(mapList), CB_GETCURSEL, 0, 0)); }

    fs::path settingsFile() const { return program_.path() / fs::path(L"\u914D\u7F6E.cfg"); }
    std::string folder() const { return game_.gbk() + "\\"; }
    fs::path scene(const char* id) const { return game_.path() / id / (std::string(id) + ".des"); }
    void writeScene(const char* id, const std::string& content) {
        fs::create_directories(game_.path() / id);
        writeRaw(scene(id), content);
    }

    TempFolder program_, game_;
    ProgramFolderScope scope_{program_};
    ui::MainWindowBinding binding_;
    DWORD uiThread_ = 0;
};

TEST_F(Window, StartsWithTheFolderTheMapsAndTheFocusInTheFolderBox) {
    EXPECT_TRUE(IsWindowVisible(binding_.window()));
    EXPECT_EQ(textOf(binding_.window()), wide("\xE1\xB0\xB7\xE6\xB5\xD8\xCD\xBC\xCE\xEF\xC6\xB7\xCC\xED\xBC\xD3\xC6\xF7"));
    EXPECT_EQ(text(folderBox), wide(folder()));
    EXPECT_EQ(readRaw(settingsFile()), folder());
    EXPECT_EQ(SendMessageW(control(mapList), CB_GETCOUNT, 0, 0), 22);
    EXPECT_EQ(mapSelection(), 0);
    EXPECT_EQ(focus(), control(folderBox));
    EXPECT_EQ(text(previewBox), L"");
    RECT r{};
    GetWindowRect(binding_.window(), &r);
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
        closedByEsc = eventually([&] { return !IsWindow(binding_.window()); });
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
        const std::wstring thai = L"x\u0E01";
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (thai.size() + 1) * sizeof(wchar_t));
        memcpy(GlobalLock(data), thai.c_str(), (thai.size() + 1) * sizeof(wchar_t));
        GlobalUnlock(data);
        SetClipboardData(CF_UNICODETEXT, data);
        CloseClipboard();
        SendMessageW(control(nameBox), WM_PASTE, 0, 0);
        type(L"c");
        EXPECT_TRUE(eventually([&] { return text(nameBox) == L"abc"; }));
    });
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
        EXPECT_TRUE(IsWindow(binding_.window()));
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
        mainBlocked = !IsWindowEnabled(binding_.window());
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
            SendMessageW(binding_.window(), WM_NULL, 0, 0);
            EXPECT_EQ(readRaw(settingsFile()), want) << confirm;
        }
    });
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

}  // namespace
