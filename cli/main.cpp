// The command-line program's entry: arguments as UTF-8, the program folder
// known (for the settings file), then the commands.
#include <exception>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/output.h"
#include "core/texts/messages.h"
#include "textfile/files.h"

#ifdef _WIN32
#include "textfile/wide_text.h"

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string u;
        if (!textfile::wideToUtf8(argv[i], u)) {  // an unpaired surrogate: no text at all
            cli::ProcessConsole().err(cli::usageErrorText(cli::utf8(core::kNotUtf8ArgumentMessage)));
            return cli::kWrongUsage;
        }
        args.push_back(u);
    }
#else
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
#endif
    // Relative paths on the command line are the user's, from where the
    // program was started; finding the program folder moves there.
    const std::string started = textfile::currentFolderUtf8();
    textfile::enterProgramFolder();
    cli::ProcessConsole console;
    return cli::runCommandLine(args, started, console);
}
