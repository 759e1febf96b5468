// The real window under Wine, driven with SendInput from a helper thread
// while the test's main thread runs the window's event loop: the helpers and
// fixtures the window tests share. The checks look at control contents and
// files, never at the editor's insides.
#pragma once

#include <windows.h>

#include <imm.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "core/editor/item_editor.h"
#include "core/editor/object_list.h"
#include "core/scene/entry_template.h"
#include "core/scene/object_edit.h"
#include "core/scene/scene_objects.h"
#include "core/scene/scene_text.h"
#include "core/texts/messages.h"
#include "support/temp_folder.h"
#include "textfile/files.h"
#include "textfile/wide_text.h"
#include "ui/main_window_binding.h"


namespace windowtest {

using namespace testsupport;

using namespace ui::control;

const std::string kScene1 = "SceneName sn01\r\nDummeyObjects 1\r\nObject a\r\n{\r\n}";
const std::string kScene2 = "SceneName sn02\r\nDummeyObjects 4\r\nObject b\r\n{\r\n}";

inline std::wstring wide(std::string_view gbk) {
    std::wstring w;
    EXPECT_TRUE(textfile::gbkToWide(gbk, w));
    return w;
}

inline std::wstring textOf(HWND h) {
    wchar_t buf[4096] = {};
    GetWindowTextW(h, buf, 4096);
    return buf;
}

// Polls until the condition holds; the deadline only ends a test that has
// failed, and is long enough for a machine busy with other work.
inline bool eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

// The same over a short while, for a step to be tried again when it did not
// take (input that came before a window was ready for it).
inline bool soon(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

inline void sendKey(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &in, sizeof in);
}

inline void press(WORD vk, bool shift = false) {
    if (shift) sendKey(VK_SHIFT, false);
    sendKey(vk, false);
    sendKey(vk, true);
    if (shift) sendKey(VK_SHIFT, true);
}

inline void pressWith(WORD modifier, WORD vk, bool shift = false) {
    sendKey(modifier, false);
    press(vk, shift);
    sendKey(modifier, true);
}

inline void type(const std::wstring& text) {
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
inline void clickAt(int x, int y, bool right = false) {
    INPUT in[3] = {};
    for (auto& i : in) {
        i.type = INPUT_MOUSE;
        i.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
        i.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
        i.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    }
    in[1].mi.dwFlags |= right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    in[2].mi.dwFlags |= right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
    SendInput(3, in, sizeof(INPUT));
}

inline void click(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    clickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The top-level dialog (#32770) of our process whose title is given, if up.
inline HWND findDialog(const std::wstring& title) {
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

const std::wstring kMessageTitle = L"\u4FE1\u606F\uFF1A";  // the message box's title

// What the undo names after a step's objects on a map, by the map's GBK name:
// "（钟乳洞）". The first two maps' names.
inline std::string onMap(std::string_view gbkName) {
    return textfile::concatTexts({core::kStepMapOpening, gbkName, core::kStepMapClosing});
}
const std::string kFirstMap = "\xD6\xD3\xC8\xE9\xB6\xB4", kSecondMap = "\xC7\xD8\xBB\xCA\xC1\xEA";

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        writeScene("sn01", kScene1);
        writeScene("sn02", kScene2);
        writeRaw(settingsFile(), settingsBytes());
        ASSERT_TRUE(binding().create(GetModuleHandleW(nullptr)));
        uiThread_ = GetCurrentThreadId();
    }
    // What the settings file holds at start.
    virtual std::string settingsBytes() const { return folder(); }
    // Runs the event loop while the script drives the window from another
    // thread; the window is closed when the script ends, if it still exists.
    void drive(const std::function<void()>& script) {
        std::thread driver([&] {
            script();
            if (IsWindow(binding().window())) PostMessageW(binding().window(), WM_CLOSE, 0, 0);
        });
        binding().run();
        driver.join();
    }

    HWND control(int index) { return binding().control(index); }
    std::wstring text(int index) { return textOf(control(index)); }
    HWND focus() {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(uiThread_, &info);
        return info.hwndFocus;
    }
    // Clicks a control until it has the keyboard (a click may land before
    // the window is ready for it).
    bool clickIntoFocus(HWND h) {
        return eventually([&] {
            click(h);
            return soon([&] { return focus() == h; });
        });
    }
    // The popup menu window that is up while the window's thread is in its
    // menu loop (only then do keys reach the menu), or null.
    HWND openMenu() {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        if (!GetGUIThreadInfo(uiThread_, &info) || !(info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE))) return nullptr;
        HWND found = nullptr;
        EnumWindows(
            [](HWND h, LPARAM lp) -> BOOL {
                wchar_t cls[16] = {};
                GetClassNameW(h, cls, 16);
                if (std::wstring(cls) == L"#32768" && IsWindowVisible(h)) *reinterpret_cast<HWND*>(lp) = h;
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }
    bool menuOpen() { return openMenu() != nullptr; }
    // Opens a menu and chooses from it until `done` holds. Under Wine on a
    // busy machine, a menu that has just opened is sometimes closed again by
    // a WM_CANCELMODE nothing here sent (seen right after a message box
    // closed); a user would open it again, and so does this. A choice is made
    // only while the menu is open, and an opening is not repeated while one
    // is.
    bool chooseFromMenu(const std::function<void()>& open, const std::function<void()>& choose,
                        const std::function<bool()>& done) {
        return eventually([&] {
            if (done()) return true;
            if (!menuOpen()) {
                open();
                if (!soon([&] { return menuOpen(); })) return false;
            }
            choose();
            return soon(done);
        });
    }
    // Clicks the item of the open popup menu whose text begins with `text`.
    void clickMenuItem(const std::wstring& text) {
        const HWND menu = openMenu();
        HMENU items = menu ? reinterpret_cast<HMENU>(SendMessageW(menu, MN_GETHMENU, 0, 0)) : nullptr;
        for (int k = 0; items && k < GetMenuItemCount(items); ++k) {
            wchar_t caption[128] = {};
            GetMenuStringW(items, static_cast<UINT>(k), caption, 128, MF_BYPOSITION);
            RECT item{};
            if (std::wstring(caption).rfind(text, 0) == 0 && GetMenuItemRect(nullptr, items, static_cast<UINT>(k), &item)) {
                clickAt((item.left + item.right) / 2, (item.top + item.bottom) / 2);
                return;
            }
        }
    }
    // Presses keys meant for the main window until `done` holds. Under Wine
    // on a busy machine a key sent soon after a message box has closed is now
    // and then lost; the keys are pressed only while the window is in front,
    // and again only when nothing came of them.
    bool pressUntil(const std::function<void()>& keys, const std::function<bool()>& done) {
        return eventually([&] {
            if (done()) return true;
            if (!soon([&] { return GetForegroundWindow() == binding().window() && focus() != nullptr; })) return false;
            keys();
            return soon(done);
        });
    }
    bool messageUp() { return findDialog(kMessageTitle) != nullptr; }
    // Clicks until the condition holds: right after the window first shows,
    // Xvfb may not have it mapped yet and an early click lands nowhere.
    bool clickUntil(int index, const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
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
    // Tabs to a control: a click would press a button.
    void tabTo(int index) {
        for (int step = 0; step < 12 && focus() != control(index); ++step) {
            HWND before = focus();
            press(VK_TAB);
            eventually([&] { return focus() != before; });
        }
        ASSERT_EQ(focus(), control(index)) << index;
    }
    int mapSelection() { return static_cast<int>(SendMessageW(control(mapList), CB_GETCURSEL, 0, 0)); }
    bool listOpen() { return SendMessageW(control(mapList), CB_GETDROPPEDSTATE, 0, 0) != 0; }

    // Waits for the message box, reads its text and closes it with OK.
    std::wstring dismissMessage() {
        HWND box = nullptr;
        if (!eventually([&] { return (box = findDialog(kMessageTitle)) != nullptr; })) return L"(no message box)";
        const std::wstring message = textOf(GetDlgItem(box, 0xFFFF));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(eventually([&] { return findDialog(kMessageTitle) == nullptr; }));
        // Input typed next must reach the window again, not the closing box.
        EXPECT_TRUE(eventually([&] { return GetForegroundWindow() == binding().window() && focus() != nullptr; }));
        settle();
        return message;
    }
    // Opens the folder dialog with a click and waits for it.
    HWND openFolderDialog() {
        HWND dialog = nullptr;
        EXPECT_TRUE(clickUntil(folderButton, [&] { return (dialog = findDialog(L"")) != nullptr; }));
        return dialog;
    }
    // Confirms a path typed into the open dialog's file name box.
    static void confirmInDialog(HWND dialog, const std::wstring& path) {
        SetDlgItemTextW(dialog, 0x47C, path.c_str());
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    }
    // Waits until every message the window's thread has been sent or posted
    // so far has been handled.
    void settle() { SendMessageW(binding().window(), WM_NULL, 0, 0); }
    // A name and the three coordinates (an add refuses an empty one), then Add.
    void typeObject() {
        focusOn(nameBox);
        type(L"tree");
        ASSERT_TRUE(eventually([&] { return text(nameBox) == L"tree"; }));
        const std::pair<int, const wchar_t*> coordinates[] = {{xBox, L"1"}, {yBox, L"2"}, {zBox, L"3"}};
        for (const auto& [box, value] : coordinates) {
            focusOn(box);
            type(value);
            ASSERT_TRUE(eventually([&, box = box, value = value] { return text(box) == value; }));
        }
    }
    // Puts text on the clipboard, as a copy in another program would.
    static void putOnClipboard(const std::wstring& text) {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
        memcpy(GlobalLock(data), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
        GlobalUnlock(data);
        SetClipboardData(CF_UNICODETEXT, data);
        CloseClipboard();
    }
    // What an add of that object says: it leaves the model box empty, which
    // the checks would warn about.
    std::wstring addedWithoutModel() const {
        return wide(textfile::concatTexts({core::kAddedMessage, "\r\n", core::kHintOpening, core::kEmptyFieldWarning}));
    }
    void typeObjectAndAdd() {
        typeObject();
        click(control(addButton));
    }
    std::string typedEntry() const { return core::composeObjectEntry("tree", "1", "2", "3", ""); }
    // Waits for the Yes/No box, reads its text and answers it.
    std::wstring answerQuestion(bool yes) {
        HWND box = nullptr;
        if (!eventually([&] { return (box = findDialog(kMessageTitle)) != nullptr; })) return L"(no question)";
        const std::wstring question = textOf(GetDlgItem(box, 0xFFFF));
        PostMessageW(box, WM_COMMAND, yes ? IDYES : IDNO, 0);
        // A message may follow at once: wait for this box alone to go.
        EXPECT_TRUE(eventually([&] { return !IsWindow(box); }));
        return question;
    }
    // The system menu item's caption, as the menu shows it.
    std::wstring menuCaption(UINT command) {
        wchar_t buffer[256] = {};
        GetMenuStringW(GetSystemMenu(binding().window(), FALSE), command, buffer, 256, MF_BYCOMMAND);
        return buffer;
    }
    void pickMap(int index) {
        SendMessageW(control(mapList), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        PostMessageW(binding().window(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control(mapList)), CBN_SELENDOK),
                     reinterpret_cast<LPARAM>(control(mapList)));
        settle();
    }

    fs::path settingsFile() const { return program_.path() / fs::path(L"\u914D\u7F6E.cfg"); }
    std::string folder() const { return game_.gbk() + "\\"; }
    fs::path scene(const char* id) const { return scene(game_, id); }
    static fs::path scene(const TempFolder& root, const char* id) {
        return root.path() / id / (std::string(id) + ".des");
    }
    void writeScene(const char* id, const std::string& content) { writeScene(game_, id, content); }
    static void writeScene(const TempFolder& root, const char* id, const std::string& content) {
        fs::create_directories(root.path() / id);
        writeRaw(scene(root, id), content);
    }

    ui::MainWindowBinding& binding() { return *binding_; }
    // The program closed and started again: a new window over the files as
    // they are now, with nothing of the last run but what is on disk.
    void restart() {
        binding_.reset();
        binding_ = std::make_unique<ui::MainWindowBinding>();
        ASSERT_TRUE(binding().create(GetModuleHandleW(nullptr)));
        uiThread_ = GetCurrentThreadId();
    }

    TempFolder program_, game_;
    ProgramFolderScope scope_{program_};
    std::unique_ptr<ui::MainWindowBinding> binding_ = std::make_unique<ui::MainWindowBinding>();
    DWORD uiThread_ = 0;
};

// Four objects with positions: the second's are decimals; names sort
// differently from the file's order.
const std::string kPlaced = "SceneName placed\r\nDummeyObjects 4\r\n" +
                            core::composeObjectEntry("tree", "10", "0", "-20", "tree.mdl") + "\r\n" +
                            core::composeObjectEntry("lamp", "-5", "2", "30", "lamp.mdl") + "\r\n" +
                            core::composeObjectEntry("rock", "40", "1", "0", "rock.mdl") + "\r\n" +
                            "Object bush\r\n{\r\n  Position: 12.6 3 7.4\r\n  model=bush.mdl\r\n}";

class ObjectsWindow : public Window {
protected:
    void SetUp() override {
        Window::SetUp();
        writeScene("sn01", kPlaced);
        SendMessageW(binding().window(), WM_COMMAND,
                     MAKEWPARAM(GetDlgCtrlID(control(mapList)), CBN_SELENDOK), reinterpret_cast<LPARAM>(control(mapList)));
        settle();
    }
    ui::ObjectsWindow& objects() { return binding().objectsWindow(); }
    int rowCount() { return objects().isOpen() ? ListView_GetItemCount(objects().list()) : -1; }
    std::wstring cell(int row, int column) {
        wchar_t buffer[256] = {};
        ListView_GetItemText(objects().list(), row, column, buffer, 256);
        return buffer;
    }
    // Opens it with F2 from the main window. On the tests' small screen the
    // two windows are then set side by side, so that clicks on the main
    // window's controls reach them.
    void openWithF2() {
        tabTo(addButton);
        press(VK_F2);
        ASSERT_TRUE(eventually([&] { return objects().isOpen() && IsWindowVisible(objects().window()); }));
        ASSERT_TRUE(eventually([&] { return GetForegroundWindow() == objects().window(); }));
        SetWindowPos(binding().window(), nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
        RECT main{};
        GetWindowRect(binding().window(), &main);
        SetWindowPos(objects().window(), nullptr, main.right, 0, GetSystemMetrics(SM_CXSCREEN) - main.right, 500,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        settle();
    }
    // A click on a row of the list (real input), then the list holds the focus.
    void clickRow(int row) {
        RECT r{};
        ListView_GetItemRect(objects().list(), row, &r, LVIR_LABEL);
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(objects().list(), &p);
        ASSERT_TRUE(eventually([&] {
            clickAt(p.x, p.y);
            return eventually([&] { return ListView_GetNextItem(objects().list(), -1, LVNI_SELECTED) == row; });
        }));
    }
    int selectedRow() { return ListView_GetNextItem(objects().list(), -1, LVNI_SELECTED); }
};

}  // namespace windowtest
