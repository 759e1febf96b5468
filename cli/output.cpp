#include "cli/output.h"

#include "core/messages.h"
#include "textfile/files.h"
#include "textfile/utf8_text.h"

namespace cli {

std::string utf8(std::string_view gbk) {
    std::string out;
    return textfile::gbkToUtf8(gbk, out) ? out : std::string(gbk);
}

std::string message(std::string_view gbk) {
    std::string m;
    for (const char c : utf8(gbk))
        if (c != '\r') m += c;  // a core message's only CRs begin its line breaks
    return m + "\n";
}

std::string shownPath(std::string_view gbkPath) {
    std::string path = utf8(textfile::resolvedPath(gbkPath));
#ifndef _WIN32
    for (char& c : path)  // UTF-8 never has 0x5C inside a character
        if (c == '\\') c = '/';
#endif
    return path;
}

std::filesystem::path fromUtf8(const std::string& s) {
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(s.data()), s.size()));
}

std::string refusalText(std::string_view gbkMessage, std::string_view gbkPath, const textfile::FileError& error) {
    std::string said = message(gbkMessage) + shownPath(gbkPath) + "\n";
    if (error.failed() && error.code != 0) said += utf8(textfile::systemErrorText(error.code)) + "\n";
    return said;
}

}  // namespace cli
