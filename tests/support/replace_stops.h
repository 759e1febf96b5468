// The steps a writer is stopped before in the step-kill tests, and the hook
// that stops it, shared by the tests and the Windows helper process.
#pragma once

#include <string>

#include "core/entry_template.h"
#include "textfile/files.h"

namespace testsupport {

struct StopCase {
    textfile::FileStep step;
    bool copy;  // links fail, so the backup is a copy
    const char* name;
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
};

// The hook a stopped writer runs with: it stops at `step`, and makes links
// fail when the case wants the copy.
struct StopAt {
    textfile::FileStep step;
    bool copy;
    void (*stop)();
};
inline bool stopAtStep(textfile::FileStep step, void* context) {
    const auto* at = static_cast<const StopAt*>(context);
    if (step == at->step) at->stop();
    return !(at->copy && step == textfile::FileStep::linkBackup);
}
inline bool failRenameOver(textfile::FileStep step, void*) { return step != textfile::FileStep::renameOver; }

// Each write adds a distinct entry, so every version differs.
inline textfile::Text numberedEntry(int n) {
    return core::composeObjectEntry("o" + std::to_string(n), "1", "2", "3", "m");
}

}  // namespace testsupport
