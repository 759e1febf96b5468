// adder-cli list and check: what a map holds, read back by the core's object
// reader, and what in its file does not read as it should.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "core/scene/scene_difference.h"
#include "cli/scene_output.h"
#include "core/changes/refusal_text.h"
#include "core/checks/finding_text.h"
#include "core/checks/game_models.h"
#include "core/checks/scene_checks.h"
#include "core/editor/column_text.h"
#include "core/scene/map_catalogue.h"
#include "core/scene/object_edit.h"
#include "core/scene/object_text.h"
#include "core/scene/scene_objects.h"
#include "core/texts/messages.h"
#include "textfile/digest.h"
#include "textfile/files.h"

namespace cli {

namespace {

// Gives an empty array when the reader found nothing wrong, so the "problems" key in runList's
// JSON is a list either way.
nlohmann::json problemsJson(const core::SceneObjects& read) {
    nlohmann::json all = nlohmann::json::array();
    for (const core::SceneProblem& p : read.problems)
        all.push_back({{"line", p.line}, {"message", utf8(core::sceneProblemText(p, read))}});
    return all;
}

// A table add --from reads back.
std::string csvTable(std::string_view text, const core::SceneObjects& read, bool gbk) {
    // The UTF-8 table opens with a byte order mark, which lets decideEncoding settle the encoding
    // at once when the table comes back; a GBK table has no mark and is judged by --encoding or by
    // its bytes.
    std::string out = gbk ? "" : "\xEF\xBB\xBF";
    // The readers match columns by these names, not by position. As there is no map column,
    // readRows leaves yaw, line and digest aside, while readChangeRows uses all three.
    out += "name,x,y,z,model,yaw,line,digest\r\n";
    // On every row, so rows kept apart in a spreadsheet still say which file they came from.
    const std::string digest = textfile::digestHex(textfile::digestOf(text));
    for (const core::SceneObject& o : read.objects) out += objectFields(text, o, ',', true, gbk) + "," + digest + "\r\n";
    return out;
}

}  // namespace

// Options that contradict each other throw WrongUsage before the scene file is read. After that
// the map is printed in one of three forms: a CSV table, JSON, or tab-separated text.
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
        for (const core::SceneObject& o : read.objects) objects.push_back(objectJson(scene.bytes, o));
        // The map number is the one people type, one above the index: index 0 is written as 1, and
        // member() counts from 1 in the same way. The count is null when the file gave none.
        const nlohmann::json result = {{"digest", textfile::digestHex(textfile::digestOf(scene.bytes))},
                                       {"map", map + 1},
                                       {"id", mapId},
                                       {"name", utf8(textfile::member(names, map + 1))},
                                       {"path", shownPath(path)},
                                       {"count", read.count ? nlohmann::json(*read.count) : nlohmann::json()},
                                       {"objects", objects},
                                       {"problems", problemsJson(read)}};
        // With the replace handler, bytes that are not valid UTF-8 come out as U+FFFD; the default
        // handler would throw and no JSON would be printed.
        console.out(result.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
        return kDone;
    }
    std::string table = utf8(core::objectColumnTitles()) + "\n";
    size_t number = 0;
    for (const core::SceneObject& o : read.objects)
        table += std::to_string(++number) + "\t" + objectFields(scene.bytes, o, '\t', false, false) + "\n";
    console.out(table);
    // Problems go to the error stream, so output piped elsewhere holds just the table. They do not
    // change the exit code.
    std::string problems;
    for (const core::SceneProblem& p : read.problems) problems += message(core::sceneProblemLine(p, read));
    if (!problems.empty()) console.err(problems);
    return kDone;
}

