// The texts the user sees, listed in message_list.h. Each text is written once as UTF-8 and converted to GBK
// once, when first used, by the strict converter; the command line shows
// them as UTF-8.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "textfile/text.h"

namespace core {

// Constant-initialized and trivially destroyed, so the hundreds of texts cost
// no start-up or exit code in each file that includes this header.
class Message {
public:
    constexpr explicit Message(std::string_view utf8) : utf8_(utf8) {}
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;
    // The GBK text every routine works with; empty when GBK cannot hold one
    // of its characters (a test fails on any such text).
    std::string_view gbk() const;
    operator std::string_view() const { return gbk(); }
    std::string_view utf8() const { return utf8_; }
    bool fitsGbk() const { return !gbk().empty() || utf8_.empty(); }
    size_t size() const { return gbk().size(); }
    friend bool operator==(const Message& m, std::string_view gbk) { return m.gbk() == gbk; }

private:
    friend struct MessageConversion;
    std::string_view utf8_;
    // Set once for every text together, on the first use of any.
    mutable std::string_view gbk_;
};

#define MESSAGE(name, text) inline constinit const Message name{text};
#include "core/texts/message_list.h"
#undef MESSAGE

// Every text in message_list.h.
std::span<const Message* const> allMessages();

}  // namespace core
