/*
 * Creates throwaway folders and files on the real disk for tests, and holds a file open as a
 * second program would. A ProgramFolderScope moves the current directory into a TempFolder and
 * back out in its destructor, so declare it after the folder it uses and let it end first.
 * HeldFile relies on share modes on Windows and on flock elsewhere; a failed open is not thrown
 * but kept in the handle, so check ok() before relying on the hold.
 */
#include "support/temp_folder.h"

#include "textfile/files.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace testsupport {

TempFolder::TempFolder() {
    static std::atomic<int> serial{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
#ifdef _WIN32
    const auto pid = static_cast<long long>(GetCurrentProcessId());
#else
    const auto pid = static_cast<long long>(getpid());
#endif
    // The process id separates test programs running side by side; the serial separates folders
    // made within one clock tick.
    path_ = fs::temp_directory_path() /
            ("adder-test-" + std::to_string(pid) + "-" + std::to_string(stamp) + "-" + std::to_string(serial++));
    fs::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // Read-only files would stop the removal on Windows. Never throws.
    for (fs::recursive_directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

textfile::Text TempFolder::gbkPath(const fs::path& p) {
    std::string s = p.string();  // test folders are plain ASCII
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

ProgramFolderScope::ProgramFolderScope(const TempFolder& folder)
    : savedFolder_(textfile::programFolder()), savedCwd_(fs::current_path()) {
    textfile::overrideProgramFolder(folder.gbk());
    fs::current_path(folder.path());
}

ProgramFolderScope::~ProgramFolderScope() {
    // With an error code a vanished directory cannot throw here, so the program folder is still
    // put back.
    std::error_code ec;
    fs::current_path(savedCwd_, ec);
    textfile::overrideProgramFolder(savedFolder_);
}

void writeRaw(const fs::path& p, const std::string& bytes) {
    // Binary mode keeps "\r\n" as given. An existing file is truncated in place, not replaced, so
    // its other hard links show the new bytes too.
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool noTemporaryLeft(const fs::path& folder) {
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().find(".adder-") != std::string::npos) return false;
    return true;
}

std::string readRaw(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    // A file that cannot be opened reads as "", the same as an empty one.
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void setReadOnly(const fs::path& p, bool readOnly) {
    const auto write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    // Not an exact round trip: mode 644 made read-only is 444, and made writable again is 666.
    fs::permissions(p, write, readOnly ? fs::perm_options::remove : fs::perm_options::add);
}

#ifdef _WIN32
struct HeldFile::Impl {
    HANDLE h = INVALID_HANDLE_VALUE;
};

HeldFile::HeldFile(const fs::path& p, Hold how) : impl_(std::make_unique<Impl>()) {
    // Sharing nothing makes later opens by others fail while the handle lives.
    DWORD access = GENERIC_READ, share = 0;
    if (how == Hold::readSharing) share = FILE_SHARE_READ;
    if (how == Hold::writing) {
        access = GENERIC_WRITE;
        share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    }
    impl_->h = CreateFileW(p.wstring().c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

HeldFile::~HeldFile() {
    if (impl_->h != INVALID_HANDLE_VALUE) CloseHandle(impl_->h);
}

bool HeldFile::ok() const { return impl_->h != INVALID_HANDLE_VALUE; }
#else
struct HeldFile::Impl {
    int fd = -1;
};

HeldFile::HeldFile(const fs::path& p, Hold how) : impl_(std::make_unique<Impl>()) {
    impl_->fd = ::open(p.c_str(), how == Hold::writing ? O_WRONLY : O_RDONLY);
    if (impl_->fd < 0) return;
    // flock waits for the lock and binds only programs that also use it. On failure the descriptor
    // becomes -1, so ok() is false and the destructor does not close it twice.
    if (how == Hold::exclusive && flock(impl_->fd, LOCK_EX) != 0) impl_->fd = (::close(impl_->fd), -1);
    if (how == Hold::readSharing && flock(impl_->fd, LOCK_SH) != 0) impl_->fd = (::close(impl_->fd), -1);
}

HeldFile::~HeldFile() {
    if (impl_->fd >= 0) ::close(impl_->fd);
}

bool HeldFile::ok() const { return impl_->fd >= 0; }
#endif

}  // namespace testsupport
