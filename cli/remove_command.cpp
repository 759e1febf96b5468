// adder-cli remove and restore: take objects out of a map, or put its
// backup back, through the core's locked, safe replace with a backup.
#include <algorithm>
#include <cctype>

#include "cli/across_maps.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "core/changes/change_across_maps.h"
#include "core/changes/refusal_text.h"
#include "core/changes/scene_change.h"
#include "core/scene/map_catalogue.h"
#include "core/scene/object_text.h"
#include "core/scene/scene_objects.h"
#include "core/texts/messages.h"
#include "textfile/files.h"

namespace cli {

namespace {

// remove --from: the objects a table names on each map, as one change
// across the maps it names.
int removeByTable(const Arguments& a, Console& console) {
    // The table brings its own maps, lines and digests, so each of these options would be a second
    // source for the same thing. The check comes before the table is read, so this misuse is
    // reported whatever the table holds.
    if (a.wasGiven("--map") || a.wasGiven("--line") || a.wasGiven("--if-digest"))
        throw WrongUsage(utf8(core::kMapColumnWithOptions));
    const RemoveTable table = readRemoveTable(tableGiven(a), encodingGiven(a), a.table);
    // Must come before the next check: problems holds the text in this case too, and would
    // otherwise go out as a plain Refused instead of WrongUsage.
    if (table.wrongUsage) throw WrongUsage(table.problems.front());
    if (!table.problems.empty()) throw Refused(problemsText(table.problems));
    // Groups the table's rows by map. The vectors in maps share the index k, and rows[k] holds
    // indexes into the table's own per-row vectors.
    const TableMaps maps = tableMaps(table.maps, gameFolder(a));
    std::vector<core::MapEdit> edits;
    for (size_t k = 0; k < maps.maps.size(); ++k) {
        std::vector<uint32_t> lines;
        // With rows 0 and 2 on one map and table.lines {40, 7, 90}, that map's edit gets {40, 90}.
        for (const size_t r : maps.rows[k]) lines.push_back(table.lines[r]);
        // The map's first row speaks for all its rows, since every row of one map must name the
        // same digest. Edits are added in the order of maps, which lets done.maps[k] be matched
        // with maps.ids[k] below.
        edits.push_back({maps.paths[k], core::linesRemover(std::move(lines)), table.digests[maps.rows[k].front()]});
    }
    const core::AcrossMapsOutcome done = core::rewriteSceneFiles(std::move(edits), {.write = !a.dryRun});
    // A line that starts no object is said by its line in the table.
    refuseUnlessDone(done, maps.paths, maps.ids, [&](size_t k, const core::SceneChangeOutcome& m) {
        // Puts the place in the table before the core's refusal, because the core knows only lines
        // of the scene file.
        return tableLineOfRefused(maps, k, m, table.lines, table.tableLines) +
               refusalText(core::removeRefusalMessage(m.refusal, m.refusedLine), maps.paths[k], m.error);
    });
    std::string counts;
    for (size_t k = 0; k < maps.paths.size(); ++k) {
        // A map without a count still gets its row, with nothing after the tab, so the output has
        // one row for each map.
        const std::optional<int32_t> count = done.maps[k].count;
        counts += std::string(maps.ids[k]) + "\t" + (count ? std::to_string(*count) : std::string()) + "\n";
    }
    console.out(counts);
    console.err(utf8(a.dryRun ? core::kRemoveAcrossDryRunOpening : core::kRemovedAcrossOpening) +
                std::to_string(table.lines.size()) + utf8(core::kObjectsOnMapsMiddle) + std::to_string(maps.paths.size()) +
                utf8(core::kReplacedClosing) + "\n" + changeIdLine(done));
    return kDone;
}

}  // namespace

int runRemove(const Arguments& a, Console& console) {
    // Has to come before requiredMap, since removeByTable refuses the --map that the single-map
    // form takes.
    if (!a.table.empty()) return removeByTable(a, console);
    const int32_t map = requiredMap(a);
    const std::vector<uint32_t> lines = linesGiven(a);
    const Text mapId = core::mapIdForIndex(map);
    const Text path = core::sceneFilePath(gameFolder(a), mapId);
    // A dry run makes the same call with write off, so a refusal it returns ends the command just
    // as in a real run.
    const core::SceneChangeOutcome removed =
        core::removeObjectsFromSceneFile(path, lines, {.write = !a.dryRun, .onlyIfDigest = digestGiven(a)});
    if (removed.refusal != core::ChangeRefusal::none) {
        throw Refused(refusalText(core::removeRefusalMessage(removed.refusal, removed.refusedLine), path, removed.error));
    }
    if (a.dryRun) {
        // What would go, as the file holds it now.
        const textfile::FileText now = textfile::readFileText(path);
        const core::SceneObjects read = core::readSceneObjects(now.text);
        std::string said = utf8(core::kRemoveDryRunOpening) + shownPath(path) + utf8(core::kRemoveDryRunMiddle) +
                           std::to_string(lines.size()) + utf8(core::kRemoveDryRunClosing) + "\n";
        // Goes through the file's objects and not the lines given, so the list follows
        // read.objects whatever order the lines came in.
        for (const core::SceneObject& o : read.objects)
            if (std::find(lines.begin(), lines.end(), o.line) != lines.end())
                said += "  " + utf8(core::kLineOpening) + std::to_string(o.line) + utf8(core::kLineClosing) + utf8(o.name) +
                        (o.hasPosition ? "  (" + std::string(o.x) + ", " + std::string(o.y) + ", " + std::string(o.z) + ")" : "") +
                        "\n";
        console.err(said);
    } else {
        Text done(core::kRemovedMessage);
        // Joined while still GBK and with "\r\n", because message() converts the whole text once
        // and drops the CRs.
        if (!removed.backedUp) done = textfile::concatTexts({done, "\r\n", core::noBackupLine(mapId)});
        console.err(message(done));
    }
    // A missing count prints as 0 here, while removeByTable and runRestore leave it blank.
    console.out(std::to_string(removed.count.value_or(0)) + "\n");
    return kDone;
}

int runRestore(const Arguments& a, Console& console) {
    const int32_t map = requiredMap(a);
    const Text mapId = core::mapIdForIndex(map);
    const Text path = core::sceneFilePath(gameFolder(a), mapId);
    // This branch returns before restoreSceneFromBackup is reached; it only previews.
    if (a.dryRun) {
        const core::WriteBackPreview preview = core::previewRestore(path);
        if (preview.refusal != core::ChangeRefusal::none) {
            throw Refused(refusalText(core::restoreRefusalMessage(preview.refusal),
                                      path + std::string(core::kBackupSuffix), {}));
        }
        // No "\n" is added after the difference, as message() ends its text with one.
        console.err(utf8(core::kRestoreDryRunOpening) + shownPath(path) + "\n" +
                    message(core::differenceText(preview.difference)));
        const std::optional<int32_t>& count = preview.difference.countThen;
        console.out((count ? std::to_string(*count) : std::string()) + "\n");
        return kDone;
    }
    const core::SceneChangeOutcome restored = core::restoreSceneFromBackup(path, {});
    if (restored.refusal != core::ChangeRefusal::none) {
        // A restore involves two files, so the refusal decides which path the user is shown: the
        // backup's, with its suffix, or the scene file's.
        const bool aboutBackup = core::restoreRefusalIsAboutTheBackup(restored.refusal);
        throw Refused(refusalText(core::restoreRefusalMessage(restored.refusal),
                                  aboutBackup ? path + std::string(core::kBackupSuffix) : path, restored.error));
    }
    Text done = textfile::concatTexts({core::kRestoredMessage, "\r\n", textfile::resolvedPath(path)});
    if (!restored.backedUp) done = textfile::concatTexts({done, "\r\n", core::noBackupLine(mapId)});
    console.err(message(done));
    console.out((restored.count ? std::to_string(*restored.count) : std::string()) + "\n");
    return kDone;
}

}  // namespace cli
