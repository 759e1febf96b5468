#include "core/search/name_pattern.h"

#include "textfile/text.h"

namespace core {

namespace {

// The bytes of the character starting at `at`: two for a GBK lead byte with
// its trail, else one.
size_t characterSize(std::string_view text, size_t at) {
    return textfile::isLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

NamePattern::NamePattern(std::string_view gbkPattern, bool matchCase) : pattern_(gbkPattern), matchCase_(matchCase) {}

bool NamePattern::matches(std::string_view text) const {
    const std::string_view pattern = pattern_;
    const auto sameCharacter = [&](size_t p, size_t t) {
        const size_t n = characterSize(pattern, p);
        if (n != characterSize(text, t)) return false;
        if (n == 1) return matchCase_ ? pattern[p] == text[t] : folded(pattern[p]) == folded(text[t]);
        return pattern.substr(p, n) == text.substr(t, n);
    };
    // Left to right; on a mismatch, the last "*" takes one more character.
    // Each step moves by whole characters, so a trail byte is never read as
    // a wildcard.
    size_t p = 0, t = 0;
    size_t starAt = std::string_view::npos, starText = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            starText = t;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            t += characterSize(text, t);
        } else if (p < pattern.size() && sameCharacter(p, t)) {
            p += characterSize(pattern, p);
            t += characterSize(text, t);
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1;
            starText += characterSize(text, starText);
            t = starText;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace core
