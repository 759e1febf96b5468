// The few file-system operations the whole-file replace is built from, with
// the same names and meanings on Windows (files_win.cpp) and POSIX
// (files_posix.cpp). The replace itself is written once, above these, in
// file_replace.cpp. Internal to textfile/.
//
// Paths are GBK texts as everywhere else; each primitive maps them onto its
// file system. Every primitive returns 0 for success or the system's error
// code (GetLastError, errno), so a failed step can say why.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "textfile/files.h"

namespace textfile {
// The test seam's verdict on a step about to run: false makes it fail.
bool stepMayRun(FileStep step);
// The error a step refused by the seam gives: "access denied" on both platforms.
inline constexpr uint32_t kRefusedBySeam = 5;
}  // namespace textfile

namespace textfile::os {

// An open file: a descriptor or a HANDLE. Closed when dropped.
class OpenFile {
public:
    OpenFile() = default;
    explicit OpenFile(intptr_t native) : native_(native) {}
    OpenFile(OpenFile&& other) noexcept : native_(other.native_) { other.native_ = kNone; }
    OpenFile& operator=(OpenFile&& other) noexcept;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() { close(); }
    bool ok() const { return native_ != kNone; }
    intptr_t native() const { return native_; }
    // Closes now; 0 or the error the close gave (a late write error shows here).
    uint32_t close();

    static constexpr intptr_t kNone = -1;

private:
    intptr_t native_ = kNone;
};

// What a replaced file keeps of the file it replaces (mode bits; on Windows
// attributes, creation time and access list): filled by probeTarget, put on
// the new file by carryOver.
struct Kept;
struct KeptDeleter {
    void operator()(Kept* kept) const;
};
using KeptPtr = std::unique_ptr<Kept, KeptDeleter>;

struct TargetProbe {
    bool present = false;
    KeptPtr kept;
    // Held until the new content is in place where the platform needs it
    // held to keep others out (POSIX); empty where holding it would stop
    // the rename (Windows).
    OpenFile held;
};

// The target must be a file nobody else has open, not read-only and not a
// folder; absent is fine when its folder exists.
uint32_t probeTarget(std::string_view path, TargetProbe& probe);

// Creates a new file that must not exist yet, for writing only.
uint32_t createNew(std::string_view path, OpenFile& out);
uint32_t writeAll(const OpenFile& file, std::string_view data);
uint32_t flushFile(const OpenFile& file);
// Best effort: the content is what matters.
void carryOver(const OpenFile& file, std::string_view path, const Kept* kept);

// Removes a temporary left by a writer that died. 0 when it is gone (or
// never was); an error when a live writer still holds it.
uint32_t removeStale(std::string_view path);
uint32_t removeFile(std::string_view path);

// The names of the files (not folders) in a folder, as GBK texts; a name
// GBK cannot hold is left out.
uint32_t filesInFolder(std::string_view path, std::vector<Text>& out);
// A folder; 0 also when it is there already.
uint32_t makeFolder(std::string_view path);
// Opens (making it when missing) for appending at its end.
uint32_t openForAppend(std::string_view path, OpenFile& out);

// A second name for the same file.
uint32_t linkFile(std::string_view existing, std::string_view newName);
// Opens a file for reading only, letting others do anything.
uint32_t openForReading(std::string_view path, OpenFile& out);
uint32_t readChunk(const OpenFile& file, char* into, size_t size, size_t& got);
// One rename that takes the place of whatever has that name.
uint32_t renameOver(std::string_view from, std::string_view to);
uint32_t syncFolderOf(std::string_view path);

// Size, last-write time and identity of the file at path. Two stamps of the
// same file differ when it was written or replaced in between.
uint32_t stampOf(std::string_view path, FileStamp& out);
// Whether the backup's place is free to take: absent, or a file nobody holds
// that is neither read-only nor a folder.
uint32_t backupPlaceFree(std::string_view path);

// The whole file as text, read letting others read, write, rename and
// delete meanwhile, its stamp taken from the handle read; each chunk is
// handed to `seen` as it comes, while it is still in the cache.
WholeText readWholeShared(std::string_view path, const std::function<void(std::string_view)>& seen);

}  // namespace textfile::os
