// The texts the user sees: each kept once as UTF-8 and held as GBK.
#include <gtest/gtest.h>

#include "core/texts/messages.h"
#include "textfile/utf8_text.h"

namespace {

// Every text converts to GBK by the strict converter, and back to the very
// text written: no character GBK lacks, nothing lost on the way.
TEST(Messages, EveryTextIsHeldInGbk) {
    ASSERT_GT(core::allMessages().size(), 100u);
    for (const core::Message* m : core::allMessages()) {
        SCOPED_TRACE(std::string(m->utf8()));
        EXPECT_FALSE(m->utf8().empty());
        EXPECT_TRUE(m->fitsGbk());
        std::string back;
        ASSERT_TRUE(textfile::gbkToUtf8(m->gbk(), back));
        EXPECT_EQ(back, m->utf8());
    }
    // One text, and a view of it is its GBK bytes ("wu pin yi tian jia!").
    EXPECT_EQ(std::string_view(core::kAddedMessage), "\xCE\xEF\xC6\xB7\xD2\xD1\xCC\xED\xBC\xD3\xA3\xA1");
}

// A text GBK cannot hold is caught, not shown as question marks.
TEST(Messages, ATextGbkLacksIsCaught) {
    static const core::Message thai{"\xE0\xB8\x81"};
    EXPECT_FALSE(thai.fitsGbk());
    EXPECT_TRUE(thai.gbk().empty());
}

}  // namespace
