// The models of a game folder's maps, for the letter-case check: the map the
// caller has read left out, and a map read again once its file changes.
#include <gtest/gtest.h>

#include "core/checks/game_models.h"
#include "core/scene/entry_template.h"
#include "support/temp_folder.h"

using namespace testsupport;
using textfile::Text;

namespace {

Text sceneOf(std::initializer_list<const char*> models) {
    Text s = "SceneName t\r\nDummeyObjects " + std::to_string(models.size());
    int x = 0;
    for (const char* m : models) s += "\r\n" + core::composeObjectEntry("o", std::to_string(x += 10), "0", "0", m);
    return s;
}

void writeMap(const TempFolder& game, const char* id, const Text& text) {
    fs::create_directories(game.path() / id);
    writeRaw(game.path() / id / (std::string(id) + ".des"), text);
}

}  // namespace

TEST(GameModels, TheMapLeftOutIsNotCountedAndAChangedMapIsReadAgain) {
    TempFolder game;
    writeMap(game, "sn01", sceneOf({"Lamp.mdl", "Lamp.mdl", "Lamp.mdl"}));
    writeMap(game, "sn02", sceneOf({"lamp.mdl", "lamp.mdl"}));
    core::GameModels models;
    EXPECT_EQ(models.spellings(game.gbk()).moreCommon("lamp.mdl"), std::optional<std::string_view>("Lamp.mdl"));
    EXPECT_EQ(models.spellings(game.gbk(), 0).moreCommon("Lamp.mdl"), std::optional<std::string_view>("lamp.mdl"));
    EXPECT_EQ(models.spellings(game.gbk(), 1).moreCommon("Lamp.mdl"), std::nullopt);

    // Longer, so the file's stamp differs within one tick of the clock.
    writeMap(game, "sn02", sceneOf({"lamp.mdl", "lamp.mdl", "lamp.mdl", "lamp.mdl"}));
    EXPECT_EQ(models.spellings(game.gbk()).moreCommon("Lamp.mdl"), std::optional<std::string_view>("lamp.mdl"));
}
