// Win32 file routines. GBK paths become UTF-16 through code page 936 (never
// the ANSI code page) and are made absolute with the \\?\ prefix, so no
// 260-character limit applies.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <aclapi.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "textfile/files.h"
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
// the read on a large file. ReadFile may give fewer bytes than asked.
bool readAll(HANDLE h, std::string& out) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h, &size) || size.QuadPart > 0x7FFFFFFF) return false;  // lengths are 32-bit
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
    }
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

WholeFile readWholeFile(std::string_view path) {
    std::wstring host;
    if (path.empty()) return {{}, ReadOutcome::absent};
    if (!hostPath(path, host)) return {{}, ReadOutcome::refused};
    Handle h(CreateFileW(host.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.ok()) return {{}, outcomeOfOpenError(GetLastError())};
    std::string content;
    if (!readAll(h.get(), content)) return {{}, ReadOutcome::refused};
    return {Bytes(content.begin(), content.end()), ReadOutcome::read};
}

FileText readFileText(std::string_view path) {
    std::wstring host;
    if (path.empty()) return {{}, ReadOutcome::absent, false};
    if (!hostPath(path, host)) return {{}, ReadOutcome::refused, false};
    const DWORD attributes = GetFileAttributesW(host.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return {{}, outcomeOfOpenError(GetLastError()), false};
    // Checked here too: Wine lets an administrator open a read-only file for writing.
    if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) return {{}, ReadOutcome::refused, false};
    Handle h(CreateFileW(host.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.ok()) return {{}, outcomeOfOpenError(GetLastError()), false};
    std::string content;
    if (!readAll(h.get(), content)) return {{}, ReadOutcome::refused, false};
    return textUpToTerminator(std::move(content));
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

// What a saved file keeps of the file it replaces. The new content is a new
// file, so these are copied over before it takes the old one's place.
struct Keep {
    DWORD attributes = 0;
    FILETIME created{};
    PSECURITY_DESCRIPTOR security = nullptr;  // LocalFree'd
    PACL dacl = nullptr;                      // inside security
    bool daclProtected = false;
    ~Keep() {
        if (security) LocalFree(security);
    }
};

// The old file must be free to replace: not read-only (Wine lets an
// administrator replace one: checked here), not a folder, and open by nobody
// (an exclusive open is refused otherwise).
bool probeReplaceable(const std::wstring& host, DWORD attributes, Keep* keep) {
    if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) return false;
    Handle probe(CreateFileW(host.c_str(), GENERIC_READ | GENERIC_WRITE | READ_CONTROL, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!probe.ok()) return false;
    if (keep) {
        keep->attributes = attributes;
        GetFileTime(probe.get(), &keep->created, nullptr, nullptr);
        if (GetSecurityInfo(probe.get(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &keep->dacl,
                            nullptr, &keep->security) != ERROR_SUCCESS) {
            keep->security = nullptr;
            keep->dacl = nullptr;
        } else {
            SECURITY_DESCRIPTOR_CONTROL control = 0;
            DWORD revision = 0;
            GetSecurityDescriptorControl(keep->security, &control, &revision);
            keep->daclProtected = (control & SE_DACL_PROTECTED) != 0;
        }
    }
    return true;
}

// Best effort: the content is what matters, so none of these stops a write.
void carryOver(HANDLE temp, const Keep& keep) {
    if (keep.created.dwLowDateTime || keep.created.dwHighDateTime) SetFileTime(temp, &keep.created, nullptr, nullptr);
    if (keep.dacl) {
        // Inherited entries come from the folder again; the file's own stay.
        const SECURITY_INFORMATION how = DACL_SECURITY_INFORMATION | (keep.daclProtected
                                                                          ? PROTECTED_DACL_SECURITY_INFORMATION
                                                                          : UNPROTECTED_DACL_SECURITY_INFORMATION);
        SetSecurityInfo(temp, SE_FILE_OBJECT, how, nullptr, nullptr, keep.dacl, nullptr);
    }
}

constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The target's current file under a temporary backup name: a second name for
// the same file where the file system allows (NTFS), else a copy (FAT). The
// backup's own place must be free to take.
bool prepareBackup(const std::wstring& target, const std::wstring& backup, const std::wstring& backupTemp) {
    const DWORD attributes = GetFileAttributesW(backup.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !probeReplaceable(backup, attributes, nullptr)) return false;
    if (attributes == INVALID_FILE_ATTRIBUTES && GetLastError() != ERROR_FILE_NOT_FOUND) return false;
    DeleteFileW(backupTemp.c_str());  // left by a writer that died
    if (CreateHardLinkW(backupTemp.c_str(), target.c_str(), nullptr)) return true;
    if (CopyFileW(target.c_str(), backupTemp.c_str(), TRUE)) return true;
    DeleteFileW(backupTemp.c_str());
    return false;
}

ReplaceResult replaceWholeFile(std::string_view path, std::string_view data, std::string_view backupPath) {
    const ReplaceResult failed{false, false};
    std::wstring host;
    if (path.empty() || !hostPath(path, host)) return failed;

    Keep keep;
    const DWORD attributes = GetFileAttributesW(host.c_str());
    const bool present = attributes != INVALID_FILE_ATTRIBUTES;
    if (!present && GetLastError() != ERROR_FILE_NOT_FOUND) return failed;  // the folder is missing
    if (present && !probeReplaceable(host, attributes, &keep)) return failed;

    // The new content goes to a temporary file beside the target. One left by
    // a process that died mid-write is deleted first; one another writer still
    // holds cannot be deleted and makes this write fail.
    const std::wstring temp = host + L".adder-tmp";
    DeleteFileW(temp.c_str());
    Handle out(CreateFileW(temp.c_str(), GENERIC_WRITE | DELETE | WRITE_DAC, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out.ok()) return failed;
    DWORD put = 0;
    // WriteFile on a full disk may succeed having written fewer bytes.
    bool ok = data.empty() ||
              (WriteFile(out.get(), data.data(), static_cast<DWORD>(data.size()), &put, nullptr) &&
               put == data.size());
    ok = FlushFileBuffers(out.get()) && ok;
    if (ok && present) carryOver(out.get(), keep);
    ok = out.reset() && ok;
    if (ok && present && (attributes & kKeptAttributes))
        SetFileAttributesW(temp.c_str(), attributes & kKeptAttributes);
    if (!ok) {
        DeleteFileW(temp.c_str());
        return failed;
    }

    // The backup takes its place only once the new content has: until then an
    // older backup stays as it was.
    std::wstring backup, backupTemp;
    bool backedUp = false;
    if (present && !backupPath.empty() && hostPath(backupPath, backup)) {
        backupTemp = backup + L".adder-tmp";
        backedUp = prepareBackup(host, backup, backupTemp);
    }
    // One rename, which fails while anyone holds the target. (Renaming by
    // handle put the file under a wrong name in Wine after a file dialog had
    // run; ReplaceFileW is not atomic under Wine, and one of its documented
    // failures leaves the target missing.)
    if (!MoveFileExW(temp.c_str(), host.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temp.c_str());
        if (backedUp) DeleteFileW(backupTemp.c_str());
        return failed;
    }
    if (backedUp &&
        !MoveFileExW(backupTemp.c_str(), backup.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(backupTemp.c_str());
        backedUp = false;
    }
    return {true, backedUp};
}

}  // namespace

ReplaceResult writeWholeFileKeepingBackup(std::string_view path, std::string_view data, std::string_view backupPath) {
    return replaceWholeFile(path, data, backupPath);
}

}  // namespace textfile
