// adder-cli find: objects by name, model, place or the checks' findings,
// over every map of the game or those given.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/scene_output.h"
#include "core/checks/game_models.h"
#include "core/checks/scene_checks.h"
#include "core/editor/column_text.h"
#include "core/scene/object_text.h"
#include "core/scene/coordinate.h"
#include "core/scene/map_catalogue.h"
#include "core/search/object_find.h"
#include "core/texts/messages.h"
#include "textfile/digest.h"
#include "textfile/files.h"
#include "textfile/utf8_text.h"

namespace cli {

namespace {

// Whether the option was given is asked apart from its text: an option given with empty text still
// makes a pattern, while one not given puts no condition on the search.
std::optional<core::NamePattern> patternGiven(const std::string& utf8Pattern, bool given, bool matchCase) {
    if (!given) return std::nullopt;
    Text gbk;
    if (!textfile::utf8ToGbk(utf8Pattern, gbk)) throw WrongUsage(utf8(core::kPatternNotGbkMessage) + utf8Pattern);
    return core::NamePattern(gbk, matchCase);
}

core::FindBox boxGiven(const std::string& given) {
    const std::optional<core::FindBox> box = core::boxFromText(given);
    if (!box) throw WrongUsage(utf8(core::kBadBoxMessage) + given);
    return *box;
}

}  // namespace

// The map indices to search, each once and in ascending order, whatever the order of the options:
// indices 2, 0, 2 become 0, 2. When no map is given the list is filled with every index below
// kMapCount, so the result is not empty. One unknown map refuses the whole command.
std::vector<int32_t> mapsGiven(const Arguments& a) {
    std::vector<int32_t> maps;
    for (const std::string& given : a.maps) {
        const std::optional<int32_t> map = mapIndex(given);
        if (!map) throw WrongUsage(utf8(core::kNoSuchMapMessage) + given);
        if (std::find(maps.begin(), maps.end(), *map) == maps.end()) maps.push_back(*map);
    }
    if (maps.empty())
        for (int32_t m = 0; m < core::kMapCount; ++m) maps.push_back(m);
    std::sort(maps.begin(), maps.end());
    return maps;
}

// The query may keep a pointer to the caller's spellings, so the caller must keep that object
// alive, and in place, for as long as it uses the query. The spellings are filled only for the
// modelCase kind; for other queries they are left as they came.
core::FindQuery findQueryGiven(const Arguments& a, const Text& folder, core::ModelSpellings& spellings) {
    core::FindQuery query;
    query.name = patternGiven(a.name, a.wasGiven("--name"), a.matchCase);
    query.model = patternGiven(a.model, a.wasGiven("--model"), a.matchCase);
    if (!a.box.empty()) query.box = boxGiven(a.box);
    if (!a.kind.empty()) {
        query.kind = core::findingKindNamed(a.kind);
        if (!query.kind) throw WrongUsage(utf8(core::kBadFindKind) + a.kind);
    }
    // The letter case is judged against every map of the game, as check judges it.
    if (query.kind == core::FindingKind::modelCase) {
        core::GameModels models;
        spellings = models.spellings(folder);
        query.spellings = &spellings;
    }
    return query;
}

int runFind(const Arguments& a, Console& console) {
    if (a.csv && a.json) throw WrongUsage(utf8(core::kJsonWithCsvMessage));
    if (!a.encoding.empty() && !a.csv) throw WrongUsage(utf8(core::kEncodingOnlyWithTable));
    const bool gbk = encodingGiven(a) == TableEncoding::gbk;
    const std::vector<int32_t> maps = mapsGiven(a);
    const Text folder = gameFolder(a);
    // Declared before the query, which may point at it, and kept for the whole search.
    core::ModelSpellings spellings;
    const core::FindQuery query = findQueryGiven(a, folder, spellings);

    const textfile::TextList names = textfile::splitText(core::MapCatalogue, "\r\n");
    // The titles go in first, so a search that finds nothing still prints them. A CSV starts with
    // a UTF-8 byte order mark unless it is asked for in GBK, and its lines end in CR LF. JSON
    // starts empty because its text is made after the loop.
    std::string out = a.csv ? (gbk ? "" : "\xEF\xBB\xBF") + std::string(core::kFoundTableTitles) + "\r\n"
                            : a.json ? std::string()
                                     : utf8(core::kMapColumn) + "\t" + utf8(core::objectColumnTitles(core::ObjectColumn::name)) + "\n";
    nlohmann::json found = nlohmann::json::array();
    std::string problems;
    size_t count = 0;
    for (const int32_t map : maps) {
        const Text mapId = core::mapIdForIndex(map);
        const Text path = core::sceneFilePath(folder, mapId);
        // Read as list reads it, without a copy: 22 maps of 64 MiB are read in one search.
        const textfile::WholeFile file = textfile::readWholeFile(path);
        // The outcome is asked before the size, so only a file that was neither absent nor refused
        // can be called empty. An empty state means the text can be searched.
        const std::string_view state = file.outcome == textfile::ReadOutcome::absent    ? core::kFileMissingState
                                       : file.outcome == textfile::ReadOutcome::refused ? core::kFileUnreadableState
                                       : file.bytes.empty()                             ? core::kFileEmptyState
                                                                                        : std::string_view();
        if (!state.empty()) {
            problems += shownPath(path) + "\n" + utf8(state) + "\n";
            // One map that cannot be read does not stop the search. It gets no entry in the JSON,
            // but it still counts among the maps named in the closing message.
            continue;
        }
        // A view into the file's bytes, not a copy. The objects found are in turn pointers handed
        // out from the read, so file and read must both outlive the output written below.
        const std::string_view text(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
        const core::SceneObjects read = core::readSceneObjects(text);
        const std::vector<const core::SceneObject*> objects = core::findObjects(text, read, query);
        count += objects.size();
        // Taken over the whole text, so it is worked out only for the two outputs that show it.
        const std::string digest = a.json || a.csv ? textfile::digestHex(textfile::digestOf(text)) : std::string();
        if (a.json) {
            nlohmann::json list = nlohmann::json::array();
            for (const core::SceneObject* o : objects) list.push_back(objectJson(text, *o));
            // A map that was read is listed even when nothing in it matched, with an empty list of
            // objects.
            found.push_back({{"map", map + 1},
                             {"id", mapId},
                             {"name", utf8(textfile::member(names, map + 1))},
                             {"path", shownPath(path)},
                             {"digest", digest},
                             {"objects", list}});
            continue;
        }
        for (const core::SceneObject* o : objects) {
            // Each CSV row repeats the map and the digest, so a row taken out alone still tells
            // which version of the file it was read from.
            if (a.csv) out += mapId + "," + objectFields(text, *o, ',', true, gbk) + "," + digest + "\r\n";
            else out += mapId + "\t" + objectFields(text, *o, '\t', false, false) + "\n";
        }
    }
    if (a.json) {
        const nlohmann::json result = {{"maps", found}, {"found", count}};
        out = result.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    }
    console.out(out);
    // Maps that could not be read are told here, on standard error, and not in the results. The
    // command ends with kDone all the same, also when nothing was found.
    console.err(problems + utf8(core::kFoundOpening) + std::to_string(count) + utf8(core::kFoundMiddle) +
                std::to_string(maps.size()) + utf8(core::kFoundClosing) + "\n");
    return kDone;
}

}  // namespace cli
