#include "core/scene/map_catalogue.h"

#include <gtest/gtest.h>

using namespace core;
using namespace textfile;

namespace {

TEST(MapCatalogue, HoldsTwentyTwoNamesInOrder) {
    EXPECT_EQ(MapCatalogue.size(), 178u);
    const TextList names = splitText(MapCatalogue, "\r\n");
    ASSERT_EQ(memberCount(names), kMapCount);
    EXPECT_EQ(member(names, 1), "\xD6\xD3\xC8\xE9\xB6\xB4");
    EXPECT_EQ(member(names, 10), "\xC1\xB6\xCC\xFA\xD3\xFC");
    EXPECT_EQ(member(names, 22), "\xCD\xFE\xD5\xF0\xB0\xCB\xB7\xBD");
    for (int i = 1; i <= 21; ++i) EXPECT_EQ(member(names, i).size(), 6u) << i;
}

TEST(MapIdForIndex, Table) {
    const struct {
        int32_t index;
        const char* want;
    } cases[] = {
        {0, "sn01"}, {8, "sn09"}, {9, "sn10"}, {21, "sn22"},
        {-1, "sn00"}, {99, "sn0100"}, {-2, "sn-1"}, {-11, "sn0-10"},
    };
    for (const auto& c : cases) EXPECT_EQ(mapIdForIndex(c.index), c.want) << c.index;
}

// A folder edited by hand may lack its final separator; one is put in then.
TEST(SceneFilePath, JoinsWithASeparatorWhereTheFolderHasNone) {
    const struct {
        const char* folder;
        const char* path;
    } cases[] = {
        {"C:\\Games\\X\\", "C:\\Games\\X\\sn01\\sn01.des"},
        {"/home/x/", "/home/x/sn01\\sn01.des"},
        {"C:\\Game", "C:\\Game\\sn01\\sn01.des"},
        // "lan feng" and a character whose second byte is 0x5C: that byte is no separator.
        {"C:\\\xE1\xB0\xB7\xE6\xB7\x5C", "C:\\\xE1\xB0\xB7\xE6\xB7\x5C\\sn01\\sn01.des"},
        {"", "sn01\\sn01.des"},
    };
    for (const auto& c : cases) EXPECT_EQ(sceneFilePath(c.folder, mapIdForIndex(0)), c.path) << c.folder;
}

}  // namespace
