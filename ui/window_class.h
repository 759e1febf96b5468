// Registering a window class once per process: a second window of the kind
// (the objects window opened again) finds it registered.
#pragma once

#include <windows.h>

namespace ui {

inline bool registerClassOnce(const WNDCLASSEXW& wc) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(wc.hInstance, wc.lpszClassName, &existing)) return true;
    return RegisterClassExW(&wc) != 0;
}

}  // namespace ui
