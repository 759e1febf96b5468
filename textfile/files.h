// Whole-file routines. Paths are GBK texts with "\" separators and optional
// drive prefixes, exactly as the core builds them; each platform maps them
// onto its own file system inside these routines and nowhere else.
// No routine shows anything or throws: failures are empty results or false.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "textfile/digest.h"
#include "textfile/text.h"

namespace textfile {

// How an open for reading went, for callers that must tell a missing file
// from one that is there but could not be read.
enum class ReadOutcome {
    read,     // opened and read (possibly empty)
    absent,   // no such file (or empty path, or missing folder)
    refused,  // there, but held by another program, read-only, a folder, or a read error
};

// The largest file the routines read or write: lengths are 32-bit.
inline constexpr uint64_t kMaxFileSize = 0x7FFFFFFF;

// Size, last-write time and identity of a file, taken when it is read and
// again before it is replaced: a difference means someone else wrote it.
struct FileStamp {
    uint64_t size = 0;
    uint64_t modified = 0;
    uint64_t volume = 0;
    uint64_t id = 0;
    bool operator==(const FileStamp&) const = default;
};

// The step of a read or a replace that failed, with the system's error code
// (GetLastError on Windows, errno on POSIX), so a message can say why.
enum class FileStep : uint8_t {
    none,
    path,               // not a path the file system can take
    open,
    read,
    tooLarge,           // over kMaxFileSize
    lock,               // another writer of this tool kept the file past the wait
    takeLock,           // the writer lock could not be had at all (refused by the system)
    probe,              // the target is read-only, a folder, or held by another program
    createTemporary,
    writeTemporary,
    flushTemporary,
    compareBackup,      // a left backup temporary compared with the file, to tell what it is
    promoteBackup,      // a whole earlier version left by a writer that died becomes the backup
    linkBackup,
    copyBackup,         // where links fail: a copy to a third name...
    flushBackupCopy,
    renameBackupCopy,   // ...then renamed into place, so it is always whole
    checkUnchanged,     // the file was written by someone else since it was read
    renameOver,
    renameBackup,
    syncFolder,
    // Keeping a version in a history folder (keepCopyOf, appendAndFlush):
    linkVersion,        // a second name for the file as it is
    copyVersion,        // where links fail: a whole copy under a third name...
    flushVersionCopy,
    renameVersionCopy,  // ...then renamed into place
    appendRecord,
    flushRecord,
};

struct FileError {
    FileStep step = FileStep::none;
    uint32_t code = 0;
    bool failed() const { return step != FileStep::none; }
};

// The system's own words for an error code, in GBK, on one line; the code
// itself where they cannot be had or shown.
Text systemErrorText(uint32_t code);

struct WholeFile {
    Bytes bytes;  // the whole content; empty unless outcome is read
    ReadOutcome outcome;
    FileStamp stamp{};  // of the file read, when it was read
};

struct FileText {
    Text text;          // the content up to the first terminator byte
    ReadOutcome outcome;
    bool cut;           // a terminator byte stopped the text before the end of the file
    FileStamp stamp{};  // of the file read, when it was read
    FileError error{};  // why it was not read, when it was there
};

// Works out the folder of the running executable and makes it the current
// directory. Called once, first thing at start-up.
void enterProgramFolder();

// The folder worked out by enterProgramFolder, without a trailing "\".
Text programFolder();

// For tests: the program folder to give from now on (the current directory
// is left alone).
void overrideProgramFolder(std::string_view folder);

// The path every routine here opens: a relative path (no leading "\" or "/",
// no drive) is taken from the program folder, so a dialog or anything else
// that moves the current directory never changes which file is meant. Other
// paths, and every path before a program folder is known, pass unchanged.
Text resolvedPath(std::string_view path);

// The folder part of an executable's full path: everything before the last
// "\" that begins a character of code page 936 (lead bytes 0x81..0xFE).
Text folderOfExecutablePath(std::string_view exePath);

// Opens for reading while others may only read.
WholeFile readWholeFile(std::string_view path);

// Reads for showing, letting others read, write, rename and delete
// meanwhile, so that a viewer never stops a writer; the stamp is taken from
// the handle read, before reading (a write meanwhile shows as a new stamp).
WholeFile readWholeFileShared(std::string_view path);

// The same, as text: a large scene is read once into the text the reader
// takes, not copied from bytes, and its digest taken as it is read.
struct WholeText {
    Text text;  // the whole content; empty unless outcome is read
    ReadOutcome outcome;
    FileStamp stamp{};
    Digest digest{};  // digestOf(text) when read
};
WholeText readWholeTextShared(std::string_view path);

// A file the user named, by a path in UTF-8 as given (it may hold characters
// GBK lacks), taken as the system takes it; read as readWholeFileShared
// reads, so a spreadsheet holding it open does not stop it.
WholeFile readWholeFileNamedInUtf8(std::string_view utf8Path);

// The process's current folder in UTF-8 (empty when it cannot be had): where
// the user's relative paths start from.
std::string currentFolderUtf8();

// Replaces the whole file with data, or leaves it as it was: the new content
// goes to a temporary file in the same folder, flushed to disk, which then
// takes the target's place. Refuses (false, nothing changed) an empty path, a
// missing folder (never created), a folder as the path, a read-only file, and
// a file another program has open at all. Creates a missing file.
bool writeWholeFile(std::string_view path, const Bytes& data);
bool writeWholeFile(std::string_view path, std::string_view data);

struct ReplaceResult {
    bool written = false;   // the file holds the new content (else it is as it was)
    bool backedUp = false;  // its previous content is now under the backup path
    FileError error{};      // why it was not written
};

// writeWholeFile, with the same refusals and the same old-or-new promise, that
// also keeps the file's previous content under backupPath (replacing an older
// backup) without copying it where the file system allows: the old file itself
// takes that name. A backup that cannot be made (its place read-only or held
// by another program, say) does not stop the write. The file's mode bits
// (Windows: attributes, creation time and access list) are carried over.
// A backup temporary left by a writer that died after the new content took
// the file's place is a whole earlier version: it becomes the backup rather
// than being thrown away. With `unchangedSince`, nothing is written when the
// file's stamp differs from it just before the new content takes its place.
ReplaceResult writeWholeFileKeepingBackup(std::string_view path, std::string_view data, std::string_view backupPath,
                                          const FileStamp* unchangedSince = nullptr);

// A backup temporary left beside backupPath by a writer that died is put
// right, as the next replace would: a whole earlier version becomes the
// backup, a second name or copy of the current file goes, and one that cannot
// be compared with the file stays as it is. Called under the writer lock
// before a change reads anything, so a change never reads a backup one
// version too old.
void settleLeftBackup(std::string_view path, std::string_view backupPath);

// One writer at a time for a file, across processes and both programs: held
// from the read until the new content is in place, for every file of one
// folder. Windows: a named mutex made from the folder's identity (volume and
// file index), however the path spells it; POSIX: a lock on the folder,
// which stays when the file is replaced.
class WriterLock {
public:
    WriterLock() = default;
    WriterLock(WriterLock&& other) noexcept : native_(other.native_) { other.native_ = kNone; }
    WriterLock& operator=(WriterLock&& other) noexcept;
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;
    ~WriterLock() { release(); }
    bool held() const { return native_ != kNone; }
    void release();

private:
    friend FileError lockForWriting(std::string_view path, WriterLock& lock, uint32_t waitMilliseconds);
    static constexpr intptr_t kNone = -1;
    intptr_t native_ = kNone;
};

// Waits for the file's writer lock: FileStep::lock when the wait ran out;
// FileStep::takeLock when it cannot be had at all (a missing folder, a
// refused mutex, a folder that cannot be locked), with the system's error.
FileError lockForWriting(std::string_view path, WriterLock& lock, uint32_t waitMilliseconds = 10000);

// Test seam: called before each step of a replace (and before the writer
// lock is taken, as takeLock); returning false makes that step fail as if
// the system had refused it (a failed link, say, makes
// the copy fallback run). A test may also end the process there.
using ReplaceStepHook = bool (*)(FileStep step, void* context);
void setReplaceStepHook(ReplaceStepHook hook, void* context);

// Benchmark seam: replaces without flushing anything to disk, to measure the
// work beyond the disk's.
void setFlushesSkipped(bool skipped);

// Opens an existing file for reading and writing while others may do both;
// a read-only file is refused. The text ends before the first 0x00 or 0x1A
// byte; a byte from 0x80 up takes the next byte along unless that one is 0x00.
FileText readFileText(std::string_view path);

// The first and the last `bytes` bytes of a file (the same bytes twice when
// it is smaller) and its size: a quick first look at a large file, for
// showing something while it is read whole. Nothing when it cannot be read.
struct FileEnds {
    Text head, tail;
    uint64_t size = 0;
};
std::optional<FileEnds> readFileEnds(std::string_view path, size_t bytes);

// The stamp of the file at path now; nothing when it is not there.
std::optional<FileStamp> stampOfFile(std::string_view path);

// The file's last-write time as the user's clock shows it,
// "YYYY-MM-DD HH:MM:SS"; nothing when the file is not there.
std::optional<Text> fileModifiedTime(std::string_view path);

// A folder at path, made when missing (its parent must be there); false
// when there is none afterwards.
bool makeFolder(std::string_view path);

// Keeps the file at path, as it is now, under keptPath too: a second name for
// it where the file system allows (the file must then never be written in
// place, only replaced), else a whole copy made under a third name, flushed,
// and renamed into place, so keptPath is always whole. Whatever stood at
// keptPath before is replaced.
FileError keepCopyOf(std::string_view path, std::string_view keptPath);

// Appends the bytes at the end of the file (made when missing) and flushes
// them to disk before returning.
FileError appendAndFlush(std::string_view path, std::string_view bytes);

// The names of the files in a folder (its folders left out), GBK; nothing
// when it cannot be listed.
std::optional<std::vector<Text>> filesInFolder(std::string_view path);

// Removes a file; true when it is gone (or never was).
bool removeFileAt(std::string_view path);

// The user's clock now, with its distance from UTC in minutes.
struct LocalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int offsetMinutes = 0;
};
LocalTime localTimeNow();

// A whole file's content read for readFileText, cut by that scan.
FileText textUpToTerminator(std::string content);

}  // namespace textfile
