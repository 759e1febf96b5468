// A pattern of names or models as the user types it: "*" stands for any run
// of characters, "?" for one character (a GBK character, its lead and trail
// byte, is one); ASCII letters match either case unless the case must match.
// Both the pattern and the text are GBK: a trail byte that looks like "*",
// "?" or a letter belongs to its character and is never taken for one.
#pragma once

#include <string>
#include <string_view>

namespace core {

class NamePattern {
public:
    NamePattern(std::string_view gbkPattern, bool matchCase);
    bool matches(std::string_view gbkText) const;

private:
    std::string pattern_;
    bool matchCase_;
};

}  // namespace core
