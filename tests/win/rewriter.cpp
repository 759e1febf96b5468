// Helper for the killed-writer test: rewrites the file given as argument with
// 300 KiB of 'a' and 200 KiB of 'b' in turn until it is killed.
#include <windows.h>

#include "textfile/files.h"

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    char path[4096] = {};
    WideCharToMultiByte(936, 0, argv[1], -1, path, sizeof path, nullptr, nullptr);
    const textfile::Bytes a(300 * 1024, 'a');
    const textfile::Bytes b(200 * 1024 + 7, 'b');
    for (unsigned i = 0;; ++i) textfile::writeWholeFile(path, (i % 2) ? a : b);
}
