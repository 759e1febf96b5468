// The whole-file replace, written once over the platform primitives. What a
// writer killed before each step leaves behind, and what the next write makes
// of it:
//   before the temporary is written or flushed: a partial temporary; removed.
//   before the backup is linked or copied: nothing beside the old file.
//   before the copy is flushed or renamed: a partial copy under a third name;
//     removed.
//   before the stamp check or the rename over the target: a backup temporary
//     that is the current file itself (or a whole copy of it); removed.
//   before the backup's rename: the new content is in place and the backup
//     temporary holds the whole version before it; it becomes the backup.
//   before the folder sync: everything is in place.
// So the file is always old or new, and after the next write the backup is
// always the version before the current one.
#include <cstring>

#include "textfile/file_primitives.h"

namespace textfile {
namespace {

constexpr std::string_view kTemporarySuffix = ".adder-tmp";
constexpr std::string_view kCopySuffix = ".adder-copy";

ReplaceStepHook stepHook = nullptr;
void* stepHookContext = nullptr;
bool flushesSkipped = false;

uint32_t runStep(FileStep step, uint32_t (*action)(std::string_view, std::string_view), std::string_view a,
                 std::string_view b) {
    if (!stepMayRun(step)) return kRefusedBySeam;
    return action(a, b);
}

enum class Comparison { same, different, unknown };

// Whether two files hold the same bytes, or that it could not be told.
Comparison compareBytes(std::string_view a, std::string_view b) {
    os::OpenFile fa, fb;
    if (!stepMayRun(FileStep::compareBackup) || os::openForReading(a, fa) != 0 || os::openForReading(b, fb) != 0)
        return Comparison::unknown;
    char bufA[1 << 14], bufB[1 << 14];
    for (;;) {
        size_t gotA = 0, gotB = 0;
        if (os::readChunk(fa, bufA, sizeof bufA, gotA) != 0) return Comparison::unknown;
        // Fill b's chunk to the same length (a short read is not the end).
        while (gotB < gotA) {
            size_t more = 0;
            if (os::readChunk(fb, bufB + gotB, gotA - gotB, more) != 0) return Comparison::unknown;
            if (more == 0) break;
            gotB += more;
        }
        if (gotA == 0) {
            size_t more = 0;
            if (os::readChunk(fb, bufB, 1, more) != 0) return Comparison::unknown;
            return more == 0 ? Comparison::same : Comparison::different;
        }
        if (gotB != gotA || std::memcmp(bufA, bufB, gotA) != 0) return Comparison::different;
    }
}

// A backup temporary left by a writer that died: the version before the
// current one when the new content had already taken the file's place, else
// the current file itself (a second name or a whole copy of it). The first
// becomes the backup; the second is of no use and goes. One that cannot be
// told apart stays where it is: false then, and no backup is made over it.
bool settleLeftBackupAt(std::string_view path, std::string_view backup, std::string_view backupTemp) {
    FileStamp left, current;
    if (os::stampOf(backupTemp, left) != 0) return true;  // none left
    const bool sameFile =
        os::stampOf(path, current) == 0 && left.volume == current.volume && left.id == current.id;
    const Comparison bytes = sameFile ? Comparison::same : compareBytes(backupTemp, path);
    if (bytes == Comparison::unknown) return false;
    if (bytes == Comparison::same) {
        os::removeFile(backupTemp);
        return true;
    }
    if (os::backupPlaceFree(backup) == 0 && stepMayRun(FileStep::promoteBackup)) os::renameOver(backupTemp, backup);
    return true;
}

// The steps of a whole copy, as the seam names them.
struct CopySteps {
    FileStep copy, flush, rename;
};

// A whole copy of `from` made under `via`, flushed, then renamed to `to`, so
// `to` is never a partial copy.
FileError copyWhole(std::string_view from, std::string_view via, std::string_view to, CopySteps steps) {
    os::OpenFile in, out;
    FileError error;
    const auto failed = [&error](FileStep step, uint32_t code) {
        error = {step, code ? code : kRefusedBySeam};
        return false;
    };
    bool ok = (stepMayRun(steps.copy) || failed(steps.copy, 0));
    if (ok) {
        uint32_t e = os::openForReading(from, in);
        if (e == 0) e = os::createNew(via, out);
        if (e != 0) ok = failed(steps.copy, e);
    }
    char buffer[1 << 16];
    for (size_t got = 0; ok;) {
        if (const uint32_t e = os::readChunk(in, buffer, sizeof buffer, got)) ok = failed(steps.copy, e);
        else if (got == 0) break;
        else if (const uint32_t w = os::writeAll(out, std::string_view(buffer, got))) ok = failed(steps.copy, w);
    }
    if (ok && !stepMayRun(steps.flush)) ok = failed(steps.flush, 0);
    if (ok && !flushesSkipped)
        if (const uint32_t e = os::flushFile(out)) ok = failed(steps.flush, e);
    if (const uint32_t e = out.close(); e != 0 && ok) ok = failed(steps.flush, e);
    in.close();
    if (ok)
        if (const uint32_t e = runStep(steps.rename, os::renameOver, via, to)) ok = failed(steps.rename, e);
    if (!ok) os::removeFile(via);
    return error;
}

// The old file under the backup temporary's name: a second name for it, or
// where links fail a copy made whole under a third name first.
bool prepareBackup(std::string_view path, std::string_view backup, std::string_view backupTemp) {
    if (!settleLeftBackupAt(path, backup, backupTemp)) return false;
    const Text copy = concatTexts({backup, kCopySuffix});
    os::removeStale(copy);
    if (os::backupPlaceFree(backup) != 0 || os::removeStale(backupTemp) != 0) return false;
    if (runStep(FileStep::linkBackup, os::linkFile, path, backupTemp) == 0) return true;
    return copyWhole(path, copy, backupTemp, {FileStep::copyBackup, FileStep::flushBackupCopy, FileStep::renameBackupCopy})
               .step == FileStep::none;
}

}  // namespace

bool stepMayRun(FileStep step) { return stepHook == nullptr || stepHook(step, stepHookContext); }

void setFlushesSkipped(bool skipped) { flushesSkipped = skipped; }

bool makeFolder(std::string_view path) { return !path.empty() && os::makeFolder(path) == 0; }

bool removeFileAt(std::string_view path) { return !path.empty() && os::removeFile(path) == 0; }

std::optional<std::vector<Text>> filesInFolder(std::string_view path) {
    std::vector<Text> names;
    if (path.empty() || os::filesInFolder(path, names) != 0) return std::nullopt;
    return names;
}

FileError keepCopyOf(std::string_view path, std::string_view keptPath) {
    if (path.empty() || keptPath.empty()) return {FileStep::path, 0};
    // Whatever a writer that died left under these names is of no use.
    const Text copy = concatTexts({keptPath, kCopySuffix});
    os::removeFile(copy);
    os::removeFile(keptPath);
    if (runStep(FileStep::linkVersion, os::linkFile, path, keptPath) == 0) return {};
    return copyWhole(path, copy, keptPath, {FileStep::copyVersion, FileStep::flushVersionCopy, FileStep::renameVersionCopy});
}

FileError appendAndFlush(std::string_view path, std::string_view bytes) {
    if (path.empty()) return {FileStep::path, 0};
    if (!stepMayRun(FileStep::appendRecord)) return {FileStep::appendRecord, kRefusedBySeam};
    os::OpenFile file;
    if (const uint32_t e = os::openForAppend(path, file)) return {FileStep::appendRecord, e};
    if (const uint32_t e = os::writeAll(file, bytes)) return {FileStep::appendRecord, e};
    if (!stepMayRun(FileStep::flushRecord)) return {FileStep::flushRecord, kRefusedBySeam};
    if (!flushesSkipped)
        if (const uint32_t e = os::flushFile(file)) return {FileStep::flushRecord, e};
    if (const uint32_t e = file.close()) return {FileStep::flushRecord, e};
    return {};
}

void settleLeftBackup(std::string_view path, std::string_view backupPath) {
    if (!path.empty() && !backupPath.empty())
        settleLeftBackupAt(path, backupPath, concatTexts({backupPath, kTemporarySuffix}));
}

std::optional<FileStamp> stampOfFile(std::string_view path) {
    FileStamp stamp;
    if (path.empty() || os::stampOf(path, stamp) != 0) return std::nullopt;
    return stamp;
}

void setReplaceStepHook(ReplaceStepHook hook, void* context) {
    stepHook = hook;
    stepHookContext = context;
}

ReplaceResult writeWholeFileKeepingBackup(std::string_view path, std::string_view data, std::string_view backupPath,
                                          const FileStamp* unchangedSince) {
    ReplaceResult out;
    const auto fail = [&out](FileStep step, uint32_t code) {
        out.error = {step, code};
        return out;
    };
    if (path.empty()) return fail(FileStep::path, 0);
    if (data.size() > kMaxFileSize) return fail(FileStep::tooLarge, 0);

    os::TargetProbe target;
    if (const uint32_t e = os::probeTarget(path, target)) return fail(FileStep::probe, e);
    if (unchangedSince && !target.present) return fail(FileStep::checkUnchanged, 2);

    // Same folder, so the final rename stays on one file system.
    const Text temp = concatTexts({path, kTemporarySuffix});
    if (const uint32_t e = os::removeStale(temp)) return fail(FileStep::createTemporary, e);
    os::OpenFile file;
    if (!stepMayRun(FileStep::createTemporary)) return fail(FileStep::createTemporary, kRefusedBySeam);
    // A missing folder fails here, creating nothing.
    if (const uint32_t e = os::createNew(temp, file)) return fail(FileStep::createTemporary, e);
    FileError error;
    if (!stepMayRun(FileStep::writeTemporary)) error = {FileStep::writeTemporary, kRefusedBySeam};
    else if (const uint32_t e = os::writeAll(file, data)) error = {FileStep::writeTemporary, e};
    else if (!stepMayRun(FileStep::flushTemporary)) error = {FileStep::flushTemporary, kRefusedBySeam};
    else if (const uint32_t e = flushesSkipped ? 0 : os::flushFile(file)) error = {FileStep::flushTemporary, e};
    if (!error.failed() && target.present) os::carryOver(file, temp, target.kept.get());
    if (const uint32_t e = file.close(); e && !error.failed()) error = {FileStep::flushTemporary, e};
    if (error.failed()) {
        os::removeFile(temp);
        return fail(error.step, error.code);
    }

    // The backup takes its place only once the new content has: until then
    // an older backup stays as it was.
    const Text backupTemp = concatTexts({backupPath, kTemporarySuffix});
    const bool backingUp = target.present && !backupPath.empty() && prepareBackup(path, backupPath, backupTemp);
    const auto undoTemporaries = [&] {
        os::removeFile(temp);
        if (backingUp) os::removeFile(backupTemp);
    };

    if (unchangedSince) {
        FileStamp now;
        uint32_t e = stepMayRun(FileStep::checkUnchanged) ? os::stampOf(path, now) : kRefusedBySeam;
        if (e == 0 && !(now == *unchangedSince)) e = 0xFFFFFFFF;
        if (e) {
            undoTemporaries();
            return fail(FileStep::checkUnchanged, e == 0xFFFFFFFF ? 0 : e);
        }
    }
    // Nobody else may hold the target now (the probe's hold is let go first
    // where the platform cannot rename over a held file).
    if (const uint32_t e = runStep(FileStep::renameOver, os::renameOver, temp, path)) {
        undoTemporaries();
        return fail(FileStep::renameOver, e);
    }
    target.held.close();
    out.written = true;
    if (backingUp) {
        out.backedUp = runStep(FileStep::renameBackup, os::renameOver, backupTemp, backupPath) == 0;
        if (!out.backedUp) os::removeFile(backupTemp);
    }
    // The renames are done; making them durable is best effort.
    if (stepMayRun(FileStep::syncFolder) && !flushesSkipped) os::syncFolderOf(path);
    return out;
}

bool writeWholeFile(std::string_view path, const Bytes& data) {
    return writeWholeFile(path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

bool writeWholeFile(std::string_view path, std::string_view data) {
    return writeWholeFileKeepingBackup(path, data, {}).written;
}

}  // namespace textfile
