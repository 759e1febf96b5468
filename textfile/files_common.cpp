// The parts of the file routines that do not touch the file system.
#include "textfile/file_primitives.h"

namespace textfile {

// Scans forward because a byte's role depends on the one before it: in 0x81 0x5C 0x5C only the
// third byte separates, so the first two are the folder.
Text folderOfExecutablePath(std::string_view exePath) {
    size_t lastSeparator = std::string_view::npos;
    for (size_t i = 0; i < exePath.size();) {
        const auto c = static_cast<unsigned char>(exePath[i]);
        if (c == '\\') lastSeparator = i;
        // Code page 936 lead bytes take their second byte along, so a 0x5C
        // second byte is never a separator.
        i += (c >= 0x81 && c <= 0xFE && i + 1 < exePath.size()) ? 2 : 1;
    }
    // An empty result makes resolvedPath pass relative paths through unchanged.
    if (lastSeparator == std::string_view::npos) return {};
    return Text(exePath.substr(0, lastSeparator));
}

WriterLock& WriterLock::operator=(WriterLock&& other) noexcept {
    // Without this test, moving a lock onto itself would release it.
    if (this != &other) {
        release();
        native_ = other.native_;
        // Leaves one owner, so the source's destructor cannot release the moved lock.
        other.native_ = kNone;
    }
    return *this;
}

FileText textUpToTerminator(std::string content) {
    const size_t n = textBytesBeforeTerminator(reinterpret_cast<const unsigned char*>(content.data()), content.size());
    // Compared before the resize, which would make both lengths equal.
    const bool cut = n < content.size();
    content.resize(n);
    return {std::move(content), ReadOutcome::read, cut};
}

namespace os {

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
    if (this != &other) {
        // The error code from close() is dropped here; a caller that needs it must close first.
        close();
        native_ = other.native_;
        other.native_ = kNone;
    }
    return *this;
}

}  // namespace os

}  // namespace textfile

namespace textfile {
namespace {
Text& programFolderValue() {
    static Text folder;
    return folder;
}
}  // namespace

Text programFolder() { return programFolderValue(); }

void overrideProgramFolder(std::string_view folder) { programFolderValue() = Text(folder); }

Text resolvedPath(std::string_view path) {
    const bool rooted = !path.empty() && (path[0] == '\\' || path[0] == '/');
    // A letter and colon suffice, so "C:a.txt" also passes unchanged.
    const bool drive = path.size() >= 2 && path[1] == ':' &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    const Text& folder = programFolderValue();
    if (path.empty() || rooted || drive || folder.empty()) return Text(path);
    // With folder "C:\app", "a.txt" becomes "C:\app\a.txt".
    return concatTexts({folder, "\\", path});
}

}  // namespace textfile
