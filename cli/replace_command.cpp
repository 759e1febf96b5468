// adder-cli replace: the model of every object found becomes another, on
// every map at once, as one change across maps.
#include <nlohmann/json.hpp>

#include "cli/command_line.h"
#include "cli/across_maps.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "core/changes/change_across_maps.h"
#include "core/changes/refusal_text.h"
#include "core/scene/map_catalogue.h"
#include "core/texts/messages.h"
#include "textfile/files.h"
#include "textfile/utf8_text.h"

namespace cli {

// Checks the two required options, turns the new model into GBK, leaves out maps with no scene
// file, and hands the rest to core::replaceModels as one change. That call fills lines with the
// line numbers found on each map, and the table, the JSON and the closing sentence are all built
// from them. The table or the JSON goes to standard output, while missing files and the summary go
// to standard error, so the output can be piped.
int runReplace(const Arguments& a, Console& console) {
    if (!a.wasGiven("--model")) throw WrongUsage(utf8(core::kMissingOption) + "--model");
    if (!a.wasGiven("--to")) throw WrongUsage(utf8(core::kMissingOption) + "--to");
    Text newModel;
    if (!textfile::utf8ToGbk(a.to, newModel)) throw WrongUsage(utf8(core::kPatternNotGbkMessage) + a.to);
    Text oldModel;
    // The old model in GBK serves only the text of the history note; which objects are changed is
    // decided by query alone.
    textfile::utf8ToGbk(a.model, oldModel);
    const std::vector<int32_t> asked = mapsGiven(a);
    const Text folder = gameFolder(a);
    core::ModelSpellings spellings;
    const core::FindQuery query = findQueryGiven(a, folder, spellings);

    // The maps that have a scene file; those without one are said and left out.
    std::vector<int32_t> maps;
    // maps, paths and ids grow together, so one index k means the same map in all three, and also
    // in lines and done.maps.
    std::vector<Text> paths, ids;
    std::string missing;
    for (const int32_t map : asked) {
        const Text path = core::sceneFilePath(folder, core::mapIdForIndex(map));
        if (!textfile::stampOfFile(path)) {
            missing += shownPath(path) + "\n" + utf8(core::kFileMissingState) + "\n";
            continue;
        }
        maps.push_back(map);
        paths.push_back(path);
        ids.push_back(core::mapIdForIndex(map));
    }
    console.err(missing);
    std::vector<std::vector<uint32_t>> lines;
    // A dry run goes through the same search and edits and stops before writing, so lines is
    // filled either way.
    const core::AcrossMapsOutcome done =
        core::replaceModels(paths, query, oldModel, newModel, {.write = !a.dryRun}, &lines);

    // This has to come before the counting: lines is filled while the edits are worked out, so it
    // can hold matches even when the change was refused.
    refuseUnlessDone(done, paths, ids);

    size_t total = 0, changedMaps = 0;
    nlohmann::json perMap = nlohmann::json::array();
    std::string table;
    for (size_t k = 0; k < paths.size(); ++k) {
        // A map without a match appears in neither the table nor the JSON, and is not counted as
        // changed.
        if (lines[k].empty()) continue;
        total += lines[k].size();
        ++changedMaps;
        table += std::string(ids[k]) + "\t" + std::to_string(lines[k].size()) + "\n";
        const std::optional<int32_t> count = done.maps[k].count;
        // Map indexes start at 0 inside the program and at 1 for the user, so index 2 is given as
        // map 3.
        perMap.push_back({{"map", maps[k] + 1},
                          {"id", ids[k]},
                          {"path", shownPath(paths[k])},
                          {"lines", lines[k]},
                          {"count", count ? nlohmann::json(*count) : nlohmann::json()}});
    }
    if (a.json) {
        // The change id is empty on a dry run, which ends before an id is drawn, and is then given
        // as null.
        const nlohmann::json result = {{"maps", perMap},
                                       {"replaced", total},
                                       {"dry_run", a.dryRun},
                                       {"change", done.changeId.empty() ? nlohmann::json() : nlohmann::json(done.changeId)}};
        // By default dump throws on bytes that are not valid UTF-8; the replace handler puts
        // U+FFFD in their place.
        console.out(result.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
    } else {
        console.out(table);
    }
    console.err(utf8(a.dryRun ? core::kReplaceDryRunOpening : core::kReplacedOpening) + std::to_string(total) +
                utf8(core::kReplacedMiddle) + std::to_string(changedMaps) + utf8(core::kReplacedClosing) + "\n" +
                changeIdLine(done));
    return kDone;
}

}  // namespace cli
