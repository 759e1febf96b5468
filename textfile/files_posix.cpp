// POSIX file routines: GBK paths become UTF-8 with "/" separators here. The
// Windows sharing rules map onto advisory locks (flock) and leases, the
// nearest equivalents POSIX has.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <new>

#include "textfile/file_primitives.h"
#include "textfile/utf8_text.h"

namespace textfile {
namespace {

// GBK path to the host's UTF-8 path, relative ones taken from the program
// folder. After the conversion every 0x5C is a real backslash (UTF-8 never
// uses it inside a character).
bool hostPath(std::string_view path, std::string& out) {
    if (path.empty() || !gbkToUtf8(resolvedPath(path), out)) return false;
    for (char& c : out)
        if (c == '\\') c = '/';
    return true;
}

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd& operator=(Fd&& other) noexcept {
        reset();
        fd_ = other.fd_;
        other.fd_ = -1;
        return *this;
    }
    ~Fd() { reset(); }
    int get() const { return fd_; }
    // Gives up ownership without closing.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    bool ok() const { return fd_ >= 0; }
    // Closes now and reports whether the close worked.
    bool reset() {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

ReadOutcome outcomeOfOpenError(int err) {
    return (err == ENOENT || err == ENOTDIR) ? ReadOutcome::absent : ReadOutcome::refused;
}

bool isWritableMode(const struct stat& st) { return (st.st_mode & 0222) != 0; }

// Another process holding the file open for writing makes a read lease fail.
// A lease needs us to own the file (or CAP_LEASE); where it cannot be asked
// for at all, the flock test alone stands.
bool someoneWrites(int fd) {
    if (fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
        fcntl(fd, F_SETLEASE, F_UNLCK);
        return false;
    }
    return errno == EAGAIN;
}

// Any other open of the file makes a write lease fail.
bool someoneHasItOpen(int fd) {
    if (fcntl(fd, F_SETLEASE, F_WRLCK) == 0) {
        fcntl(fd, F_SETLEASE, F_UNLCK);
        return false;
    }
    return errno == EAGAIN;
}

// Reads exactly the file's length in one request; a short read keeps what came.
template <typename Seen>
bool readAll(int fd, std::string& out, Seen&& seen) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (static_cast<uint64_t>(st.st_size) > kMaxFileSize) return false;
    const size_t length = static_cast<size_t>(st.st_size);
    out.clear();
    if (length == 0) return true;
    try {
        out.reserve(length);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Through a small buffer rather than into a resized string: resizing
    // fills the whole string with zeros first, which costs about half as much
    // again as the read on a large file. Each chunk is shown to `seen` as it
    // comes, while it is still in the cache.
    char chunk[1 << 16];
    while (out.size() < length) {
        const ssize_t got = ::read(fd, chunk, std::min(sizeof chunk, length - out.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        out.append(chunk, static_cast<size_t>(got));
        seen(std::string_view(chunk, static_cast<size_t>(got)));
    }
    return true;
}

bool readAll(int fd, std::string& out) {
    return readAll(fd, out, [](std::string_view) {});
}

bool syncFolderOfHost(const std::string& file) {
    const size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : file.substr(0, slash));
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dir.ok() && fsync(dir.get()) == 0;
}

FileStamp stampOfStat(const struct stat& st) {
    return {static_cast<uint64_t>(st.st_size),
            static_cast<uint64_t>(st.st_mtim.tv_sec) * 1000000000u + static_cast<uint64_t>(st.st_mtim.tv_nsec),
            static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

}  // namespace

void enterProgramFolder() {
    std::string exe(PATH_MAX, '\0');
    const ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size());
    if (n <= 0) return;
    exe.resize(static_cast<size_t>(n));
    const size_t slash = exe.rfind('/');
    if (slash != std::string::npos && chdir(exe.substr(0, slash == 0 ? 1 : slash).c_str()) != 0) return;
    // The folder as a GBK path with "\" separators, like every path the core builds.
    for (char& c : exe)
        if (c == '/') c = '\\';
    std::string gbk;
    if (!utf8ToGbk(exe, gbk)) return;
    overrideProgramFolder(folderOfExecutablePath(gbk));
}

namespace {

// The whole file, with its stamp. Unless shared, others may read along but
// nobody may be writing it.
template <typename Seen>
WholeText readWholeTextAt(const std::string& host, bool shared, Seen&& seen) {
    Fd fd(::open(host.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.ok()) return {{}, outcomeOfOpenError(errno)};
    WholeText out{{}, ReadOutcome::refused};
    if (!shared && (flock(fd.get(), LOCK_SH | LOCK_NB) != 0 || someoneWrites(fd.get()))) return out;
    struct stat st {};
    if (fstat(fd.get(), &st) != 0 || !readAll(fd.get(), out.text, seen)) {
        out.text.clear();
        return out;
    }
    out.stamp = stampOfStat(st);
    out.outcome = ReadOutcome::read;
    return out;
}

WholeFile readWholeAt(const std::string& host, bool shared) {
    const WholeText read = readWholeTextAt(host, shared, [](std::string_view) {});
    return {Bytes(read.text.begin(), read.text.end()), read.outcome, read.stamp};
}

template <typename Seen>
WholeText readWholeText(std::string_view path, bool shared, Seen&& seen) {
    std::string host;
    if (path.empty()) return {{}, ReadOutcome::absent};
    if (!hostPath(path, host)) return {{}, ReadOutcome::refused};
    return readWholeTextAt(host, shared, seen);
}

WholeFile readWhole(std::string_view path, bool shared) {
    const WholeText read = readWholeText(path, shared, [](std::string_view) {});
    return {Bytes(read.text.begin(), read.text.end()), read.outcome, read.stamp};
}

}  // namespace

WholeFile readWholeFile(std::string_view path) { return readWhole(path, false); }

WholeFile readWholeFileShared(std::string_view path) { return readWhole(path, true); }

WholeFile readWholeFileNamedInUtf8(std::string_view utf8Path) {
    if (utf8Path.empty()) return {{}, ReadOutcome::absent};
    return readWholeAt(std::string(utf8Path), true);
}

std::string currentFolderUtf8() {
    std::string folder(PATH_MAX, '\0');
    if (!::getcwd(folder.data(), folder.size())) return {};
    folder.resize(std::strlen(folder.c_str()));
    return folder;
}

FileText readFileText(std::string_view path) {
    std::string host;
    if (path.empty()) return {{}, ReadOutcome::absent, false};
    if (!hostPath(path, host)) return {{}, ReadOutcome::refused, false, {}, {FileStep::path, EINVAL}};
    const auto refused = [](FileStep step, int err) {
        return FileText{{}, outcomeOfOpenError(err), false, {}, {step, static_cast<uint32_t>(err)}};
    };
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0) return refused(FileStep::open, errno);
    // Root may open a file without write bits for writing; the rule is the mode.
    if (!S_ISREG(st.st_mode)) return refused(FileStep::open, EISDIR);
    if (!isWritableMode(st)) return refused(FileStep::open, EACCES);
    Fd fd(::open(host.c_str(), O_RDWR | O_CLOEXEC));
    if (!fd.ok()) return refused(FileStep::open, errno);
    if (flock(fd.get(), LOCK_SH | LOCK_NB) != 0) return refused(FileStep::open, EBUSY);
    if (fstat(fd.get(), &st) != 0) return refused(FileStep::read, errno);
    if (static_cast<uint64_t>(st.st_size) > kMaxFileSize) return {{}, ReadOutcome::refused, false, {}, {FileStep::tooLarge, EFBIG}};
    std::string content;
    if (!readAll(fd.get(), content)) return refused(FileStep::read, errno ? errno : EIO);
    FileText out = textUpToTerminator(std::move(content));
    out.stamp = stampOfStat(st);
    return out;
}

namespace {

bool readAt(int fd, uint64_t at, size_t n, std::string& out) {
    out.resize(n);
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::pread(fd, out.data() + got, n - got, static_cast<off_t>(at + got));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

}  // namespace

std::optional<FileEnds> readFileEnds(std::string_view path, size_t bytes) {
    std::string host;
    if (path.empty() || !hostPath(path, host)) return std::nullopt;
    Fd fd(::open(host.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (!fd.ok() || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    FileEnds ends;
    ends.size = static_cast<uint64_t>(st.st_size);
    const size_t n = static_cast<size_t>(std::min<uint64_t>(bytes, ends.size));
    if (!readAt(fd.get(), 0, n, ends.head) || !readAt(fd.get(), ends.size - n, n, ends.tail)) return std::nullopt;
    return ends;
}

namespace {

// The host path, or errno-style EINVAL for one that cannot be converted.
uint32_t toHost(std::string_view path, std::string& host) { return hostPath(path, host) ? 0 : EINVAL; }

uint32_t bothToHost(std::string_view a, std::string& hostA, std::string_view b, std::string& hostB) {
    const uint32_t e = toHost(a, hostA);
    return e ? e : toHost(b, hostB);
}

uint32_t lastError() { return static_cast<uint32_t>(errno); }

}  // namespace

Text systemErrorText(uint32_t code) {
    char buffer[256] = {};
    // GNU strerror_r: the text may be a static string rather than the buffer.
    const char* text = strerror_r(static_cast<int>(code), buffer, sizeof buffer);
    Text gbk;
    if (text && utf8ToGbk(text, gbk)) return gbk;
    return concatTexts({"errno ", numberToText(static_cast<double>(code))});
}

void WriterLock::release() {
    if (native_ != kNone) ::close(static_cast<int>(native_));  // closing lets go of the lock
    native_ = kNone;
}

// The folder is locked rather than the file: the file is replaced by a new
// one at every write, and a lock on the old one would guard nothing.
FileError lockForWriting(std::string_view path, WriterLock& lock, uint32_t waitMilliseconds) {
    lock.release();
    if (!stepMayRun(FileStep::takeLock)) return {FileStep::takeLock, kRefusedBySeam};
    std::string host;
    if (!hostPath(path, host)) return {FileStep::takeLock, EINVAL};
    const size_t slash = host.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : host.substr(0, slash));
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.ok()) return {FileStep::takeLock, lastError()};
    // flock cannot wait with a limit: try again every few milliseconds.
    for (uint32_t waited = 0;; waited += 5) {
        if (flock(dir.get(), LOCK_EX | LOCK_NB) == 0) break;
        if (errno != EWOULDBLOCK && errno != EINTR) return {FileStep::takeLock, lastError()};
        if (waited >= waitMilliseconds) return {FileStep::lock, EWOULDBLOCK};
        usleep(5000);
    }
    lock.native_ = dir.release();
    return {};
}

std::optional<Text> fileModifiedTime(std::string_view path) {
    std::string host;
    struct stat st {};
    if (!hostPath(path, host) || ::stat(host.c_str(), &st) != 0) return std::nullopt;
    struct tm local {};
    if (!localtime_r(&st.st_mtime, &local)) return std::nullopt;
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return Text(text);
}

LocalTime localTimeNow() {
    const std::time_t now = std::time(nullptr);
    struct tm local {};
    LocalTime out;
    if (!localtime_r(&now, &local)) return out;
    out = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
           static_cast<int>(local.tm_gmtoff / 60)};
    return out;
}

namespace os {

WholeText readWholeShared(std::string_view path, const std::function<void(std::string_view)>& seen) {
    return readWholeText(path, true, seen);
}

struct Kept {
    mode_t mode = 0;
};
void KeptDeleter::operator()(Kept* kept) const { delete kept; }

uint32_t OpenFile::close() {
    const intptr_t fd = native_;
    native_ = kNone;
    return fd == kNone || ::close(static_cast<int>(fd)) == 0 ? 0 : lastError();
}

uint32_t probeTarget(std::string_view path, TargetProbe& probe) {
    std::string host;
    if (const uint32_t e = toHost(path, host)) return e;
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0) {
        if (errno != ENOENT) return lastError();
        probe.present = false;
        return 0;
    }
    if (S_ISDIR(st.st_mode)) return EISDIR;
    // Root may write a file without write bits; the rule is the mode.
    if (!S_ISREG(st.st_mode) || !isWritableMode(st)) return EACCES;
    // Nobody else may have the file open at all, and the lock keeps readers
    // of this tool out until the new content is in place.
    Fd fd(::open(host.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.ok()) return lastError();
    if (flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || someoneHasItOpen(fd.get())) return EBUSY;
    probe.present = true;
    probe.kept.reset(new Kept{static_cast<mode_t>(st.st_mode & 07777)});
    probe.held = OpenFile(fd.release());
    return 0;
}

uint32_t createNew(std::string_view path, OpenFile& out) {
    std::string host;
    if (const uint32_t e = toHost(path, host)) return e;
    const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return lastError();
    out = OpenFile(fd);
    // Held while it is written, so no other writer takes it for stale.
    flock(fd, LOCK_EX | LOCK_NB);
    return 0;
}

uint32_t writeAll(const OpenFile& file, std::string_view data) {
    while (!data.empty()) {
        const ssize_t put = ::write(static_cast<int>(file.native()), data.data(), data.size());
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return lastError();
        if (put == 0) return ENOSPC;
        data.remove_prefix(static_cast<size_t>(put));
    }
    return 0;
}

uint32_t flushFile(const OpenFile& file) { return fsync(static_cast<int>(file.native())) == 0 ? 0 : lastError(); }

void carryOver(const OpenFile& file, std::string_view, const Kept* kept) {
    if (kept) fchmod(static_cast<int>(file.native()), kept->mode);
}

uint32_t removeStale(std::string_view path) {
    std::string host;
    if (const uint32_t e = toHost(path, host)) return e;
    Fd stale(::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!stale.ok()) return errno == ENOENT ? 0 : lastError();
    if (flock(stale.get(), LOCK_EX | LOCK_NB) != 0) return EBUSY;
    return ::unlink(host.c_str()) == 0 || errno == ENOENT ? 0 : lastError();
}

uint32_t removeFile(std::string_view path) {
    std::string host;
    if (const uint32_t e = toHost(path, host)) return e;
    return ::unlink(host.c_str()) == 0 || errno == ENOENT ? 0 : lastError();
}

uint32_t filesInFolder(std::string_view path, std::vector<Text>& out) {
    std::string host;
    if (const uint32_t e = toHost(path, host)) return e;
    DIR* folder = ::opendir(host.c_str());
    if (!folder) return lastError();
    while (const dirent* entry = ::readdir(folder)) {
        struct stat st {};
        std::string name;
        if (::fstatat(::dirfd(folder), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            utf8ToGbk(entry->d_name, name))
            out.push_back(std::move(name));
    }
    ::closedir(folder);
    return 0;
}

uint32_t makeFolder(std::string_view path) {
    std::string host;
    if (const uint32_t e = toHost(path, host)) return e;
    if (::mkdir(host.c_str(), 0777) == 0) return 0;
    const int err = errno;
    struct stat st {};
    return err == EEXIST && ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 0 : static_cast<uint32_t>(err);
}

uint32_t openForAppend(std::string_view path, OpenFile& out) {
    std::string host;
    if (const uint32_t e = toHost(path, host)) return e;
    const int fd = ::open(host.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return lastError();
    out = OpenFile(fd);
    return 0;
}

uint32_t linkFile(std::string_view existing, std::string_view newName) {
    std::string from, to;
    if (const uint32_t e = bothToHost(existing, from, newName, to)) return e;
    return ::link(from.c_str(), to.c_str()) == 0 ? 0 : lastError();
}

uint32_t openForReading(std::string_view path, OpenFile& out) {
    std::string host;
    if (const uint32_t e = toHost(path, host)) return e;
    const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return lastError();
    out = OpenFile(fd);
    return 0;
}

uint32_t readChunk(const OpenFile& file, char* into, size_t size, size_t& got) {
    for (;;) {
        const ssize_t n = ::read(static_cast<int>(file.native()), into, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return lastError();
        got = static_cast<size_t>(n);
        return 0;
    }
}

uint32_t renameOver(std::string_view from, std::string_view to) {
    std::string a, b;
    if (const uint32_t e = bothToHost(from, a, to, b)) return e;
    return ::rename(a.c_str(), b.c_str()) == 0 ? 0 : lastError();
}

uint32_t syncFolderOf(std::string_view path) {
    std::string host;
    if (const uint32_t e = toHost(path, host)) return e;
    return syncFolderOfHost(host) ? 0 : lastError();
}

uint32_t stampOf(std::string_view path, FileStamp& out) {
    std::string host;
    if (const uint32_t e = toHost(path, host)) return e;
    struct stat st {};
    // Through a symbolic link, as the read's own stamp is taken.
    if (::stat(host.c_str(), &st) != 0) return lastError();
    out = stampOfStat(st);
    return 0;
}

uint32_t backupPlaceFree(std::string_view path) {
    std::string host;
    if (const uint32_t e = toHost(path, host)) return e;
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0) return errno == ENOENT ? 0 : lastError();
    if (!S_ISREG(st.st_mode) || !isWritableMode(st)) return EACCES;
    Fd held(::open(host.c_str(), O_RDONLY | O_CLOEXEC));
    if (!held.ok()) return lastError();
    if (flock(held.get(), LOCK_EX | LOCK_NB) != 0 || someoneHasItOpen(held.get())) return EBUSY;
    return 0;
}

}  // namespace os

}  // namespace textfile
