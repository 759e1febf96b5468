// Program entry: program folder, window, event loop, release.
#include <windows.h>

#include "textfile/files.h"
#include "ui/main_window_binding.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // The tool is kept in game folders others may write to: load DLLs from the
    // system folder only. Looked up, so Windows without it still starts the tool.
    using SetDirsFn = BOOL(WINAPI*)(DWORD);
    if (const auto setDirs = reinterpret_cast<SetDirsFn>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories"))))
        setDirs(LOAD_LIBRARY_SEARCH_SYSTEM32);
    textfile::enterProgramFolder();

    ui::MainWindowBinding binding;
    if (!binding.create(instance)) return 1;
    const int code = binding.run();
    binding.editor().release();
    return code;
}
