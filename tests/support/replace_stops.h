// The steps a writer is stopped before in the step-kill tests, and the hook
// that stops it, shared by the tests and the Windows helper process.
#pragma once

#include <string>

#include "core/scene/entry_template.h"
#include "textfile/files.h"

namespace testsupport {

struct StopCase {
    textfile::FileStep step;
    bool copy;  // links fail, so the backup (and a version kept whole) is a copy
    const char* name;
    int occurrence = 1;    // stopped the n-th time the step comes
    bool outside = false;  // another program wrote the file in place first, so the history keeps it whole
};

inline constexpr StopCase kStopCases[] = {
    {textfile::FileStep::createTemporary, false, "create temporary"},
    {textfile::FileStep::writeTemporary, false, "write temporary"},
    {textfile::FileStep::flushTemporary, false, "flush temporary"},
    {textfile::FileStep::linkBackup, false, "link backup"},
    {textfile::FileStep::copyBackup, true, "copy backup"},
    {textfile::FileStep::flushBackupCopy, true, "flush backup copy"},
    {textfile::FileStep::renameBackupCopy, true, "rename backup copy"},
    {textfile::FileStep::checkUnchanged, false, "check unchanged (link)"},
    {textfile::FileStep::checkUnchanged, true, "check unchanged (copy)"},
    {textfile::FileStep::renameOver, false, "rename over (link)"},
    {textfile::FileStep::renameOver, true, "rename over (copy)"},
    {textfile::FileStep::renameBackup, false, "rename backup (link)"},
    {textfile::FileStep::renameBackup, true, "rename backup (copy)"},
    {textfile::FileStep::syncFolder, false, "sync folder"},
    // The history's steps. Appends, in order: the difference's file, its
    // record, and after the replace the record that it was done; with an
    // outside version first its record.
    {textfile::FileStep::appendRecord, false, "append difference", 1},
    {textfile::FileStep::flushRecord, false, "flush difference", 1},
    {textfile::FileStep::appendRecord, false, "append record", 2},
    {textfile::FileStep::flushRecord, false, "flush record", 2},
    {textfile::FileStep::appendRecord, false, "append done", 3},
    {textfile::FileStep::linkVersion, false, "link found version", 1, true},
    {textfile::FileStep::copyVersion, true, "copy found version", 1, true},
    {textfile::FileStep::flushVersionCopy, true, "flush found copy", 1, true},
    {textfile::FileStep::renameVersionCopy, true, "rename found copy", 1, true},
    {textfile::FileStep::appendRecord, false, "append found record", 1, true},
    {textfile::FileStep::flushRecord, false, "flush found record", 1, true},
    {textfile::FileStep::appendRecord, false, "append record after found", 3, true},
};

// The hook a stopped writer runs with: it stops at `step`, and makes links
// fail when the case wants the copy.
struct StopAt {
    textfile::FileStep step;
    bool copy;
    void (*stop)();
    int occurrence = 1;
    int seen = 0;
};
inline bool stopAtStep(textfile::FileStep step, void* context) {
    auto* at = static_cast<StopAt*>(context);
    if (step == at->step && ++at->seen == at->occurrence) at->stop();
    return !(at->copy && (step == textfile::FileStep::linkBackup || step == textfile::FileStep::linkVersion));
}
inline bool failRenameOver(textfile::FileStep step, void*) { return step != textfile::FileStep::renameOver; }

// Each write adds a distinct entry, so every version differs.
inline textfile::Text numberedEntry(int n) {
    return core::composeObjectEntry("o" + std::to_string(n), "1", "2", "3", "m");
}

}  // namespace testsupport
