/*
 * Works on paths as plain text, without asking the file system. Both public functions first split
 * off the root name, a drive or a server on Windows and nothing elsewhere, and then look whether a
 * separator follows it. pathFromStart uses the two answers to choose how much of the start folder
 * to put in front. normalPath keeps the root apart and rebuilds the rest part by part.
 */
#include "cli/user_path.h"

#include <vector>

namespace cli {

namespace {

#ifdef _WIN32
constexpr bool kWindows = true;
constexpr char kSeparator = '\\';
#else
constexpr bool kWindows = false;
constexpr char kSeparator = '/';
#endif

// On POSIX a backslash is an ordinary character of a file name and must not split the path.
bool isSeparator(char c) { return c == '/' || (kWindows && c == '\\'); }

// "C:" or "\\server"; nothing on POSIX.
size_t rootNameSize(std::string_view p) {
    if (!kWindows) return 0;
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (p.size() >= 2 && letter(p[0]) && p[1] == ':') return 2;
    // Exactly two leading separators make a server name: "\\server\share" gives 8, the length of
    // "\\server", while a third separator in a row means no root name.
    if (p.size() >= 3 && isSeparator(p[0]) && isSeparator(p[1]) && !isSeparator(p[2])) {
        size_t end = 2;
        while (end < p.size() && !isSeparator(p[end])) ++end;
        return end;
    }
    return 0;
}

// Tells "C:\a", which starts at the drive's root, from "C:a", which is relative to a folder on
// that drive.
bool hasRootDirectory(std::string_view p) {
    const size_t name = rootNameSize(p);
    return name < p.size() && isSeparator(p[name]);
}

bool sameRootName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Only ASCII letters are folded, and the two separators count as equal, so "c:" matches
        // "C:" and "//srv" matches "\\SRV".
        const auto fold = [](char c) { return c == '/' ? '\\' : (c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c); };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

}  // namespace

std::string pathFromStart(std::string_view startedIn, std::string_view given) {
    const std::string_view givenRoot = given.substr(0, rootNameSize(given));
    const std::string_view startRoot = startedIn.substr(0, rootNameSize(startedIn));
    // On Windows a path is absolute only with both a root name and a root separator; on POSIX the
    // leading separator is enough.
    if (hasRootDirectory(given) && (!givenRoot.empty() || !kWindows)) return std::string(given);
    // "D:x" started from "C:\w" stays as given, since the start folder says nothing about the
    // current folder on D.
    if (!givenRoot.empty() && !sameRootName(givenRoot, startRoot)) return std::string(given);
    // Only Windows paths such as "\x" get here: from "C:\w" the result is "C:\x".
    if (hasRootDirectory(given)) return std::string(startRoot) + std::string(given.substr(givenRoot.size()));
    std::string out(startedIn);
    const std::string_view rest = given.substr(givenRoot.size());
    // A start that is a bare "C:" gets no separator, because "C:\x" would name the drive's root
    // instead of its current folder.
    if (!out.empty() && !isSeparator(out.back()) && out.size() > startRoot.size()) out += kSeparator;
    return out + std::string(rest);
}

std::string normalPath(std::string_view path) {
    const size_t nameSize = rootNameSize(path);
    std::string root(path.substr(0, nameSize));
    for (char& c : root)
        if (isSeparator(c)) c = kSeparator;
    const bool rooted = hasRootDirectory(path);
    if (rooted) root += kSeparator;
    std::vector<std::string_view> parts;
    bool endsAsFolder = false;  // ends in a separator, "." or "..": keeps a trailing separator
    size_t at = nameSize;
    while (at < path.size()) {
        while (at < path.size() && isSeparator(path[at])) ++at;
        if (at >= path.size()) break;
        size_t end = at;
        while (end < path.size() && !isSeparator(path[end])) ++end;
        const std::string_view part = path.substr(at, end - at);
        // Set anew for each part, so the value left after the loop is that of the last one.
        endsAsFolder = end < path.size() || part == "." || part == "..";
        if (part == "..") {
            // ".." removes the part before it. With nothing to remove it is dropped under a root,
            // so "/../a" gives "/a", and kept in a relative path, so "a/../../b" gives "../b".
            if (!parts.empty() && parts.back() != "..") parts.pop_back();
            else if (!rooted) parts.push_back(part);
        } else if (part != ".") {
            parts.push_back(part);
        }
        at = end;
    }
    if (!parts.empty() && parts.back() == "..") endsAsFolder = false;
    std::string out = root;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += kSeparator;
        out += parts[i];
    }
    // A relative path that cancels out, such as "a/..", becomes "." and not an empty string; a
    // bare root is returned as it is.
    if (parts.empty()) return out.empty() ? std::string(".") : out;
    if (endsAsFolder) out += kSeparator;
    return out;
}

}  // namespace cli
