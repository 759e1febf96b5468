// The models of a game folder's maps, for the letter-case check: the map the
// caller has read left out, and a map read again once its file changes.
#include <gtest/gtest.h>

#include "core/checks/game_models.h"
#include "core/search/model_suggestions.h"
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

TEST(ModelSuggestions, MostUsedFirstAndFilteredAsTyped) {
    TempFolder game;
    // A GBK character whose trail byte is "a": never taken for the letter.
    const char* tree = "\xB0\x61.mdl";
    writeMap(game, "sn01", sceneOf({"lamp.mdl", "rock.mdl", tree}));
    writeMap(game, "sn05", sceneOf({"lamp.mdl", "LAMP.mdl", tree, "lamp.mdl", "gate.mdl"}));
    writeMap(game, "sn09", "DummeyObjects 1\r\nbroken {");  // read, but holds no model
    const std::vector<core::ModelUse> used = core::modelsByUse(game.gbk());
    std::string order;
    for (const core::ModelUse& m : used) order += m.model + "=" + std::to_string(m.uses) + " ";
    EXPECT_EQ(order, "lamp.mdl=3 " + std::string(tree) + "=2 LAMP.mdl=1 gate.mdl=1 rock.mdl=1 ");

    const struct {
        const char* typed;
        size_t most;
        std::vector<Text> fitting;
    } cases[] = {
        {"", 2, {"lamp.mdl", tree}},
        {"amp", 9, {"lamp.mdl", "LAMP.mdl"}},      // anywhere, either case
        {"l*", 9, {"lamp.mdl", "LAMP.mdl"}},        // a pattern is the whole model
        {"?a*", 9, {"lamp.mdl", "LAMP.mdl", "gate.mdl"}},
        {"\xB0\x61", 9, {tree}},
        {"a.m", 9, {}},                             // its bytes, but not its characters
        {"nothing", 9, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(core::modelsFitting(used, c.typed, c.most), c.fitting) << c.typed;

    std::atomic<bool> stop{true};
    EXPECT_TRUE(core::modelsByUse(game.gbk(), &stop).empty());
}
