#include "core/texts/messages.h"

#include <mutex>
#include <vector>

#include "textfile/utf8_text.h"

namespace core {

using namespace textfile;

namespace {
#define MESSAGE(name, text) &name,
const Message* const kAllMessages[] = {
#include "core/texts/message_list.h"
};
#undef MESSAGE
}  // namespace

struct MessageConversion {
    // Every text converted at once; the strings never move afterwards, so
    // each text's view into them stays valid for the program's life.
    static void convertAll() {
        static std::vector<std::string> converted(std::size(kAllMessages));
        for (size_t i = 0; i < std::size(kAllMessages); ++i) {
            if (!utf8ToGbk(kAllMessages[i]->utf8_, converted[i])) converted[i].clear();
            kAllMessages[i]->gbk_ = converted[i];
        }
    }
};

std::string_view Message::gbk() const {
    static std::once_flag converted;
    std::call_once(converted, MessageConversion::convertAll);
    return gbk_;
}

std::span<const Message* const> allMessages() { return kAllMessages; }

}  // namespace core
