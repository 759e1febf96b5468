// Program entry: program folder, window, event loop, release.
#include <windows.h>

#include "textfile/files.h"
#include "ui/main_window_binding.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // The tool is kept in game folders others may write to: load DLLs from the
    // system folder only.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    textfile::enterProgramFolder();

    ui::MainWindowBinding binding;
    if (!binding.create(instance)) return 1;
    const int code = binding.run();
    binding.editor().release();
    return code;
}
