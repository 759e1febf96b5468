// adder-cli copy and move: objects from one map to another, as one change
// across the two maps.
#include <nlohmann/json.hpp>

#include "cli/command_line.h"
#include "cli/across_maps.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "core/changes/change_across_maps.h"
#include "core/scene/map_catalogue.h"
#include "core/texts/messages.h"

namespace cli {

namespace {

// Shared by copy and move, which differ only in the flag handed to the core and in the words said
// afterwards. Index 0 is the source map and index 1 the target throughout: in ids, in paths and in
// the outcome's maps.
int copyOrMove(const Arguments& a, Console& console, bool move) {
    const int32_t from = requiredMap(a);
    if (a.toMap.empty()) throw WrongUsage(utf8(core::kMissingOption) + "--to-map");
    const std::optional<int32_t> to = mapIndex(a.toMap);
    if (!to) throw WrongUsage(utf8(core::kNoSuchMapMessage) + a.toMap);
    // Compared as indices, not as typed text, so two spellings that resolve to one map are still
    // refused as the same map.
    if (*to == from) throw WrongUsage(utf8(core::kSameMapMessage));
    const std::vector<uint32_t> lines = linesGiven(a);
    core::ObjectChange change;
    change.by = offsetGiven(a);
    const Text folder = gameFolder(a);
    const std::vector<Text> ids = {core::mapIdForIndex(from), core::mapIdForIndex(*to)};
    const std::vector<Text> paths = {core::sceneFilePath(folder, ids[0]), core::sceneFilePath(folder, ids[1])};
    // A dry run makes this same call with write off, so its counts and refusals come from the same
    // code path as a real change.
    const core::AcrossMapsOutcome done = core::copyObjectsBetweenMaps(paths[0], lines, paths[1], change, move,
                                                                      digestGiven(a), {.write = !a.dryRun});
    refuseUnlessDone(done, paths, ids);
    // A count that is absent becomes JSON null, which keeps it apart from a map that holds 0
    // objects.
    const auto count = [](const std::optional<int32_t>& c) { return c ? nlohmann::json(*c) : nlohmann::json(); };
    // As they are after the change (or would be, in a dry run).
    const std::optional<int32_t> fromCount = done.maps[0].count, toCount = done.maps[1].count;
    if (a.json) {
        // Maps are indexed from 0 inside and shown from 1, so index 0 is written as map 1.
        const nlohmann::json result = {
            {"from", {{"map", from + 1}, {"id", ids[0]}, {"path", shownPath(paths[0])}, {"count", count(fromCount)}}},
            {"to", {{"map", *to + 1}, {"id", ids[1]}, {"path", shownPath(paths[1])}, {"count", count(toCount)}}},
            {"lines", lines},
            {"moved", move},
            {"dry_run", a.dryRun},
            {"change", done.changeId.empty() ? nlohmann::json() : nlohmann::json(done.changeId)}};
        console.out(result.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
    } else {
        // The tab is written even when a count is absent, so the target's count stays the second
        // field.
        console.out((fromCount ? std::to_string(*fromCount) : std::string()) + "\t" +
                    (toCount ? std::to_string(*toCount) : std::string()) + "\n");
    }
    const std::string number = std::to_string(lines.size());
    const core::Message& opening = a.dryRun ? (move ? core::kMoveDryRunOpening : core::kCopyDryRunOpening)
                                            : (move ? core::kMovedOpening : core::kCopiedOpening);
    console.err(utf8(opening) + number + utf8(core::kObjectsBetweenMaps) + std::string(ids[0]) +
                utf8(core::kReplaceModelArrow) + std::string(ids[1]) + "\n" + changeIdLine(done));
    return kDone;
}

}  // namespace

int runCopy(const Arguments& a, Console& console) { return copyOrMove(a, console, false); }
int runMove(const Arguments& a, Console& console) { return copyOrMove(a, console, true); }

}  // namespace cli
