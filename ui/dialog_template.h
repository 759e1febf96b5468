// A dialog template built in memory, for the tool's small modal dialogs.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace ui {

// A dialog template built in memory: the system's dialog handling gives Tab,
// Enter and Esc their usual meaning.
class Template {
public:
    void header(const std::wstring& title, short items, short width, short height) {
        DLGTEMPLATE t{};
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        t.cdit = items;
        t.cx = width;
        t.cy = height;
        add(&t, sizeof t);
        word(0);  // no menu
        word(0);  // the standard class
        text(title);
    }
    // A control of a standard class, named by its atom.
    void item(WORD atom, const std::wstring& title, DWORD style, int id, short x, short y, short w, short h) {
        place(style, id, x, y, w, h);
        word(0xFFFF);
        word(atom);
        text(title);
        word(0);  // no creation data
    }
    // A control of a class named by its name (a list view, say).
    void item(const std::wstring& className, const std::wstring& title, DWORD style, int id, short x, short y, short w,
              short h, DWORD exStyle = 0) {
        place(style, id, x, y, w, h, exStyle);
        text(className);
        text(title);
        word(0);
    }
    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()); }

private:
    void place(DWORD style, int id, short x, short y, short w, short h, DWORD exStyle = 0) {
        align();
        DLGITEMTEMPLATE i{};
        i.style = WS_CHILD | WS_VISIBLE | style;
        i.x = x;
        i.y = y;
        i.cx = w;
        i.cy = h;
        i.id = static_cast<WORD>(id);
        i.dwExtendedStyle = exStyle;
        add(&i, sizeof i);
    }
    void add(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        bytes_.insert(bytes_.end(), b, b + n);
    }
    void word(WORD w) { add(&w, sizeof w); }
    void text(const std::wstring& s) { add(s.c_str(), (s.size() + 1) * sizeof(wchar_t)); }
    void align() {
        while (bytes_.size() % 4) bytes_.push_back(0);
    }
    std::vector<unsigned char> bytes_;
};

constexpr WORD kButton = 0x0080, kEdit = 0x0081, kStatic = 0x0082;

// The window's font on every control of a dialog, as the main window uses it.
inline void useFont(HWND dialog, HFONT font) {
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

}  // namespace ui
