// Whole-file routines. Paths are GBK texts with "\" separators and optional
// drive prefixes, exactly as the core builds them; each platform maps them
// onto its own file system inside these routines and nowhere else.
// No routine shows anything or throws: failures are empty results or false.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "textfile/text.h"

namespace textfile {

// How an open for reading went, for callers that must tell a missing file
// from one that is there but could not be read.
enum class ReadOutcome {
    read,     // opened and read (possibly empty)
    absent,   // no such file (or empty path, or missing folder)
    refused,  // there, but held by another program, read-only, a folder, or a read error
};

struct WholeFile {
    Bytes bytes;  // the whole content; empty unless outcome is read
    ReadOutcome outcome;
};

struct FileText {
    Text text;          // the content up to the first terminator byte
    ReadOutcome outcome;
    bool cut;           // a terminator byte stopped the text before the end of the file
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

// Replaces the whole file with data, or leaves it as it was: the new content
// goes to a temporary file in the same folder, flushed to disk, which then
// takes the target's place. Refuses (false, nothing changed) an empty path, a
// missing folder (never created), a folder as the path, a read-only file, and
// a file another program has open at all. Creates a missing file.
bool writeWholeFile(std::string_view path, const Bytes& data);

struct ReplaceResult {
    bool written;   // the file holds the new content (else it is as it was)
    bool backedUp;  // its previous content is now under the backup path
};

// writeWholeFile, with the same refusals and the same old-or-new promise, that
// also keeps the file's previous content under backupPath (replacing an older
// backup) without copying it where the file system allows: the old file itself
// takes that name. A backup that cannot be made (its place read-only or held
// by another program, say) does not stop the write. The file's mode bits
// (Windows: attributes, creation time and access list) are carried over.
ReplaceResult writeWholeFileKeepingBackup(std::string_view path, std::string_view data, std::string_view backupPath);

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

// A whole file's content read for readFileText, cut by that scan.
FileText textUpToTerminator(std::string content);

}  // namespace textfile
