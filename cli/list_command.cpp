// adder-cli list and check: what a map holds, read back by the core's object
// reader, and what in its file does not read as it should.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "core/map_catalogue.h"
#include "core/messages.h"
#include "core/object_edit.h"
#include "core/scene_objects.h"
#include "textfile/digest.h"
#include "textfile/files.h"

namespace cli {

namespace {

// A scene file's whole bytes (terminator bytes and all: the reader reports
// them), or why it cannot be read.
struct SceneBytes {
    std::string bytes;
    std::string_view state;  // empty when read; else why not (GBK)
};

SceneBytes sceneBytes(const Text& path) {
    textfile::WholeFile f = textfile::readWholeFile(path);
    if (f.outcome == textfile::ReadOutcome::absent) return {{}, core::kFileMissingState};
    if (f.outcome == textfile::ReadOutcome::refused) return {{}, core::kFileUnreadableState};
    if (f.bytes.empty()) return {{}, core::kFileEmptyState};
    return {std::string(f.bytes.begin(), f.bytes.end()), {}};
}

nlohmann::json orNull(bool has, std::string_view gbk) { return has ? nlohmann::json(utf8(gbk)) : nlohmann::json(); }

nlohmann::json problemsJson(const core::SceneObjects& read) {
    nlohmann::json all = nlohmann::json::array();
    for (const core::SceneProblem& p : read.problems)
        all.push_back({{"line", p.line}, {"message", utf8(core::sceneProblemText(p, read))}});
    return all;
}

// A field of the table add --from reads, quoted where it must be.
std::string csvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (const char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// A table add --from reads back. In UTF-8, an object whose name or model is
// not GBK (a damaged file) cannot be written as it is: refused, naming its line.
std::string csvTable(std::string_view text, const core::SceneObjects& read, bool gbk) {
    std::string out = gbk ? "" : "\xEF\xBB\xBF";
    out += "name,x,y,z,model,yaw,line\r\n";
    const std::string_view sceneText = text;
    const auto textOf = [gbk](std::string_view field) { return gbk ? std::string(field) : utf8(field); };
    for (const core::SceneObject& o : read.objects) {
        if (!gbk && !(isGbk(o.name) && isGbk(o.model)))
            throw Refused(message(core::sceneLineText(o.line, core::kNotGbkForCsvMessage)));
        out += csvField(textOf(o.name)) + "," + std::string(o.x) + "," + std::string(o.y) + "," + std::string(o.z) + "," +
               csvField(textOf(o.model)) + "," + core::yawText(core::shownYaw(sceneText, o)) + "," + std::to_string(o.line) + "\r\n";
    }
    return out;
}

}  // namespace

int runList(const Arguments& a, Console& console) {
    const int32_t map = requiredMap(a);
    if (!a.encoding.empty() && !a.csv) throw WrongUsage(utf8(core::kEncodingOnlyWithTable));
    const bool gbk = encodingGiven(a) == TableEncoding::gbk;
    if (a.csv && a.json) throw WrongUsage(utf8(core::kJsonWithCsvMessage));
    const Text mapId = core::mapIdForIndex(map);
    const Text path = core::sceneFilePath(gameFolder(a), mapId);
    const SceneBytes scene = sceneBytes(path);
    if (!scene.state.empty()) throw Refused(shownPath(path) + "\n" + utf8(scene.state));
    const core::SceneObjects read = core::readSceneObjects(scene.bytes);

    if (a.csv) {
        console.out(csvTable(scene.bytes, read, gbk));
        return kDone;
    }
    if (a.json) {
        const textfile::TextList names = textfile::splitText(core::MapCatalogue, "\r\n");
        nlohmann::json objects = nlohmann::json::array();
        for (const core::SceneObject& o : read.objects) {
            const std::optional<double> yaw = core::shownYaw(scene.bytes, o);
            objects.push_back({{"line", o.line}, {"name", utf8(o.name)}, {"x", orNull(o.hasPosition, o.x)},
                               {"y", orNull(o.hasPosition, o.y)}, {"z", orNull(o.hasPosition, o.z)},
                               {"model", orNull(o.hasModel, o.model)},
                               {"yaw", yaw ? nlohmann::json(*yaw) : nlohmann::json()}});
        }
        const nlohmann::json result = {{"digest", textfile::digestHex(textfile::digestOf(scene.bytes))},
                                       {"map", map + 1},
                                       {"id", mapId},
                                       {"name", utf8(textfile::member(names, map + 1))},
                                       {"path", shownPath(path)},
                                       {"count", read.count ? nlohmann::json(*read.count) : nlohmann::json()},
                                       {"objects", objects},
                                       {"problems", problemsJson(read)}};
        console.out(result.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
        return kDone;
    }
    std::string table = utf8(core::objectColumnTitles()) + "\n";
    size_t number = 0;
    for (const core::SceneObject& o : read.objects)
        table += std::to_string(++number) + "\t" + utf8(o.name) + "\t" + std::string(o.x) + "\t" + std::string(o.y) +
                 "\t" + std::string(o.z) + "\t" + utf8(o.model) + "\t" + core::yawText(core::shownYaw(scene.bytes, o)) +
                 "\t" + std::to_string(o.line) + "\n";
    console.out(table);
    std::string problems;
    for (const core::SceneProblem& p : read.problems) problems += message(core::sceneProblemLine(p, read));
    if (!problems.empty()) console.err(problems);
    return kDone;
}

int runCheck(const Arguments& a, Console& console) {
    const Text folder = gameFolder(a);
    const textfile::TextList names = textfile::splitText(core::MapCatalogue, "\r\n");
    std::vector<int32_t> maps;
    if (a.map.empty())
        for (int32_t i = 0; i < core::kMapCount; ++i) maps.push_back(i);
    else
        maps.push_back(requiredMap(a));

    nlohmann::json all = nlohmann::json::array();
    std::string said;
    bool any = false;
    for (const int32_t map : maps) {
        const Text mapId = core::mapIdForIndex(map);
        const Text path = core::sceneFilePath(folder, mapId);
        const std::string title = std::to_string(map + 1) + "\t" + utf8(textfile::member(names, map + 1)) + "\t" + mapId + "\t";
        const SceneBytes scene = sceneBytes(path);
        nlohmann::json problems = nlohmann::json::array();
        if (!scene.state.empty()) {
            problems.push_back({{"line", nullptr}, {"message", utf8(scene.state)}});
            said += title + shownPath(path) + "\t" + utf8(scene.state) + "\n";
        } else {
            const core::SceneObjects read = core::readSceneObjects(scene.bytes);
            problems = problemsJson(read);
            for (const core::SceneProblem& p : read.problems)
                said += title + utf8(core::sceneProblemLine(p, read)) + "\n";
        }
        any = any || !problems.empty();
        all.push_back({{"map", map + 1},
                       {"id", mapId},
                       {"name", utf8(textfile::member(names, map + 1))},
                       {"path", shownPath(path)},
                       {"problems", problems}});
    }
    if (a.json)
        console.out(all.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
    else
        console.out(any ? said : message(core::kNoProblemsMessage));
    return any ? kRefused : kDone;
}

}  // namespace cli
