#include "cli/output.h"

#include "core/changes/refusal_text.h"
#include "core/texts/messages.h"
#include "textfile/files.h"
#include "textfile/utf8_text.h"

namespace cli {

namespace {

// GBK characters one by one; a byte that begins none shown as \xNN.
std::string utf8ShowingBadBytes(std::string_view gbk) {
    std::string out, one;
    for (size_t i = 0; i < gbk.size();) {
        const auto c = static_cast<unsigned char>(gbk[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else if (i + 1 < gbk.size() && textfile::gbkToUtf8(gbk.substr(i, 2), one)) {
            out += one;
            i += 2;
        } else {
            static const char kHex[] = "0123456789ABCDEF";
            out += {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
            ++i;
        }
    }
    return out;
}

}  // namespace

std::string utf8(std::string_view gbk) {
    std::string out;
    return textfile::gbkToUtf8(gbk, out) ? out : utf8ShowingBadBytes(gbk);
}

bool isGbk(std::string_view bytes) {
    std::string out;
    return textfile::gbkToUtf8(bytes, out);
}

std::string message(std::string_view gbk) {
    std::string m;
    for (const char c : utf8(gbk))
        if (c != '\r') m += c;  // a core message's only CRs begin its line breaks
    return m + "\n";
}

namespace {

// A path the core built, in GBK, as the user's system writes it: "/"
// separators on POSIX (a 0x5C second byte of a character stays).
Text shownGbkPath(std::string_view gbkPath) {
    const Text path = textfile::resolvedPath(gbkPath);
#ifdef _WIN32
    return path;
#else
    return textfile::replaceText(path, "\\", "/", textfile::kFromFirstByte, textfile::kNoLimit, true);
#endif
}

}  // namespace

std::string shownPath(std::string_view gbkPath) { return utf8(shownGbkPath(gbkPath)); }

std::string refusalText(std::string_view gbkMessage, std::string_view gbkPath, const textfile::FileError& error) {
    return message(core::refusalText(gbkMessage, shownGbkPath(gbkPath), error));
}

}  // namespace cli
