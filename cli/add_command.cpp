// adder-cli preview and add: one object from the arguments, or every row of a
// table, through the core's add.
#include <nlohmann/json.hpp>

#include <iterator>

#include "cli/across_maps.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/object_table.h"
#include "cli/output.h"
#include "cli/written_hints.h"
#include "core/changes/change_across_maps.h"
#include "core/changes/refusal_text.h"
#include "core/changes/scene_change.h"
#include "core/scene/map_catalogue.h"
#include "core/texts/messages.h"

namespace cli {

namespace {

// The one object the arguments give; a value the window's boxes would not
// take is a wrong argument.
CheckedEntry entryFromArguments(const Arguments& a) {
    // Name and model are converted to GBK before the fields are checked, so text that cannot be
    // converted is reported under its own option. The coordinates go in as typed and are left to
    // entryFromFields.
    ObjectFields f;
    if (!fieldToGbk(a.name, f.name)) throw WrongUsage("--name " + whyNotGbk(a.name));
    if (!fieldToGbk(a.model, f.model)) throw WrongUsage("--model " + whyNotGbk(a.model));
    f.x = a.x;
    f.y = a.y;
    f.z = a.z;
    CheckedEntry checked = entryFromFields(f);
    // The dashes go straight in front of the problem, so its text has to start with the field's
    // name to read as an option.
    if (!checked.problem.empty()) throw WrongUsage("--" + checked.problem);
    return checked;
}

// Gives one object or a whole table in the same shape, with entries[i] and rows[i] describing the
// same object. For a single object only those two lists are filled; the table's line numbers and
// ignored columns stay empty, and runAdd's dry run then prints nothing for them.
ObjectTable objectsToAdd(const Arguments& a) {
    ObjectTable objects;
    if (a.table.empty()) {
        CheckedEntry one = entryFromArguments(a);
        objects.entries.push_back(std::move(one.entry));
        objects.rows.push_back(std::move(one.written));
        return objects;
    }
    const std::string bytes = tableGiven(a);
    objects = readObjectTable(bytes, encodingGiven(a), a.table);
    // Tested before the general case because a wrongly used table also carries its reason in
    // problems: that one ends as wrong usage with the first problem alone, while bad rows are
    // refused with all their problems together.
    if (objects.wrongUsage) throw WrongUsage(objects.problems.front());
    if (!objects.problems.empty()) throw Refused(problemsText(objects.problems));
    return objects;
}

nlohmann::json entriesJson(const ObjectTable& objects) {
    nlohmann::json all = nlohmann::json::array();
    // Name and model are converted because JSON strings must be UTF-8, while the rows hold them as
    // GBK.
    for (const ObjectFields& f : objects.rows)
        all.push_back({{"name", utf8(f.name)}, {"x", f.x}, {"y", f.y}, {"z", f.z}, {"model", utf8(f.model)}});
    return all;
}

// add --from a table with a map column: each map's rows appended, as one
// change across the maps it names.
int addByMap(const Arguments& a, Console& console, const ObjectTable& objects) {
    if (a.wasGiven("--map")) throw WrongUsage(utf8(core::kMapColumnWithOptions));
    const TableMaps maps = tableMaps(objects.maps, gameFolder(a));
    std::vector<core::MapEdit> edits;
    for (size_t k = 0; k < maps.maps.size(); ++k) {
        std::vector<Text> entries;
        // Rows are taken in ascending order, so objects for one map keep the order they have in
        // the table.
        for (const size_t r : maps.rows[k]) entries.push_back(objects.entries[r]);
        const auto digest = objects.mapDigests.find(maps.maps[k]);
        // The digest is looked up by map index and passed along with the edit; a map the table
        // gives no digest for gets nullopt.
        edits.push_back({maps.paths[k], core::entriesAppender(std::move(entries)),
                         digest == objects.mapDigests.end() ? std::nullopt : std::optional(digest->second)});
    }
    // The edits were pushed in the order of maps.maps, which is what lets done.maps[k] be read
    // beside maps.paths[k] and maps.rows[k] below.
    const core::AcrossMapsOutcome done = core::rewriteSceneFiles(std::move(edits), {.write = !a.dryRun});
    // Throws if the change was refused or a write failed, so the counts below are printed only for
    // a finished change or a dry run. The lambda replaces the default wording, which speaks of
    // changes to existing objects, with the one for adding.
    refuseUnlessDone(done, maps.paths, maps.ids, [&](size_t k, const core::SceneChangeOutcome& m) {
        return refusalText(core::refusalMessage(m.refusal), maps.paths[k], m.error);
    });
    std::string counts;
    nlohmann::json perMap = nlohmann::json::array();
    for (size_t k = 0; k < maps.paths.size(); ++k) {
        // As it is after the change (or would be, in a dry run).
        const std::optional<int32_t> after = done.maps[k].count;
        const int32_t added = static_cast<int32_t>(maps.rows[k].size());
        counts += std::string(maps.ids[k]) + "\t" + std::to_string(added) + "\t" +
                  (after ? std::to_string(*after) : std::string()) + "\n";
        // Maps are counted from 0 inside and from 1 in the output, so index 0 is shown as map 1.
        // An unknown count becomes null here and an empty last field in the tabbed text.
        perMap.push_back({{"map", maps.maps[k] + 1},
                          {"id", maps.ids[k]},
                          {"path", shownPath(maps.paths[k])},
                          {"added", added},
                          {"count", after ? nlohmann::json(*after) : nlohmann::json()}});
    }
    if (a.json) {
        const nlohmann::json result = {{"maps", perMap},
                                       {"added", objects.entries.size()},
                                       {"dry_run", a.dryRun},
                                       {"change", done.changeId.empty() ? nlohmann::json() : nlohmann::json(done.changeId)}};
        // With the replace handler, bytes that are not valid UTF-8 come out as replacement
        // characters. The default handler would throw, and by now the files may already be
        // written.
        console.out(result.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
    } else {
        console.out(counts);
    }
    // The summary goes to the error stream, leaving the output stream with only the counts or the
    // JSON for a script to read.
    console.err(utf8(a.dryRun ? core::kAddAcrossDryRunOpening : core::kAddedAcrossOpening) +
                std::to_string(objects.entries.size()) + utf8(core::kObjectsOnMapsMiddle) +
                std::to_string(maps.paths.size()) + utf8(core::kReplacedClosing) + "\n" + changeIdLine(done));
    return kDone;
}

}  // namespace

int runPreview(const Arguments& a, Console& console) {
    console.out(utf8(entryFromArguments(a).entry) + "\r\n");
    return kDone;
}

int runAdd(const Arguments& a, Console& console) {
    if (!a.table.empty()) encodingGiven(a);  // a wrong value is wrong usage before anything is read
    else if (!a.encoding.empty()) throw WrongUsage(utf8(core::kEncodingOnlyWithTable));
    // --map is checked before the table is read; a table without a map column needs it.
    const std::optional<int32_t> given = a.wasGiven("--map") ? std::optional(requiredMap(a)) : std::nullopt;
    const ObjectTable objects = objectsToAdd(a);
    if (objects.byMap) return addByMap(a, console, objects);
    if (!given) throw WrongUsage(utf8(core::kMissingOption) + "--map");
    const int32_t map = *given;
    const Text folder = gameFolder(a);
    const Text mapId = core::mapIdForIndex(map);
    const Text path = core::sceneFilePath(folder, mapId);
    // The same call serves the dry run, with write turned off, so refusals show up there too. The
    // text is kept because the hints below are worked out from it.
    const core::SceneChangeOutcome added =
        core::addEntriesToSceneFile(path, objects.entries, {.write = !a.dryRun, .keepText = true});
    if (added.refusal != core::ChangeRefusal::none)
        throw Refused(refusalText(core::refusalMessage(added.refusal), path, added.error));

    const int32_t count = added.count.value_or(0);
    // False for a dry run and for a table without rows; both the hints and the backup flag in the
    // JSON depend on it.
    const bool wrote = !a.dryRun && !objects.entries.empty();
    if (a.dryRun) {
        // What will be written, seen before it is: each row's name as read.
        std::string rows;
        // Runs over the table's line numbers, not the entries, so a single object from the
        // arguments prints no row line.
        for (size_t i = 0; i < objects.lines.size(); ++i)
            rows += utf8(core::kTableLineOpening) + std::to_string(objects.lines[i]) + utf8(core::kTableLineClosing) +
                    utf8(core::kRowReadAs) + utf8(objects.rows[i].name) + "\n";
        if (!objects.ignored.empty()) {
            rows += utf8(core::kIgnoredColumns);
            for (size_t i = 0; i < objects.ignored.size(); ++i) rows += (i ? ", " : "") + objects.ignored[i];
            rows += "\n";
        }
        console.err(rows);
        console.err(utf8(core::kDryRunOpening) + std::to_string(objects.entries.size()) + utf8(core::kDryRunMiddle) +
                    shownPath(path) + "\n");
    } else if (objects.entries.empty()) {
        console.err(message(core::kEmptyTableMessage));
    } else {
        Text done(core::kAddedMessage);
        if (!added.backedUp) done = textfile::concatTexts({done, "\r\n", core::noBackupLine(mapId)});
        console.err(message(done));
    }
    // The resulting text is parsed again to find its objects, and the number of entries added is
    // passed with them. When nothing was written the hints stay empty.
    const WrittenHints hints =
        wrote ? writtenHints(added.text, core::readSceneObjects(added.text), {}, objects.entries.size()) : WrittenHints{};
    console.err(hints.said);
    if (!a.json) {
        console.out(std::to_string(count) + "\n");
        return kDone;
    }
    const textfile::TextList names = textfile::splitText(core::MapCatalogue, "\r\n");
    // The count is the one after the add, so the earlier one is found by subtracting: 12 objects
    // after adding 3 gives a count_before of 9. A dry run reports the same figures as they would
    // be, with backup false.
    nlohmann::json result = {{"map", map + 1},
                             {"id", mapId},
                             {"name", utf8(textfile::member(names, map + 1))},
                             {"path", shownPath(path)},
                             {"count_before", count - static_cast<int32_t>(objects.entries.size())},
                             {"count", count},
                             {"added", objects.entries.size()},
                             {"backup", wrote && added.backedUp},
                             {"hints", hints.json}};
    // These two keys exist only in a dry run's result, so a reader of the JSON must not expect
    // them after a real add.
    if (a.dryRun) {
        result["entries"] = entriesJson(objects);
        result["ignored_columns"] = objects.ignored;
    }
    console.out(result.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
    return kDone;
}

}  // namespace cli
