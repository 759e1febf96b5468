// Where the command line's text goes: results to standard output, messages to
// standard error, both given as UTF-8.
#pragma once

#include <string_view>

namespace cli {

class Console {
public:
    virtual ~Console() = default;
    virtual void out(std::string_view utf8) = 0;
    virtual void err(std::string_view utf8) = 0;
    // Whether anything given could not be written (a full disk, a closed pipe).
    virtual bool failed() const { return false; }
};

// The process's own streams: UTF-16 through the console API when a Windows
// console shows them (Chinese shows on any code page), UTF-8 bytes otherwise.
class ProcessConsole : public Console {
public:
    void out(std::string_view utf8) override;
    void err(std::string_view utf8) override;
    bool failed() const override { return failed_; }

private:
    bool failed_ = false;
};

}  // namespace cli