namespace {

// What check says of one finding: its line, kind, severity and text.
struct Said {
    uint32_t line;
    core::FindingKind kind;
    // 0 when the finding concerns no second line; findingJson then writes null.
    uint32_t otherLine;
    Text message;  // GBK
};

// One map as check goes over it: what it found (the letter case waits for
// the models of every map), and each object's model by line.
struct CheckedMap {
    // A view that runCheck's second loop still reads after the SceneBytes it was taken from is
    // gone, so it has to point at text that outlives that object.
    std::string_view state;  // why the file cannot be read, or empty
    std::vector<Said> said;
    core::ModelLines models;
};

nlohmann::json findingJson(const Said& s) {
    return {{"line", s.line},
            {"kind", std::string(core::findingKindName(s.kind))},
            {"severity", core::isWarning(s.kind) ? "warning" : "problem"},
            {"message", utf8(s.message)},
            {"other_line", s.otherLine ? nlohmann::json(s.otherLine) : nlohmann::json()}};
}

// Checks the map and the --fix values first, then makes a single call to fixFindingsInSceneFile
// for all kinds together. What was done is told on the error stream; standard output gets the
// object count alone, or an empty line when there is none.
int runFix(const Arguments& a, Console& console) {
    if (a.map.empty()) throw WrongUsage(utf8(core::kFixNeedsMap));
    const int32_t map = requiredMap(a);
    std::vector<core::FindingKind> kinds;
    for (const std::string& given : a.fixes) {
        // One unknown kind, or one that has no fix, stops the whole command before the file is
        // touched, so the rest of the list is not applied on its own.
        const std::optional<core::FindingKind> kind = core::findingKindNamed(given);
        if (!kind || !core::hasFix(*kind)) throw WrongUsage(utf8(core::kBadFixKind) + given);
        kinds.push_back(*kind);
    }
    const Text folder = gameFolder(a);
    const Text mapId = core::mapIdForIndex(map);
    const Text path = core::sceneFilePath(folder, mapId);
    // The letter case is judged against every map of the game.
    core::GameModels models;
    // Collecting spellings means going over the whole game, which is needed just for modelCase;
    // for other kinds an empty set is passed.
    const bool byCase = std::find(kinds.begin(), kinds.end(), core::FindingKind::modelCase) != kinds.end();
    const core::ModelSpellings spellings = byCase ? models.spellings(folder) : core::ModelSpellings{};
    core::FixedFindings fixed;
    // A dry run names the objects the fix would change, as a revert's does.
    const textfile::FileText before = a.dryRun ? textfile::readFileText(path) : textfile::FileText{};
    // The two flags are opposites: a dry run leaves the file alone and gets the new text back in
    // done.text, to be compared with the text read before.
    const core::SceneChangeOutcome done = core::fixFindingsInSceneFile(
        path, kinds, &spellings, {.write = !a.dryRun, .keepText = a.dryRun}, std::nullopt, &fixed);
    if (done.refusal != core::ChangeRefusal::none)
        throw Refused(refusalText(core::objectChangeRefusalMessage(done.refusal, done.objectRefusal, done.refusedLine),
                                  path, done.error));
    const std::string number = std::to_string(fixed.total());
    if (fixed.total() == 0) console.err(utf8(core::kNothingToFixMessage) + shownPath(path) + "\n");
    else if (a.dryRun)
        console.err(utf8(core::kFixDryRunOpening) + number + utf8(core::kFixedClosing) + shownPath(path) + "\n" +
                    (done.text.empty() ? std::string()
                                       : message(core::differenceText(core::objectDifference(before.text, done.text)))));
    else {
        std::string said = utf8(core::kFixedOpening) + number + utf8(core::kFixedClosing) + shownPath(path) + "\n";
        if (!done.backedUp) said += message(core::noBackupLine(mapId));
        console.err(said);
    }
    console.out((done.count ? std::to_string(*done.count) : std::string()) + "\n");
    return kDone;
}

}  // namespace

