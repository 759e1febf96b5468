// Helper for the killed-writer test: rewrites the file given as argument with
// 300 KiB of 'a' and 200 KiB of 'b' in turn until it is killed; with a second
// argument, keeping a backup under that name.
#include <windows.h>

#include "textfile/files.h"
#include "textfile/wide_text.h"

int wmain(int argc, wchar_t** argv) {
    std::string path, backup;
    if (argc < 2 || !textfile::wideToGbk(argv[1], path)) return 2;
    if (argc > 2 && !textfile::wideToGbk(argv[2], backup)) return 2;
    const std::string a(300 * 1024, 'a');
    const std::string b(200 * 1024 + 7, 'b');
    for (unsigned i = 0;; ++i) {
        const std::string& next = (i % 2) ? a : b;
        if (backup.empty())
            textfile::writeWholeFile(path, textfile::Bytes(next.begin(), next.end()));
        else
            textfile::writeWholeFileKeepingBackup(path, next, backup);
    }
}
