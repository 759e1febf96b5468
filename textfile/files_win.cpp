// Win32 file routines. GBK paths become UTF-16 through code page 936 (never
// the ANSI code page) and are made absolute with the \\?\ prefix, so no
// 260-character limit applies.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <aclapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "textfile/file_primitives.h"
#include "textfile/wide_text.h"

namespace textfile {
namespace {

// The absolute \\?\ form of a GBK path; a relative path resolves from the
// program folder, never from whatever the current directory has become.
bool hostPath(std::string_view path, std::wstring& out) {
    std::wstring wide;
    if (path.empty() || !gbkToWide(resolvedPath(path), wide)) return false;
    DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n == 0) return false;
    std::wstring full(n, L'\0');
    n = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
    if (n == 0 || n >= full.size()) return false;
    full.resize(n);
    if (full.rfind(L"\\\\?\\", 0) == 0 || full.rfind(L"\\\\.\\", 0) == 0)
        out = full;
    else if (full.rfind(L"\\\\", 0) == 0)
        out = L"\\\\?\\UNC\\" + full.substr(2);
    else
        out = L"\\\\?\\" + full;
    return true;
}

class Handle {
public:
    explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle& operator=(Handle&& other) noexcept {
        reset();
        h_ = other.h_;
        other.h_ = INVALID_HANDLE_VALUE;
        return *this;
    }
    ~Handle() { reset(); }
    HANDLE get() const { return h_; }
    bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
    bool reset() {
        const HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        return h == INVALID_HANDLE_VALUE || CloseHandle(h) != 0;
    }

private:
    HANDLE h_;
};

ReadOutcome outcomeOfOpenError(DWORD err) {
    return (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND) ? ReadOutcome::absent
                                                                        : ReadOutcome::refused;
}

// Through a small buffer rather than into a resized string: resizing fills
// the whole string with zeros first, which costs about half as much again as
// the read on a large file. ReadFile may give fewer bytes than asked. Each
// chunk is shown to `seen` as it comes, while it is still in the cache.
template <typename Seen>
bool readAll(HANDLE h, std::string& out, Seen&& seen) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h, &size) || static_cast<uint64_t>(size.QuadPart) > kMaxFileSize) return false;
    const size_t length = static_cast<size_t>(size.QuadPart);
    out.clear();
    if (length == 0) return true;
    try {
        out.reserve(length);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::vector<char> chunk(size_t{1} << 16);
    while (out.size() < length) {
        DWORD got = 0;
        const DWORD ask = static_cast<DWORD>(std::min(chunk.size(), length - out.size()));
        if (!ReadFile(h, chunk.data(), ask, &got, nullptr)) return false;
        if (got == 0) break;
        out.append(chunk.data(), got);
        seen(std::string_view(chunk.data(), got));
    }
    return true;
}

bool readAll(HANDLE h, std::string& out) {
    return readAll(h, out, [](std::string_view) {});
}

bool stampOfHandle(HANDLE h, FileStamp& out) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h, &info)) return false;
    out.size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    out.modified = (static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                   info.ftLastWriteTime.dwLowDateTime;
    out.volume = info.dwVolumeSerialNumber;
    out.id = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

}  // namespace

void enterProgramFolder() {
    // GetModuleFileNameW truncates silently: grow until the path fits.
    std::wstring exe(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
        if (n == 0) return;
        if (n < exe.size()) {
            exe.resize(n);
            break;
        }
        exe.resize(exe.size() * 2);
    }
    const size_t slash = exe.rfind(L'\\');
    if (slash != std::wstring::npos) SetCurrentDirectoryW(exe.substr(0, slash == 2 ? 3 : slash).c_str());
    std::string gbk;
    if (!wideToGbk(exe, gbk)) {
        // A folder name outside code page 936: its short form is plain ASCII.
        DWORD n = GetShortPathNameW(exe.c_str(), nullptr, 0);
        std::wstring shortExe(n, L'\0');
        n = n ? GetShortPathNameW(exe.c_str(), shortExe.data(), n) : 0;
        shortExe.resize(n);
        if (n == 0 || !wideToGbk(shortExe, gbk)) return;
    }
    overrideProgramFolder(folderOfExecutablePath(gbk));
}

