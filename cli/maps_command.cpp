// adder-cli maps: every map, its scene file and its count, or why it cannot be used.
#include <nlohmann/json.hpp>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "core/scene/map_catalogue.h"
#include "core/scene/scene_text.h"
#include "core/texts/messages.h"
#include "textfile/files.h"

namespace cli {

namespace {

struct MapState {
    std::optional<int32_t> count;
    const char* problem;     // for JSON
    std::string_view shown;  // for people (GBK)
};

MapState mapState(const Text& path) {
    const textfile::FileText f = textfile::readFileText(path);
    if (f.outcome == textfile::ReadOutcome::absent) return {{}, "missing", core::kFileMissingState};
    if (f.outcome == textfile::ReadOutcome::refused) return {{}, "unreadable", core::kFileUnreadableState};
    if (f.cut) return {{}, "terminator", core::kFileCutState};
    if (f.text.empty()) return {{}, "empty", core::kFileEmptyState};
    const std::optional<int32_t> count = core::readObjectCount(f.text);
    if (!count) return {{}, "no-count-line", core::kNoCountLineState};
    return {count, nullptr, {}};
}

}  // namespace

int runMaps(const Arguments& a, Console& console) {
    const Text folder = gameFolder(a);
    const textfile::TextList names = textfile::splitText(core::MapCatalogue, "\r\n");
    nlohmann::json all = nlohmann::json::array();
    std::string lines;
    int usable = 0;
    for (int32_t i = 0; i < core::kMapCount; ++i) {
        const Text id = core::mapIdForIndex(i);
        const std::string path = shownPath(core::sceneFilePath(folder, id));
        const std::string name = utf8(textfile::member(names, i + 1));
        const MapState s = mapState(core::sceneFilePath(folder, id));
        nlohmann::json m = {{"number", i + 1}, {"name", name}, {"id", id}, {"path", path}};
        if (s.count) {
            m["count"] = *s.count;
            ++usable;
        } else {
            m["problem"] = s.problem;
        }
        all.push_back(m);
        lines += std::to_string(i + 1) + "\t" + name + "\t" + id + "\t" + path + "\t" +
                 (s.count ? std::to_string(*s.count) : utf8(s.shown)) + "\n";
    }
    // Paths from a settings file may hold bytes that are not text: shown, not refused.
    console.out(a.json ? all.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n" : lines);
    if (usable == 0) {
        // No folder given or remembered: the maps were looked for beside the program.
        console.err(utf8(core::kNoUsableSceneMessage) + shownPath(folder.empty() ? textfile::programFolder() : folder) +
                    "\n" + utf8(core::kGiveGameFolderHint) + "\n");
        return kRefused;
    }
    return kDone;
}

}  // namespace cli