// Works in two passes, since a model's letter case can only be judged once the models of all
// readable maps have been counted. The first pass reads the files and runs the checks on the maps
// asked about; the second adds the letter-case findings and builds both the JSON and the plain
// text.
int runCheck(const Arguments& a, Console& console) {
    if (!a.fixes.empty()) return runFix(a, console);
    if (a.dryRun) throw WrongUsage(utf8(core::kFixNeedsMap));
    const Text folder = gameFolder(a);
    const textfile::TextList names = textfile::splitText(core::MapCatalogue, "\r\n");
    // Every map, or the one asked about.
    const int32_t only = a.map.empty() ? -1 : requiredMap(a);
    const auto asked = [only](int32_t map) { return only < 0 || only == map; };

    // Every map is read once: the maps asked about are checked, and the
    // models of all are counted for the letter case.
    std::vector<CheckedMap> checked(core::kMapCount);
    core::ModelSpellings spellings;
    for (int32_t map = 0; map < core::kMapCount; ++map) {
        const Text path = core::sceneFilePath(folder, core::mapIdForIndex(map));
        SceneBytes scene = sceneBytes(path);
        CheckedMap& c = checked[static_cast<size_t>(map)];
        c.state = scene.state;
        // An unreadable map is not counted and gets no findings here; the second pass reports its
        // state if the map was asked about.
        if (!scene.state.empty()) continue;
        const core::SceneObjects read = core::readSceneObjects(scene.bytes);
        if (!asked(map)) {
            spellings.count(read);
            continue;
        }
        // The text is made now because findingText needs the objects just read, which are gone
        // after this turn of the loop.
        for (const core::Finding& f : core::checkScene(scene.bytes, read, nullptr, &c.models))
            c.said.push_back({f.line, f.kind, f.otherLine, core::findingText(f, read)});
        spellings.count(c.models);
    }

    nlohmann::json all = nlohmann::json::array();
    std::string said;
    bool problems = false, warnings = false;
    for (int32_t map = 0; map < core::kMapCount; ++map) {
        if (!asked(map)) continue;
        CheckedMap& c = checked[static_cast<size_t>(map)];
        for (const core::Finding& f : core::modelCaseFindings(c.models, spellings))
            c.said.push_back({f.line, f.kind, 0, core::findingText(f, {})});
        std::stable_sort(c.said.begin(), c.said.end(), [](const Said& x, const Said& y) { return x.line < y.line; });

        const Text mapId = core::mapIdForIndex(map);
        const Text path = core::sceneFilePath(folder, mapId);
        const std::string title =
            std::to_string(map + 1) + "\t" + utf8(textfile::member(names, map + 1)) + "\t" + mapId + "\t";
        nlohmann::json problemList = nlohmann::json::array(), findings = nlohmann::json::array();
        if (!c.state.empty()) {
            problemList.push_back({{"line", nullptr}, {"message", utf8(c.state)}});
            findings.push_back({{"line", nullptr}, {"kind", "unreadable"}, {"severity", "problem"},
                                {"message", utf8(c.state)}, {"other_line", nullptr}});
            said += title + shownPath(path) + "\t" + utf8(c.state) + "\n";
            problems = true;
        }
        for (const Said& s : c.said) {
            const bool warning = core::isWarning(s.kind);
            (warning ? warnings : problems) = true;
            // The problems list holds no warnings; findings holds both and tells them apart by
            // severity.
            if (!warning) problemList.push_back({{"line", s.line}, {"message", utf8(s.message)}});
            findings.push_back(findingJson(s));
            said += title + (warning ? utf8(core::kWarningSeverity) + "\t" : std::string()) +
                    utf8(core::sceneLineText(s.line, s.message)) + "\n";
        }
        all.push_back({{"map", map + 1},
                       {"id", mapId},
                       {"name", utf8(textfile::member(names, map + 1))},
                       {"path", shownPath(path)},
                       {"problems", problemList},
                       {"findings", findings}});
    }
    if (a.json)
        console.out(all.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
    else
        console.out(problems || warnings ? said : message(core::kNoProblemsMessage));
    // Warnings alone end in kDone, or in kRefused with --strict; a problem gives kRefused either
    // way.
    return problems || (a.strict && warnings) ? kRefused : kDone;
}

}  // namespace cli
