// adder-cli history and revert: a map's versions as its history keeps them,
// and any of them written back through the core's locked, safe replace.
#include <nlohmann/json.hpp>

#include <charconv>

#include "cli/across_maps.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "core/changes/change_across_maps.h"
#include "core/changes/refusal_text.h"
#include "core/changes/scene_change.h"
#include "core/history/journal.h"
#include "core/history/rebuilding.h"
#include "core/history/version_text.h"
#include "core/scene/map_catalogue.h"
#include "core/scene/object_text.h"
#include "core/texts/messages.h"
#include "textfile/files.h"

namespace cli {

namespace {

// A whole decimal number from 1 to `most`, or nothing. from_chars takes no leading space or plus
// sign, and the pointer check refuses anything left over: "30" gives 30, while "", "0", "+30" and
// "30d" give nothing. A number too large for 64 bits comes back as an error code and is refused as
// well.
std::optional<uint64_t> positiveNumber(const std::string& text, uint64_t most) {
    uint64_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || value == 0 || value > most) return std::nullopt;
    return value;
}

nlohmann::json namesJson(const std::vector<Text>& names) {
    nlohmann::json out = nlohmann::json::array();
    for (const Text& name : names) out.push_back(utf8(name));
    return out;
}

nlohmann::json countJson(const std::optional<int32_t>& count) { return count ? nlohmann::json(*count) : nlohmann::json(); }

// Bytes that are not valid UTF-8 are replaced in the output; by default the library would throw on
// them and the command would end without its result.
std::string dump(const nlohmann::json& j) {
    return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace

int runHistory(const Arguments& a, Console& console) {
    const int32_t map = requiredMap(a);
    const Text mapId = core::mapIdForIndex(map);
    const Text path = core::sceneFilePath(gameFolder(a), mapId);
    // Stored before the history is read, so the listing below comes from a read made after the new
    // setting. If it cannot be stored the command is refused and nothing is listed.
    if (!a.keepDays.empty()) {
        const std::optional<uint64_t> days = positiveNumber(a.keepDays, 100000);
        if (!days) throw WrongUsage(utf8(core::kBadKeepDays) + a.keepDays);
        if (!core::storeKeepDays(path, static_cast<uint32_t>(*days)))
            throw Refused(utf8(core::kKeepDaysNotStored) + shownPath(core::historyFolderOf(path)));
    }
    const textfile::FileText now = textfile::readFileText(path);
    // Only a text read to its end gets a digest. The digest of a cut text would be that of other
    // content and could not tell which version the file is now.
    const bool whole = now.outcome == textfile::ReadOutcome::read && !now.cut;
    const std::optional<textfile::Digest> digest =
        whole ? std::optional<textfile::Digest>(textfile::digestOf(now.text)) : std::nullopt;
    const core::SceneHistory history = core::readSceneHistory(path, digest);
    // Runs parallel to history.versions: entry k tells whether version k can be rebuilt, and both
    // loops below use one index for the two.
    const std::vector<bool> rebuilt = core::versionsRebuildable(path, history, {now.text, digest});
    // Compared by address further down, so it has to point into this same history object. Copying
    // or changing the versions between here and the loops would lose the match.
    const core::SceneVersion* current = core::currentVersion(history, digest);
    const textfile::TextList names = textfile::splitText(core::MapCatalogue, "\r\n");

    if (a.json) {
        nlohmann::json versions = nlohmann::json::array();
        // Walks the versions from the last to the first. The test comes before the decrement, so
        // three versions are visited as 2, 1, 0 and an empty history is not entered, without the
        // unsigned index wrapping round inside the loop.
        for (size_t k = history.versions.size(); k-- > 0;) {
            const core::SceneVersion& v = history.versions[k];
            versions.push_back({{"id", v.id},
                                {"time", v.time},
                                {"kind", std::string(core::versionKindName(v.kind))},
                                {"what", utf8(core::versionWhat(v))},
                                {"count", countJson(v.count)},
                                {"size", v.size},
                                {"digest", textfile::digestHex(v.digest)},
                                {"change", v.change.empty() ? nlohmann::json() : nlohmann::json(v.change)},
                                {"current", &v == current},
                                {"lost", !rebuilt[k]}});
        }
        console.out(dump({{"map", map + 1},
                          {"id", mapId},
                          {"name", utf8(textfile::member(names, map + 1))},
                          {"path", shownPath(path)},
                          {"keep_days", history.keepDays},
                          {"versions", versions}}));
        return kDone;
    }
    // Reached only for plain text: with JSON an empty history has already been printed as an empty
    // list of versions. Here standard output stays empty and the message goes to standard error.
    if (history.versions.empty()) {
        console.err(utf8(core::kNoHistoryMessage) + "\n" + shownPath(path) + "\n");
        return kDone;
    }
    std::string out = utf8(core::kHistoryHeadingOpening) + std::to_string(history.keepDays) +
                      utf8(core::kHistoryHeadingClosing) + shownPath(core::historyFolderOf(path)) + "\n";
    for (size_t k = history.versions.size(); k-- > 0;) {
        const core::SceneVersion& v = history.versions[k];
        // The time as the journal keeps it, without the seconds' T and offset.
        const std::string when = v.time.size() >= 19 ? v.time.substr(0, 10) + " " + v.time.substr(11, 8) : v.time;
        // The first five columns are always there: id, time, what, count and size. The change,
        // current and lost columns follow only where they apply, so a sixth column may be any of
        // the three and has to be told by its word, not by its place.
        out += std::to_string(v.id) + "\t" + when + "\t" + utf8(core::versionWhat(v)) + "\t" + utf8(core::kCountWord) +
               (v.count ? std::to_string(*v.count) : utf8(core::kNoCountWord)) + "\t" + utf8(core::kSizeWord) +
               std::to_string(v.size);
        if (!v.change.empty()) out += "\t" + utf8(core::kChangeWord) + v.change;
        if (&v == current) out += "\t" + utf8(core::kCurrentVersionMarker);
        if (!rebuilt[k]) out += "\t" + utf8(core::kLostVersionMarker);
        out += "\n";
    }
    console.out(out);
    return kDone;
}

namespace {

// revert --change: a change across maps taken back on every map it wrote.
int revertChange(const Arguments& a, Console& console) {
    if (!core::isChangeId(a.change)) throw WrongUsage(utf8(core::kBadChangeId) + a.change);
    const Text folder = gameFolder(a);
    // Every map of the game is looked at, since the change id alone does not say which maps it
    // wrote. An entry's place in both lists is its map index.
    std::vector<Text> allIds, allPaths;
    for (int32_t m = 0; m < core::kMapCount; ++m) {
        allIds.push_back(core::mapIdForIndex(m));
        allPaths.push_back(core::sceneFilePath(folder, allIds.back()));
    }
    // Filled by the search with the number of maps the change is said to have written, to be held
    // against the number found.
    uint32_t told = 0;
    const std::vector<size_t> found = core::mapsOfChange(allPaths, a.change, &told);
    if (found.empty()) throw Refused(utf8(core::kNoSuchChangeOpening) + a.change + utf8(core::kNoSuchChangeClosing) + "\n");
    // Only the maps found, so places shift: with found holding 2 and 5, paths[1] belongs to map
    // index 5 and is printed as map 6. From here on k counts within these lists, and found[k]
    // leads back to the map.
    std::vector<Text> ids, paths;
    for (const size_t k : found) {
        ids.push_back(allIds[k]);
        paths.push_back(allPaths[k]);
    }
    std::string names;
    for (const Text& id : ids) names += (names.empty() ? "" : utf8(core::kNamesSeparator)) + id;
    // A map whose history no longer holds its part would be left changed.
    if (found.size() < told)
        throw Refused(utf8(core::kChangePartsLostOpening) + std::to_string(told) + utf8(core::kChangePartsLostMiddle) +
                      std::to_string(found.size()) + utf8(core::kChangePartsLostClosing) + names + "\n" +
                      utf8(core::kNoMapChangedMessage) + "\n");
    // Read below with the same k as paths, and only once the call under it has passed the refusal
    // check.
    std::vector<core::ObjectDifference> differences;
    const core::AcrossMapsOutcome done =
        core::revertChangeAcrossMaps(paths, a.change, {.write = !a.dryRun}, &differences);
    // Each refused map is worded as the undoing of a change, with its own path and the system's
    // error for that map.
    refuseUnlessDone(done, paths, ids, [&paths](size_t k, const core::SceneChangeOutcome& m) {
        return refusalText(core::refusalMessageFor(core::RefusedChange::changeUndo, m.refusal), paths[k], m.error);
    });
    if (a.json) {
        nlohmann::json maps = nlohmann::json::array();
        for (size_t k = 0; k < paths.size(); ++k) {
            const core::ObjectDifference& d = differences[k];
            maps.push_back({{"map", found[k] + 1},
                            {"id", ids[k]},
                            {"path", shownPath(paths[k])},
                            {"brings_back", namesJson(d.broughtBack)},
                            {"takes_away", namesJson(d.takenAway)},
                            {"changes_back", namesJson(d.changedBack)},
                            {"count", countJson(d.countThen)}});
        }
        // "written" tells a dry run from a real one; "taken_back_as" is null when the undo was
        // given no change id of its own.
        console.out(dump({{"change", a.change},
                          {"written", !a.dryRun},
                          {"taken_back_as", done.changeId.empty() ? nlohmann::json() : nlohmann::json(done.changeId)},
                          {"maps", maps}}));
        return kDone;
    }
    std::string said = utf8(a.dryRun ? core::kRevertChangeDryRunOpening : core::kRevertedChangeOpening) + a.change +
                       utf8(core::kColonClosing) + names + "\n";
    std::string counts;
    for (size_t k = 0; k < paths.size(); ++k) {
        const core::ObjectDifference& d = differences[k];
        // Only a dry run spells out what would differ on each map. After a real undo the names and
        // the counts are all that is said, besides the new change id.
        if (a.dryRun) said += std::string(ids[k]) + utf8(core::kColonClosing) + message(core::differenceText(d));
        counts += std::string(ids[k]) + "\t" + (d.countThen ? std::to_string(*d.countThen) : std::string()) + "\n";
    }
    if (!done.changeId.empty()) said += utf8(core::kTakenBackAsOpening) + done.changeId + "\n";
    console.err(said);
    console.out(counts);
    return kDone;
}

}  // namespace

// With --change the work goes to revertChange before --map or --to is looked at. Otherwise one map
// goes back to one version: previewed first, then written unless it is a dry run or the file
// already matches.
int runRevert(const Arguments& a, Console& console) {
    if (a.wasGiven("--change")) return revertChange(a, console);
    const int32_t map = requiredMap(a);
    // The limit is the largest 64-bit value, so only zero, text that is not a number, and overflow
    // are refused here. Whether the version exists is left to the preview.
    const std::optional<uint64_t> id = positiveNumber(a.to, UINT64_MAX);
    if (!id) throw WrongUsage(utf8(core::kBadVersionId) + a.to);
    const Text mapId = core::mapIdForIndex(map);
    const Text path = core::sceneFilePath(gameFolder(a), mapId);
    // Made for real runs too: it refuses before any write, and both outputs take their differences
    // and count from it.
    const core::WriteBackPreview preview = core::previewRevert(path, *id);
    if (preview.refusal != core::ChangeRefusal::none)
        throw Refused(refusalText(core::refusalMessage(preview.refusal), path, {}));
    // Stays at its defaults when nothing is written, so its backedUp may be read only in the
    // branch for a write that went through.
    core::SceneChangeOutcome reverted;
    if (!a.dryRun && !preview.unchanged) {
        // Has a refusal of its own, checked again, because the file may have changed since the
        // preview was made.
        reverted = core::revertSceneToVersion(path, *id, {});
        if (reverted.refusal != core::ChangeRefusal::none)
            throw Refused(refusalText(core::refusalMessage(reverted.refusal), path, reverted.error));
    }
    const core::ObjectDifference& d = preview.difference;
    if (a.json) {
        console.out(dump({{"map", map + 1},
                          {"id", mapId},
                          {"path", shownPath(path)},
                          {"version", *id},
                          {"written", !a.dryRun && !preview.unchanged},
                          {"brings_back", namesJson(d.broughtBack)},
                          {"takes_away", namesJson(d.takenAway)},
                          {"changes_back", namesJson(d.changedBack)},
                          {"count", countJson(d.countThen)}}));
        return kDone;
    }
    const std::string version = std::to_string(*id);
    std::string said;
    // Asked before the dry run, so a dry run over a file already at that version says it is
    // unchanged instead of listing differences.
    if (preview.unchanged) said = utf8(core::kRevertUnchangedMessage) + shownPath(path) + "\n";
    else if (a.dryRun)
        said = utf8(core::kRevertDryRunOpening) + version + utf8(core::kColonClosing) + shownPath(path) + "\n" +
               message(core::differenceText(d));
    else {
        said = utf8(core::kRevertedOpening) + version + utf8(core::kColonClosing) + shownPath(path) + "\n";
        if (!reverted.backedUp) said += message(core::noBackupLine(mapId));
    }
    console.err(said);
    // The line is printed even without a count, so a script reading standard output gets an empty
    // line, not nothing.
    console.out((d.countThen ? std::to_string(*d.countThen) : std::string()) + "\n");
    return kDone;
}

}  // namespace cli
