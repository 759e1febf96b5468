#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

#include "cli/console.h"
#include "textfile/wide_text.h"

namespace cli {
namespace {

// False when it could not all be written.
bool write(DWORD which, FILE* stream, std::string_view utf8) {
    HANDLE h = GetStdHandle(which);
    DWORD mode = 0;
    std::wstring wide;
    if (h != INVALID_HANDLE_VALUE && h != nullptr && GetConsoleMode(h, &mode) && textfile::utf8ToWide(utf8, wide)) {
        DWORD put = 0;
        return WriteConsoleW(h, wide.data(), static_cast<DWORD>(wide.size()), &put, nullptr) && put == wide.size();
    }
    // Windows line breaks in files and pipes, written as given: text mode
    // would make the entry's own CR LF into CR CR LF.
    _setmode(_fileno(stream), _O_BINARY);
    std::string bytes;
    for (size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\n' && (i == 0 || utf8[i - 1] != '\r')) bytes += '\r';
        bytes += utf8[i];
    }
    return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() && std::fflush(stream) == 0;
}

}  // namespace

void ProcessConsole::out(std::string_view utf8) { failed_ = !write(STD_OUTPUT_HANDLE, stdout, utf8) || failed_; }

void ProcessConsole::err(std::string_view utf8) { failed_ = !write(STD_ERROR_HANDLE, stderr, utf8) || failed_; }

}  // namespace cli
