// Helper for the killed-writer tests.
//   rewriter FILE [BACKUP]: rewrites FILE with 300 KiB of 'a' and 200 KiB of
//     'b' in turn until it is killed, keeping a backup under BACKUP if given.
//   rewriter --stop SCENE STEP COPY N OCCURRENCE: adds entry N to SCENE and
//     ends itself the OCCURRENCE-th time step number STEP of the replace comes
//     (links failing when COPY is 1).
#include <windows.h>

#include <string>

#include "core/changes/scene_change.h"
#include "support/replace_stops.h"
#include "textfile/files.h"
#include "textfile/wide_text.h"

int wmain(int argc, wchar_t** argv) {
    std::string path, backup;
    if (argc == 7 && std::wstring(argv[1]) == L"--stop") {
        if (!textfile::wideToGbk(argv[2], path)) return 2;
        testsupport::StopAt at{static_cast<textfile::FileStep>(_wtoi(argv[3])), _wtoi(argv[4]) == 1,
                               [] { TerminateProcess(GetCurrentProcess(), 9); }, _wtoi(argv[6])};
        textfile::setReplaceStepHook(testsupport::stopAtStep, &at);
        core::addEntriesToSceneFile(path, {testsupport::numberedEntry(_wtoi(argv[5]))}, {});
        return 0;
    }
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