namespace {

// The whole file, with its stamp; others may do what `share` lets them
// meanwhile. Each chunk is shown to `seen` as it comes.
template <typename Seen>
WholeText readWholeTextAt(const std::wstring& host, DWORD share, Seen&& seen) {
    Handle h(CreateFileW(host.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.ok()) return {{}, outcomeOfOpenError(GetLastError())};
    WholeText out{{}, ReadOutcome::refused};
    if (!stampOfHandle(h.get(), out.stamp) || !readAll(h.get(), out.text, seen)) {
        out.text.clear();
        return out;
    }
    out.outcome = ReadOutcome::read;
    return out;
}

WholeFile readWholeAt(const std::wstring& host, DWORD share) {
    const WholeText read = readWholeTextAt(host, share, [](std::string_view) {});
    return {Bytes(read.text.begin(), read.text.end()), read.outcome, read.stamp};
}

template <typename Seen>
WholeText readWholeText(std::string_view path, DWORD share, Seen&& seen) {
    std::wstring host;
    if (path.empty()) return {{}, ReadOutcome::absent};
    if (!hostPath(path, host)) return {{}, ReadOutcome::refused};
    return readWholeTextAt(host, share, seen);
}

WholeFile readWhole(std::string_view path, DWORD share) {
    const WholeText read = readWholeText(path, share, [](std::string_view) {});
    return {Bytes(read.text.begin(), read.text.end()), read.outcome, read.stamp};
}

}  // namespace

WholeFile readWholeFile(std::string_view path) { return readWhole(path, FILE_SHARE_READ); }

WholeFile readWholeFileShared(std::string_view path) {
    return readWhole(path, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
}

WholeFile readWholeFileNamedInUtf8(std::string_view utf8Path) {
    std::wstring wide;
    if (utf8Path.empty()) return {{}, ReadOutcome::absent};
    if (!utf8ToWide(utf8Path, wide)) return {{}, ReadOutcome::refused};
    return readWholeAt(wide, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
}

std::string currentFolderUtf8() {
    DWORD n = GetCurrentDirectoryW(0, nullptr);
    std::wstring wide(n, L'\0');
    n = n ? GetCurrentDirectoryW(n, wide.data()) : 0;
    if (n == 0 || n >= wide.size()) return {};
    wide.resize(n);
    std::string out;
    return wideToUtf8(wide, out) ? out : std::string();
}

FileText readFileText(std::string_view path) {
    std::wstring host;
    if (path.empty()) return {{}, ReadOutcome::absent, false};
    if (!hostPath(path, host)) return {{}, ReadOutcome::refused, false, {}, {FileStep::path, ERROR_INVALID_NAME}};
    const auto refused = [](FileStep step, DWORD err) {
        return FileText{{}, outcomeOfOpenError(err), false, {}, {step, static_cast<uint32_t>(err)}};
    };
    const DWORD attributes = GetFileAttributesW(host.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return refused(FileStep::open, GetLastError());
    // Checked here too: Wine lets an administrator open a read-only file for writing.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return refused(FileStep::open, ERROR_DIRECTORY);
    if (attributes & FILE_ATTRIBUTE_READONLY) return refused(FileStep::open, ERROR_ACCESS_DENIED);
    Handle h(CreateFileW(host.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.ok()) return refused(FileStep::open, GetLastError());
    FileStamp stamp;
    if (!stampOfHandle(h.get(), stamp)) return refused(FileStep::read, GetLastError());
    if (stamp.size > kMaxFileSize) return {{}, ReadOutcome::refused, false, {}, {FileStep::tooLarge, ERROR_FILE_TOO_LARGE}};
    std::string content;
    if (!readAll(h.get(), content)) return refused(FileStep::read, GetLastError());
    FileText out = textUpToTerminator(std::move(content));
    out.stamp = stamp;
    return out;
}

namespace {

bool readAt(HANDLE h, uint64_t at, size_t n, std::string& out) {
    out.resize(n);
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(at);
    if (!SetFilePointerEx(h, to, nullptr, FILE_BEGIN)) return false;
    size_t got = 0;
    while (got < n) {
        DWORD put = 0;
        if (!ReadFile(h, out.data() + got, static_cast<DWORD>(n - got), &put, nullptr) || put == 0) return false;
        got += put;
    }
    return true;
}

}  // namespace

std::optional<FileEnds> readFileEnds(std::string_view path, size_t bytes) {
    std::wstring host;
    if (path.empty() || !hostPath(path, host)) return std::nullopt;
    Handle h(CreateFileW(host.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!h.ok() || !GetFileSizeEx(h.get(), &size)) return std::nullopt;
    FileEnds ends;
    ends.size = static_cast<uint64_t>(size.QuadPart);
    const size_t n = static_cast<size_t>(std::min<uint64_t>(bytes, ends.size));
    if (!readAt(h.get(), 0, n, ends.head) || !readAt(h.get(), ends.size - n, n, ends.tail)) return std::nullopt;
    return ends;
}

namespace {

uint32_t toHost(std::string_view path, std::wstring& host) {
    return hostPath(path, host) ? 0 : static_cast<uint32_t>(ERROR_INVALID_NAME);
}

uint32_t bothToHost(std::string_view a, std::wstring& hostA, std::string_view b, std::wstring& hostB) {
    const uint32_t e = toHost(a, hostA);
    return e ? e : toHost(b, hostB);
}

uint32_t lastError() { return static_cast<uint32_t>(GetLastError()); }

HANDLE native(const os::OpenFile& file) { return reinterpret_cast<HANDLE>(file.native()); }

constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The old file must be free to replace: not read-only (Wine lets an
// administrator replace one: checked here), not a folder, and open by nobody
// (an exclusive open is refused otherwise).
uint32_t openExclusively(const std::wstring& host, DWORD attributes, Handle& probe) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return ERROR_DIRECTORY;
    if (attributes & FILE_ATTRIBUTE_READONLY) return ERROR_ACCESS_DENIED;
    HANDLE h = CreateFileW(host.c_str(), GENERIC_READ | GENERIC_WRITE | READ_CONTROL, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return lastError();
    probe.reset();
    probe = Handle(h);
    return 0;
}

}  // namespace

Text systemErrorText(uint32_t code) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::wstring wide(text ? text : L"", n);
    if (text) LocalFree(text);
    // One line: the system's text ends with a line break.
    while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' ')) wide.pop_back();
    std::string gbk;
    if (!wide.empty() && wideToGbk(wide, gbk)) return gbk;
    return concatTexts({"error ", numberToText(static_cast<double>(code))});
}

void WriterLock::release() {
    if (native_ == kNone) return;
    const HANDLE mutex = reinterpret_cast<HANDLE>(native_);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    native_ = kNone;
}

// The same name in every process of this tool for files in the same folder,
// however the path reaches it (letter case, "/", a relative path, a short
// name, a junction, subst or a UNC path): the folder's volume serial number
// and file index, as the POSIX side locks the folder itself.
FileError lockForWriting(std::string_view path, WriterLock& lock, uint32_t waitMilliseconds) {
    lock.release();
    if (!stepMayRun(FileStep::takeLock)) return {FileStep::takeLock, kRefusedBySeam};
    std::wstring host;
    if (!hostPath(path, host)) return {FileStep::takeLock, ERROR_INVALID_NAME};
    const size_t slash = host.rfind(L'\\');
    const std::wstring folder = host.substr(0, slash == std::wstring::npos ? 0 : slash + 1);
    // Backup semantics open a folder; nothing is read or written through it.
    Handle dir(CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!dir.ok() || !GetFileInformationByHandle(dir.get(), &info)) return {FileStep::takeLock, lastError()};
    wchar_t name[80];
    swprintf(name, 80, L"Local\\map-object-adder-%08lx-%08lx%08lx", static_cast<unsigned long>(info.dwVolumeSerialNumber),
             static_cast<unsigned long>(info.nFileIndexHigh), static_cast<unsigned long>(info.nFileIndexLow));
    HANDLE mutex = CreateMutexW(nullptr, FALSE, name);
    if (!mutex) return {FileStep::takeLock, lastError()};
    const DWORD waited = WaitForSingleObject(mutex, waitMilliseconds);
    // Abandoned: its holder died mid-write; the file is old or new all the same.
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        const DWORD e = waited == WAIT_TIMEOUT ? ERROR_TIMEOUT : GetLastError();
        CloseHandle(mutex);
        return {waited == WAIT_TIMEOUT ? FileStep::lock : FileStep::takeLock, e};
    }
    lock.native_ = reinterpret_cast<intptr_t>(mutex);
    return {};
}

std::optional<Text> fileModifiedTime(std::string_view path) {
    std::wstring host;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!hostPath(path, host) || !GetFileAttributesExW(host.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    FILETIME local{};
    SYSTEMTIME t{};
    if (!FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) || !FileTimeToSystemTime(&local, &t)) return std::nullopt;
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                  t.wSecond);
    return Text(text);
}

LocalTime localTimeNow() {
    FILETIME utc{}, local{};
    SYSTEMTIME t{};
    GetSystemTimeAsFileTime(&utc);
    LocalTime out;
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &t)) return out;
    const auto ticks = [](const FILETIME& f) {
        return static_cast<int64_t>((static_cast<uint64_t>(f.dwHighDateTime) << 32) | f.dwLowDateTime);
    };
    // 100-ns ticks to minutes, rounded: the clock moves between the two reads.
    const int64_t offset = (ticks(local) - ticks(utc)) / 10000000;
    out = {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond,
           static_cast<int>((offset >= 0 ? offset + 30 : offset - 30) / 60)};
    return out;
}

