// POSIX file routines: GBK paths become UTF-8 with "/" separators here. The
// Windows sharing rules map onto advisory locks (flock) and leases, the
// nearest equivalents POSIX has.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <new>

#include "textfile/files.h"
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
bool readAll(int fd, std::string& out) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (st.st_size > INT32_MAX) return false;  // lengths are 32-bit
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
    // again as the read on a large file.
    char chunk[1 << 16];
    while (out.size() < length) {
        const ssize_t got = ::read(fd, chunk, std::min(sizeof chunk, length - out.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        out.append(chunk, static_cast<size_t>(got));
    }
    return true;
}

bool syncFolderOf(const std::string& file) {
    const size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : file.substr(0, slash));
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dir.ok() && fsync(dir.get()) == 0;
}

bool writeFully(int fd, std::string_view data) {
    if (data.empty()) return true;
    ssize_t put;
    do {
        put = ::write(fd, data.data(), data.size());
    } while (put < 0 && errno == EINTR);
    // A full disk may take fewer bytes than asked.
    return put >= 0 && static_cast<size_t>(put) == data.size();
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

WholeFile readWholeFile(std::string_view path) {
    std::string host;
    if (path.empty()) return {{}, ReadOutcome::absent};
    if (!hostPath(path, host)) return {{}, ReadOutcome::refused};
    Fd fd(::open(host.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.ok()) return {{}, outcomeOfOpenError(errno)};
    // Others may read along, but nobody may be writing it.
    if (flock(fd.get(), LOCK_SH | LOCK_NB) != 0 || someoneWrites(fd.get()))
        return {{}, ReadOutcome::refused};
    std::string content;
    if (!readAll(fd.get(), content)) return {{}, ReadOutcome::refused};
    return {Bytes(content.begin(), content.end()), ReadOutcome::read};
}

FileText readFileText(std::string_view path) {
    std::string host;
    if (path.empty()) return {{}, ReadOutcome::absent, false};
    if (!hostPath(path, host)) return {{}, ReadOutcome::refused, false};
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0) return {{}, outcomeOfOpenError(errno), false};
    // Root may open a file without write bits for writing; the rule is the mode.
    if (!S_ISREG(st.st_mode) || !isWritableMode(st)) return {{}, ReadOutcome::refused, false};
    Fd fd(::open(host.c_str(), O_RDWR | O_CLOEXEC));
    if (!fd.ok()) return {{}, outcomeOfOpenError(errno), false};
    if (flock(fd.get(), LOCK_SH | LOCK_NB) != 0) return {{}, ReadOutcome::refused, false};
    std::string content;
    if (!readAll(fd.get(), content)) return {{}, ReadOutcome::refused, false};
    return textUpToTerminator(std::move(content));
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

// Removes a temporary left by a process that died mid-write. One that another
// writer still holds is left alone (its lock tells): false.
bool removeStaleTemporary(const std::string& temp) {
    Fd stale(::open(temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!stale.ok()) return true;
    if (flock(stale.get(), LOCK_EX | LOCK_NB) != 0) return false;
    ::unlink(temp.c_str());
    return true;
}

// The old file's bytes copied to a new file, for file systems without hard links.
bool copyFile(const std::string& from, const std::string& to) {
    Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.ok()) return false;
    struct stat st {};
    if (fstat(in.get(), &st) != 0) return false;
    Fd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777));
    if (!out.ok()) return false;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        if (!writeFully(out.get(), std::string_view(buffer, static_cast<size_t>(got)))) return false;
    }
    return fsync(out.get()) == 0 && out.reset();
}

// Puts the target's current file under a temporary backup name, without
// copying where the file system allows: a second name for the same file. The
// backup's own place must be free to take: not a folder, not read-only, not
// held open by another program.
bool prepareBackup(const std::string& target, const std::string& backup, const std::string& backupTemp) {
    struct stat st {};
    if (::stat(backup.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || !isWritableMode(st)) return false;
        Fd held(::open(backup.c_str(), O_RDONLY | O_CLOEXEC));
        if (!held.ok() || flock(held.get(), LOCK_EX | LOCK_NB) != 0 || someoneHasItOpen(held.get())) return false;
    } else if (errno != ENOENT) {
        return false;
    }
    // A writer killed between linking and renaming leaves a second name of
    // the very file we hold locked: its lock is ours, so it cannot be stale-checked.
    struct stat left {}, current {};
    if (::lstat(backupTemp.c_str(), &left) == 0 && ::stat(target.c_str(), &current) == 0 &&
        left.st_dev == current.st_dev && left.st_ino == current.st_ino)
        ::unlink(backupTemp.c_str());
    if (!removeStaleTemporary(backupTemp)) return false;
    if (::link(target.c_str(), backupTemp.c_str()) == 0) return true;
    if (copyFile(target, backupTemp)) return true;
    ::unlink(backupTemp.c_str());
    return false;
}

ReplaceResult replaceWholeFile(std::string_view path, std::string_view data, std::string_view backupPath) {
    const ReplaceResult failed{false, false};
    std::string host;
    if (path.empty() || !hostPath(path, host)) return failed;

    struct stat st {};
    const bool present = ::stat(host.c_str(), &st) == 0;
    if (!present && errno != ENOENT) return failed;
    mode_t mode = 0666 & ~[] { const mode_t m = umask(0); umask(m); return m; }();
    Fd target;
    if (present) {
        if (!S_ISREG(st.st_mode) || !isWritableMode(st)) return failed;
        mode = st.st_mode & 07777;
        // Exclusive: nobody else may have the file open at all. The lock is
        // held until the new content is in place, so two writers queue up.
        target = Fd(::open(host.c_str(), O_RDONLY | O_CLOEXEC));
        if (!target.ok() || flock(target.get(), LOCK_EX | LOCK_NB) != 0 || someoneHasItOpen(target.get()))
            return failed;
    }

    // Same folder, so the final rename stays on one file system.
    const std::string temp = host + ".adder-tmp";
    if (!removeStaleTemporary(temp)) return failed;
    Fd out(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!out.ok()) return failed;  // a missing folder fails here, creating nothing
    bool ok = flock(out.get(), LOCK_EX | LOCK_NB) == 0 && fchmod(out.get(), mode) == 0 &&
              writeFully(out.get(), data) && fsync(out.get()) == 0;
    ok = out.reset() && ok;
    if (!ok) {
        ::unlink(temp.c_str());
        return failed;
    }

    // The backup takes its place only once the new content has: until then an
    // older backup stays as it was.
    std::string backup, backupTemp;
    bool backedUp = false;
    if (present && !backupPath.empty() && hostPath(backupPath, backup)) {
        backupTemp = backup + ".adder-tmp";
        backedUp = prepareBackup(host, backup, backupTemp);
    }
    if (::rename(temp.c_str(), host.c_str()) != 0) {
        ::unlink(temp.c_str());
        if (backedUp) ::unlink(backupTemp.c_str());
        return failed;
    }
    if (backedUp && ::rename(backupTemp.c_str(), backup.c_str()) != 0) {
        ::unlink(backupTemp.c_str());
        backedUp = false;
    }
    // The renames are done; making them durable is best effort.
    syncFolderOf(host);
    return {true, backedUp};
}

}  // namespace

ReplaceResult writeWholeFileKeepingBackup(std::string_view path, std::string_view data, std::string_view backupPath) {
    return replaceWholeFile(path, data, backupPath);
}

}  // namespace textfile
