// The command-line program's entry: arguments as UTF-8, the program folder
// known (for the settings file), then the commands.
#include <filesystem>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/console.h"
#include "textfile/files.h"

#ifdef _WIN32
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::wstring_view a(argv[i]);
        const int n = WideCharToMultiByte(CP_UTF8, 0, a.data(), static_cast<int>(a.size()), nullptr, 0, nullptr, nullptr);
        std::string u(static_cast<size_t>(n > 0 ? n : 0), '\0');
        if (n > 0) WideCharToMultiByte(CP_UTF8, 0, a.data(), static_cast<int>(a.size()), u.data(), n, nullptr, nullptr);
        args.push_back(u);
    }
#else
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
#endif
    // Relative paths on the command line are the user's, from where the
    // program was started; finding the program folder moves there.
    std::error_code ec;
    const std::filesystem::path started = std::filesystem::current_path(ec);
    textfile::enterProgramFolder();
    cli::ProcessConsole console;
    return cli::runCommandLine(args, started, console);
}
