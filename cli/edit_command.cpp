// adder-cli edit and duplicate: change placed objects, or append copies of
// one, through the core's locked, safe replace with a backup.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "cli/across_maps.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/object_fields.h"
#include "cli/object_table.h"
#include "cli/output.h"
#include "cli/written_hints.h"
#include "core/changes/change_across_maps.h"
#include "core/changes/refusal_text.h"
#include "core/changes/scene_change.h"
#include "core/scene/coordinate.h"
#include "core/scene/map_catalogue.h"
#include "core/scene/scene_objects.h"
#include "core/texts/messages.h"
#include "textfile/files.h"

namespace cli {

namespace {

std::optional<double> angleGiven(const std::string& option, const std::string& value) {
    if (value.empty()) return std::nullopt;
    const std::optional<double> degrees = core::angleFromText(value);
    if (!degrees) throw WrongUsage(utf8(core::kBadAngleMessage) + option + " " + value);
    return degrees;
}

// A coordinate argument as the change takes it, or WrongUsage naming it.
std::optional<std::string> coordinateGiven(const char* option, const std::string& value) {
    if (value.empty()) return std::nullopt;
    if (!core::coordinateFromText(value)) throw WrongUsage(whyNotACoordinate(option, value));
    return value;
}

// The change the arguments ask for, with every combination the commands
// refuse refused here, before anything is read.
core::ObjectChange changeGiven(const Arguments& a) {
    core::ObjectChange change;
    Text gbk;
    if (!a.name.empty()) {
        if (!fieldToGbk(a.name, gbk)) throw WrongUsage("--name " + whyNotGbk(a.name));
        change.name = gbk;
    }
    if (!a.model.empty()) {
        if (!fieldToGbk(a.model, gbk)) throw WrongUsage("--model " + whyNotGbk(a.model));
        change.model = gbk;
    }
    for (const auto& [field, option] : {std::pair{&change.name, "--name"}, std::pair{&change.model, "--model"}})
        if (*field && field->value().find_first_of(std::string_view("\r\n\0\x1A", 4)) != std::string::npos)
            throw WrongUsage(std::string(option) + utf8(core::kBadTextForChange));
    change.x = coordinateGiven("--x", a.x);
    change.y = coordinateGiven("--y", a.y);
    change.z = coordinateGiven("--z", a.z);
    if (!a.by.empty() && (change.x || change.y || change.z)) throw WrongUsage(utf8(core::kByWithCoordinates));
    change.by = offsetGiven(a);
    if (!a.yaw.empty() && !a.turn.empty()) throw WrongUsage(utf8(core::kYawWithTurn));
    change.yaw = angleGiven("--yaw", a.yaw);
    change.turn = angleGiven("--turn", a.turn);
    return change;
}

std::vector<std::string> fieldNames(uint8_t fields);

// The file's objects as they are now (after the change; before it, for a
// dry run), read once to name the objects changed.
// The objects as the file holds them after the change: what was written when
// the change kept it, else read again.
struct ObjectsNow {
    Text text;
    core::SceneObjects read;
    explicit ObjectsNow(Text written) : text(std::move(written)), read(core::readSceneObjects(text)) {}
    static ObjectsNow inFile(const Text& path) { return ObjectsNow(textfile::readFileText(path).text); }
    // `renamed`: the name a dry run would give it.
    std::string nameOn(uint32_t line, const std::optional<std::string>& renamed) const {
        if (renamed) return utf8(*renamed);
        const core::SceneObject* o = core::objectOnLine(read, line);
        return o ? utf8(o->name) : std::string();
    }
};

// What is said of one changed object (its ChangedField bits; for a dry run,
// the name it would take); its JSON goes into `changed` when the output is
// JSON (a table may change every object of a map).
void sayChanged(const ObjectsNow& now, uint32_t line, uint8_t changedFields, const std::optional<std::string>& renamed,
                std::string& said, nlohmann::json* changed) {
    // Converted once: a table may change every object of a map.
    static const std::string opening = utf8(core::kLineOpening), closing = utf8(core::kLineClosing);
    const std::vector<std::string> fields = fieldNames(changedFields);
    const std::string name = now.nameOn(line, renamed);
    said += "  " + opening + std::to_string(line) + closing + name + " :";
    for (const std::string& f : fields) said += " " + f;
    said += "\n";
    if (changed) changed->push_back({{"line", line}, {"name", name}, {"fields", fields}});
}

// The fields' names, as the table's columns name them.
std::vector<std::string> fieldNames(uint8_t fields) {
    static constexpr std::pair<core::ChangedField, const char*> kNames[] = {
        {core::changedName, "name"}, {core::changedX, "x"},         {core::changedY, "y"},
        {core::changedZ, "z"},       {core::changedModel, "model"}, {core::changedYaw, "yaw"}};
    std::vector<std::string> out;
    for (const auto& [field, name] : kNames)
        if (fields & field) out.push_back(name);
    return out;
}

// What is said once a change went through (or, for a dry run, would).
int report(const Arguments& a, Console& console, int32_t map, const Text& path, const core::SceneChangeOutcome& done,
           int32_t added, std::string_view doneMessage, const nlohmann::json& changed,
           const WrittenHints& hints = {}) {
    const Text mapId = core::mapIdForIndex(map);
    const int32_t count = done.count.value_or(0);
    if (a.dryRun) {
        console.err(utf8(core::kDryRunChangeOpening) + shownPath(path) + "\n");
    } else {
        std::string said = message(doneMessage) + shownPath(path) + "\n";
        if (!done.backedUp) said += message(core::noBackupLine(mapId));
        console.err(said + hints.said);
    }
    if (!a.json) {
        console.out(std::to_string(count) + "\n");
        return kDone;
    }
    const textfile::TextList names = textfile::splitText(core::MapCatalogue, "\r\n");
    const nlohmann::json result = {{"map", map + 1},
                                   {"id", mapId},
                                   {"name", utf8(textfile::member(names, map + 1))},
                                   {"path", shownPath(path)},
                                   {"count_before", count - added},
                                   {"count", count},
                                   {"changed", changed},
                                   {"backup", !a.dryRun && done.backedUp},
                                   {"hints", hints.json}};
    console.out(result.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
    return kDone;
}

// What a refused change says: the reason (with the object's line where one
// was refused), the path, and the system's words where it had some.
Text whyRefused(const core::SceneChangeOutcome& done, const Text& path) {
    return refusalText(core::objectChangeRefusalMessage(done.refusal, done.objectRefusal, done.refusedLine), path,
                       done.error);
}

}  // namespace

int runEdit(const Arguments& a, Console& console) {
    const int32_t map = requiredMap(a);
    const std::vector<uint32_t> lines = linesGiven(a);
    const core::ObjectChange change = changeGiven(a);
    if (change.empty()) throw WrongUsage(utf8(core::kNoChangeGiven));
    const Text path = core::sceneFilePath(gameFolder(a), core::mapIdForIndex(map));
    // Each object is said with the fields it took, not all it was given.
    std::vector<core::TakenChange> took;
    core::SceneChangeOutcome done = core::changeObjectsInSceneFile(
        path, lines, change, {.write = !a.dryRun, .keepText = true, .onlyIfDigest = digestGiven(a)}, &took);
    if (done.refusal != core::ChangeRefusal::none)
        throw Refused(whyRefused(done, path));
    nlohmann::json changed = nlohmann::json::array();
    std::string said;
    const bool wrote = !a.dryRun && !done.text.empty();
    const ObjectsNow now = wrote ? ObjectsNow(std::move(done.text)) : ObjectsNow::inFile(path);
    const std::optional<std::string> renamed = a.dryRun ? change.name : std::nullopt;
    for (const core::TakenChange& row : took) sayChanged(now, row.line, row.fields, renamed, said, &changed);
    console.err(said);
    const WrittenHints hints = wrote ? writtenHints(now.text, now.read, lines, 0) : WrittenHints{};
    return report(a, console, map, path, done, 0, core::kChangedObjectsMessage, changed, hints);
}

int runDuplicate(const Arguments& a, Console& console) {
    const int32_t map = requiredMap(a);
    const std::vector<uint32_t> lines = linesGiven(a);
    if (lines.size() != 1) throw WrongUsage(utf8(core::kOneLineOnly));
    uint32_t copies = 1;
    if (!a.copies.empty()) {
        const std::optional<uint32_t> given = core::copiesFromText(a.copies);
        if (!given) throw WrongUsage(utf8(core::kBadCopiesMessage) + a.copies);
        copies = *given;
    }
    const core::ObjectChange change = changeGiven(a);
    const int given = (change.x ? 1 : 0) + (change.y ? 1 : 0) + (change.z ? 1 : 0);
    if ((given != 0 && given != 3) || (given == 3 && copies > 1)) throw WrongUsage(utf8(core::kAllThreeCoordinates));
    const Text path = core::sceneFilePath(gameFolder(a), core::mapIdForIndex(map));
    const core::SceneChangeOutcome done = core::duplicateObjectsInSceneFile(
        path, {lines[0]}, copies, change, {.write = !a.dryRun, .onlyIfDigest = digestGiven(a)});
    if (done.refusal != core::ChangeRefusal::none)
        throw Refused(whyRefused(done, path));
    nlohmann::json changed = nlohmann::json::array();
    std::string said;
    sayChanged(ObjectsNow::inFile(path), lines[0], core::changedFields(change), a.dryRun ? change.name : std::nullopt,
               said, &changed);
    changed.back()["copies"] = copies;
    console.err(said);
    return report(a, console, map, path, done, static_cast<int32_t>(copies), core::kDuplicatedMessage, changed);
}

namespace {

// apply --from a table with a map column: each map's rows, as one change
// across the maps it names, each map guarded by its digest.
int applyByMap(const Arguments& a, Console& console, const ChangeTable& table) {
    if (a.wasGiven("--map") || a.wasGiven("--if-digest")) throw WrongUsage(utf8(core::kMapColumnWithOptions));
    const TableMaps maps = tableMaps(table.maps, gameFolder(a));
    std::vector<core::MapEdit> edits;
    // Each map's objects as it took its change; kept alive until the change is made.
    std::vector<std::vector<core::TakenChange>> made(maps.maps.size());
    for (size_t k = 0; k < maps.maps.size(); ++k) {
        const auto digest = table.mapDigests.find(maps.maps[k]);
        edits.push_back({maps.paths[k], core::rowsChanger(changeRows(table, maps.rows[k]), &made[k]),
                         digest == table.mapDigests.end() ? std::nullopt : std::optional(digest->second)});
    }
    const core::AcrossMapsOutcome done = core::rewriteSceneFiles(std::move(edits), {.write = !a.dryRun});
    // An object a row cannot change is said by the row's line in the table.
    std::vector<uint32_t> objectLines;
    for (const ChangeRow& row : table.rows) objectLines.push_back(row.line);
    refuseUnlessDone(done, maps.paths, maps.ids, [&](size_t k, const core::SceneChangeOutcome& m) {
        return tableLineOfRefused(maps, k, m, objectLines, table.tableLines) + whyRefused(m, maps.paths[k]);
    });
    std::string counts;
    size_t changed = 0;
    for (size_t k = 0; k < maps.paths.size(); ++k) {
        changed += made[k].size();
        const std::optional<int32_t> count = done.maps[k].count;
        counts += std::string(maps.ids[k]) + "\t" + std::to_string(made[k].size()) + "\t" +
                  (count ? std::to_string(*count) : std::string()) + "\n";
    }
    console.out(counts);
    console.err(utf8(a.dryRun ? core::kApplyAcrossDryRunOpening : core::kAppliedAcrossOpening) +
                std::to_string(changed) + utf8(core::kObjectsOnMapsMiddle) + std::to_string(maps.paths.size()) +
                utf8(core::kReplacedClosing) + "\n" + changeIdLine(done));
    return kDone;
}

}  // namespace

int runApply(const Arguments& a, Console& console) {
    const TableEncoding encoding = encodingGiven(a);
    if (a.table.empty()) throw WrongUsage(utf8(core::kMissingOption) + "--from");
    const std::string bytes = tableGiven(a);
    const ChangeTable table = readChangeTable(bytes, encoding, a.table);
    if (table.wrongUsage) throw WrongUsage(table.problems.front());
    if (!table.problems.empty()) throw Refused(problemsText(table.problems));
    if (!table.maps.empty()) return applyByMap(a, console, table);
    if (!a.wasGiven("--map")) throw WrongUsage(utf8(core::kMissingOption) + "--map");
    const int32_t map = requiredMap(a);

    const Text path = core::sceneFilePath(gameFolder(a), core::mapIdForIndex(map));
    const auto atTableLine = [&](uint32_t objectLine, std::string_view what) {
        for (size_t i = 0; i < table.rows.size(); ++i)
            if (table.rows[i].line == objectLine)
                return utf8(core::kTableLineOpening) + std::to_string(table.tableLines[i]) +
                       utf8(core::kTableLineClosing) + std::string(what);
        return std::string(what);
    };
    // Rows name objects by line, and lines move: a table from another version
    // of the file would change other objects. Its digest is checked under the
    // lock, and --if-digest where it is given too (both cannot hold when they
    // differ: the table's is then checked first, here).
    const std::optional<textfile::Digest> given = digestGiven(a);
    const auto digestNow = [&path]() -> std::optional<textfile::Digest> {
        const textfile::FileText now = textfile::readFileText(path);
        if (now.outcome != textfile::ReadOutcome::read || now.cut) return std::nullopt;
        return textfile::digestOf(now.text);
    };
    const auto refuseStale = [&path](const textfile::Digest& found) {
        throw Refused(utf8(core::kStaleTableOpening) + textfile::digestHex(found) + "\n" + shownPath(path));
    };
    if (table.digest && given && *given != *table.digest)
        if (const std::optional<textfile::Digest> found = digestNow(); found && *found != *table.digest) refuseStale(*found);
    const std::optional<textfile::Digest> guard = given ? given : table.digest;

    std::vector<core::TakenChange> made;
    core::SceneChangeOutcome done = core::changeEachObjectInSceneFile(
        path, changeRows(table), {.write = !a.dryRun, .keepText = true, .onlyIfDigest = guard}, &made);
    if (done.refusal == core::ChangeRefusal::notTheFileSeen && table.digest)
        if (const std::optional<textfile::Digest> found = digestNow(); found && *found != *table.digest) refuseStale(*found);
    if (done.refusal == core::ChangeRefusal::notAnObject || done.refusal == core::ChangeRefusal::objectRefused) {
        // Every row naming no object, said at once, from the file as it is
        // now; before any other row's refusal, as a check of the rows first.
        const textfile::FileText now = textfile::readFileText(path);
        const core::SceneObjects read = core::readSceneObjects(now.text);
        std::vector<std::string> problems;
        for (const ChangeRow& row : table.rows)
            if (!core::objectOnLine(read, row.line))
                problems.push_back(atTableLine(row.line, message(core::objectChangeRefusalMessage(
                                                              core::ChangeRefusal::notAnObject, {}, row.line))));
        if (!problems.empty()) throw Refused(problemsText(problems));
    }
    if (done.refusal == core::ChangeRefusal::notAnObject || done.refusal == core::ChangeRefusal::objectRefused)
        throw Refused(atTableLine(done.refusedLine, whyRefused(done, path)));
    if (done.refusal != core::ChangeRefusal::none)
        throw Refused(whyRefused(done, path));
    nlohmann::json changed = nlohmann::json::array();
    if (made.empty()) {
        console.err(message(core::kNothingToApplyMessage));
        if (a.json) return report(a, console, map, path, done, 0, core::kNothingToApplyMessage, changed);
        console.out(std::to_string(done.count.value_or(0)) + "\n");
        return kDone;
    }
    std::string said;
    const bool wrote = !a.dryRun && !done.text.empty();
    const ObjectsNow after = wrote ? ObjectsNow(std::move(done.text)) : ObjectsNow::inFile(path);
    for (const core::TakenChange& row : made) {
        const std::optional<std::string> renamed =
            a.dryRun && (row.fields & core::changedName) ? changeOfRow(table, row.row).name : std::nullopt;
        sayChanged(after, row.line, row.fields, renamed, said, a.json ? &changed : nullptr);
    }
    console.err(said);
    std::vector<uint32_t> madeLines;
    madeLines.reserve(made.size());
    for (const core::TakenChange& row : made) madeLines.push_back(row.line);
    const WrittenHints hints = wrote ? writtenHints(after.text, after.read, madeLines, 0) : WrittenHints{};
    return report(a, console, map, path, done, 0, core::kChangedObjectsMessage, changed, hints);
}

}  // namespace cli