namespace os {

WholeText readWholeShared(std::string_view path, const std::function<void(std::string_view)>& seen) {
    return readWholeText(path, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, seen);
}

// What a saved file keeps of the file it replaces. The new content is a new
// file, so these are copied over before it takes the old one's place.
struct Kept {
    DWORD attributes = 0;
    FILETIME created{};
    PSECURITY_DESCRIPTOR security = nullptr;  // LocalFree'd
    PACL dacl = nullptr;                      // inside security
    bool daclProtected = false;
    ~Kept() {
        if (security) LocalFree(security);
    }
};
void KeptDeleter::operator()(Kept* kept) const { delete kept; }

uint32_t OpenFile::close() {
    const intptr_t h = native_;
    native_ = kNone;
    return h == kNone || CloseHandle(reinterpret_cast<HANDLE>(h)) ? 0 : lastError();
}

uint32_t probeTarget(std::string_view path, TargetProbe& probe) {
    std::wstring host;
    if (const uint32_t e = toHost(path, host)) return e;
    const DWORD attributes = GetFileAttributesW(host.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD e = GetLastError();
        if (e != ERROR_FILE_NOT_FOUND) return e;  // the folder is missing, say
        probe.present = false;
        return 0;
    }
    Handle h;
    if (const uint32_t e = openExclusively(host, attributes, h)) return e;
    probe.present = true;
    probe.kept.reset(new Kept);
    Kept& keep = *probe.kept;
    keep.attributes = attributes;
    GetFileTime(h.get(), &keep.created, nullptr, nullptr);
    if (GetSecurityInfo(h.get(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &keep.dacl, nullptr,
                        &keep.security) != ERROR_SUCCESS) {
        keep.security = nullptr;
        keep.dacl = nullptr;
    } else {
        SECURITY_DESCRIPTOR_CONTROL control = 0;
        DWORD revision = 0;
        GetSecurityDescriptorControl(keep.security, &control, &revision);
        keep.daclProtected = (control & SE_DACL_PROTECTED) != 0;
    }
    // Not held: the rename over it fails while anyone holds it. The writer
    // lock keeps this tool's other writers out meanwhile.
    return 0;
}

uint32_t createNew(std::string_view path, OpenFile& out) {
    std::wstring host;
    if (const uint32_t e = toHost(path, host)) return e;
    HANDLE h = CreateFileW(host.c_str(), GENERIC_WRITE | WRITE_DAC, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return lastError();
    out = OpenFile(reinterpret_cast<intptr_t>(h));
    return 0;
}

uint32_t writeAll(const OpenFile& file, std::string_view data) {
    while (!data.empty()) {
        const DWORD ask = static_cast<DWORD>(std::min<size_t>(data.size(), 1u << 30));
        DWORD put = 0;
        if (!WriteFile(native(file), data.data(), ask, &put, nullptr)) return lastError();
        // WriteFile on a full disk may succeed having written fewer bytes.
        if (put == 0) return ERROR_DISK_FULL;
        data.remove_prefix(put);
    }
    return 0;
}

uint32_t flushFile(const OpenFile& file) { return FlushFileBuffers(native(file)) ? 0 : lastError(); }

// Best effort: the content is what matters, so none of these stops a write.
void carryOver(const OpenFile& file, std::string_view path, const Kept* kept) {
    if (!kept) return;
    if (kept->created.dwLowDateTime || kept->created.dwHighDateTime)
        SetFileTime(native(file), &kept->created, nullptr, nullptr);
    if (kept->dacl) {
        // Inherited entries come from the folder again; the file's own stay.
        const SECURITY_INFORMATION how =
            DACL_SECURITY_INFORMATION |
            (kept->daclProtected ? PROTECTED_DACL_SECURITY_INFORMATION : UNPROTECTED_DACL_SECURITY_INFORMATION);
        SetSecurityInfo(native(file), SE_FILE_OBJECT, how, nullptr, nullptr, kept->dacl, nullptr);
    }
    std::wstring host;
    if ((kept->attributes & kKeptAttributes) && toHost(path, host) == 0)
        SetFileAttributesW(host.c_str(), kept->attributes & kKeptAttributes);
}

// A temporary another process still has open cannot be deleted: that tells
// a live writer's from a dead one's.
uint32_t removeStale(std::string_view path) {
    std::wstring host;
    if (const uint32_t e = toHost(path, host)) return e;
    if (DeleteFileW(host.c_str())) return 0;
    const DWORD e = GetLastError();
    return (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) ? 0 : e;
}

uint32_t removeFile(std::string_view path) { return removeStale(path); }

uint32_t filesInFolder(std::string_view path, std::vector<Text>& out) {
    std::wstring host;
    if (const uint32_t e = toHost(concatTexts({path, "\\*"}), host)) return e;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(host.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        return err == ERROR_FILE_NOT_FOUND ? 0 : err;
    }
    do {
        std::string name;
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && wideToGbk(found.cFileName, name))
            out.push_back(std::move(name));
    } while (FindNextFileW(search, &found));
    const DWORD err = GetLastError();
    FindClose(search);
    return err == ERROR_NO_MORE_FILES ? 0 : err;
}

uint32_t makeFolder(std::string_view path) {
    std::wstring host;
    if (const uint32_t e = toHost(path, host)) return e;
    if (CreateDirectoryW(host.c_str(), nullptr)) return 0;
    const DWORD err = GetLastError();
    const DWORD attributes = GetFileAttributesW(host.c_str());
    return err == ERROR_ALREADY_EXISTS && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)
               ? 0
               : err;
}

uint32_t openForAppend(std::string_view path, OpenFile& out) {
    std::wstring host;
    if (const uint32_t e = toHost(path, host)) return e;
    HANDLE h = CreateFileW(host.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return lastError();
    out = OpenFile(reinterpret_cast<intptr_t>(h));
    return 0;
}

uint32_t linkFile(std::string_view existing, std::string_view newName) {
    std::wstring from, to;
    if (const uint32_t e = bothToHost(existing, from, newName, to)) return e;
    return CreateHardLinkW(to.c_str(), from.c_str(), nullptr) ? 0 : lastError();
}

uint32_t openForReading(std::string_view path, OpenFile& out) {
    std::wstring host;
    if (const uint32_t e = toHost(path, host)) return e;
    HANDLE h = CreateFileW(host.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return lastError();
    out = OpenFile(reinterpret_cast<intptr_t>(h));
    return 0;
}

uint32_t readChunk(const OpenFile& file, char* into, size_t size, size_t& got) {
    DWORD n = 0;
    if (!ReadFile(native(file), into, static_cast<DWORD>(std::min<size_t>(size, 1u << 30)), &n, nullptr))
        return lastError();
    got = n;
    return 0;
}

// One rename, which fails while anyone holds the target. (Renaming by handle
// put the file under a wrong name in Wine after a file dialog had run;
// ReplaceFileW is not atomic under Wine, and one of its documented failures
// leaves the target missing.)
uint32_t renameOver(std::string_view from, std::string_view to) {
    std::wstring a, b;
    if (const uint32_t e = bothToHost(from, a, to, b)) return e;
    return MoveFileExW(a.c_str(), b.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 0 : lastError();
}

// MOVEFILE_WRITE_THROUGH already waited for the rename to reach the disk.
uint32_t syncFolderOf(std::string_view) { return 0; }

uint32_t stampOf(std::string_view path, FileStamp& out) {
    std::wstring host;
    if (const uint32_t e = toHost(path, host)) return e;
    Handle h(CreateFileW(host.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.ok()) return lastError();
    return stampOfHandle(h.get(), out) ? 0 : lastError();
}

uint32_t backupPlaceFree(std::string_view path) {
    std::wstring host;
    if (const uint32_t e = toHost(path, host)) return e;
    const DWORD attributes = GetFileAttributesW(host.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD e = GetLastError();
        return e == ERROR_FILE_NOT_FOUND ? 0 : e;
    }
    Handle probe;
    return openExclusively(host, attributes, probe);
}

}  // namespace os

}  // namespace textfile
