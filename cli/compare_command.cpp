// adder-cli diff and merge: scene files compared and merged by their
// objects, as git calls them (a diff driver, a merge driver). Both read what
// they are given and write nothing but the merge's result; a file they
// cannot take is a usage error to git (exit 2), as a diff's trouble is.
#include <nlohmann/json.hpp>

#include <charconv>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/user_path.h"
#include "core/history/rebuilding.h"
#include "core/scene/difference_text.h"
#include "core/scene/map_catalogue.h"
#include "core/scene/object_diff.h"
#include "core/scene/object_merge.h"
#include "core/scene/scene_text.h"
#include "core/texts/messages.h"
#include "textfile/files.h"
#include "textfile/utf8_text.h"

namespace cli {

namespace {

using Kind = core::ObjectDifferenceEntry::Kind;

std::string dumped(const nlohmann::json& j) { return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n"; }

// A file named on the command line, whole; refused when it cannot be read
// or holds a byte that would cut it. Its bytes are looked at where they were
// read: a scene may be large.
struct GivenFile {
    textfile::WholeFile file;
    std::string_view text() const {
        return {reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()};
    }
};

GivenFile fileGiven(const Arguments& a, const std::string& given) {
    GivenFile out{textfile::readWholeFileNamedInUtf8(pathFromStart(a.startedIn, given))};
    if (out.file.outcome != textfile::ReadOutcome::read) throw WrongUsage(utf8(core::kCompareUnreadableMessage) + given);
    const std::string_view text = out.text();
    if (text.find('\0') != std::string_view::npos || text.find('\x1A') != std::string_view::npos)
        throw WrongUsage(utf8(core::kCompareTerminatorMessage) + given);
    return out;
}

std::optional<uint64_t> versionNumber(const std::string& text) {
    uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value == 0) return std::nullopt;
    return value;
}

// A version of a map from its history, or the file as it is now.
std::string versionGiven(const Text& path, const std::string& version, const std::string& now,
                         const core::SceneHistory& history) {
    if (version.empty()) return now;
    const std::optional<uint64_t> id = versionNumber(version);
    if (!id) throw WrongUsage(utf8(core::kBadVersionId) + version);
    const std::optional<Text> text = core::rebuiltVersion(path, history, *id, {now, textfile::digestOf(now)});
    if (!text) throw WrongUsage(utf8(core::kVersionNotRebuilt) + version);
    return *text;
}

std::string said(const core::SceneObjectDiff& d) {
    std::string out;
    for (const core::ObjectDifferenceEntry& e : d.entries) {
        out += utf8(core::differenceLineText(e));
        if (e.kind != Kind::outside) out += " " + utf8(e.name);
        out += "\xEF\xBC\x9A" + utf8(core::differenceText(e)) + "\n";  // "："
    }
    if (const Text count = core::countChangeText(d); !count.empty()) out += utf8(count) + "\n";
    return out;
}

nlohmann::json jsonOf(const core::SceneObjectDiff& d) {
    static const char* kinds[] = {"added", "removed", "changed", "outside"};
    nlohmann::json list = nlohmann::json::array();
    for (const core::ObjectDifferenceEntry& e : d.entries) {
        const core::ObjectFieldChanges& f = e.fields;
        nlohmann::json fields = nlohmann::json::object();
        const auto pair = [](const std::array<Text, 2>& p) { return nlohmann::json{{"old", utf8(p[0])}, {"new", utf8(p[1])}}; };
        if (f.moved) fields["move"] = {{"dx", (*f.moved)[0]}, {"dy", (*f.moved)[1]}, {"dz", (*f.moved)[2]}};
        if (f.turned) fields["turn"] = pair(*f.turned);
        if (f.renamed) fields["name"] = pair(*f.renamed);
        if (f.model) fields["model"] = pair(*f.model);
        if (f.otherLines) fields["other_lines"] = true;
        const auto line = [](uint32_t l) { return l ? nlohmann::json(l) : nlohmann::json(); };
        list.push_back({{"kind", kinds[static_cast<int>(e.kind)]},
                        {"name", e.kind == Kind::outside ? nlohmann::json() : nlohmann::json(utf8(e.name))},
                        {"old_line", line(e.oldLine)},
                        {"new_line", line(e.newLine)},
                        {"fields", fields}});
    }
    const auto count = [](const std::optional<int32_t>& c) { return c ? nlohmann::json(*c) : nlohmann::json(); };
    return {{"differences", list}, {"count", {{"old", count(d.oldCount)}, {"new", count(d.newCount)}}}};
}

std::string fieldName(const core::MergeConflict& c) {
    using Field = core::MergeConflict::Field;
    switch (c.field) {
    case Field::name: return utf8(core::kConflictName);
    case Field::position: return utf8(core::kConflictPosition);
    case Field::model: return utf8(core::kConflictModel);
    case Field::turn: return utf8(core::kConflictTurn);
    case Field::line: return utf8(c.what);
    case Field::block: return utf8(core::kConflictBlock);
    case Field::removed: return utf8(core::kConflictRemoved);
    case Field::head: return utf8(core::kConflictHead);
    case Field::tail: return utf8(core::kConflictTail);
    }
    return {};
}

// The differences on standard output; the exit status as diff's.
int said(const Arguments& a, Console& console, const core::SceneObjectDiff& d, const std::string& heading, bool asGit) {
    if (a.json) console.out(dumped(jsonOf(d)));
    else if (!d.same()) console.out(heading + said(d));
    // git takes any other status from its diff driver for a failure.
    return asGit || d.same() ? kDone : kRefused;
}

}  // namespace

int runDiff(const Arguments& a, Console& console) {
    std::string before, after, heading;
    bool asGit = false;
    if (a.files.size() == 7) {
        // As git's diff driver calls it: path, old file, old hex, old mode, new file, new hex, new mode.
        // A file git gives as absent (an add, a removal) is an empty one.
        const auto orEmpty = [&](const std::string& given) {
            const textfile::WholeFile f = textfile::readWholeFileNamedInUtf8(pathFromStart(a.startedIn, given));
            return f.outcome == textfile::ReadOutcome::read ? std::string(f.bytes.begin(), f.bytes.end()) : std::string();
        };
        before = orEmpty(a.files[1]);
        after = orEmpty(a.files[4]);
        heading = "diff " + a.files[0] + "\n";
        asGit = true;
    } else if (a.files.size() == 2 && !a.wasGiven("--map") && !a.wasGiven("--from") && !a.wasGiven("--to")) {
        const GivenFile was = fileGiven(a, a.files[0]), is = fileGiven(a, a.files[1]);
        return said(a, console, core::diffSceneObjects(was.text(), is.text()), "", false);
    } else if (a.files.empty() && a.wasGiven("--map") && a.wasGiven("--from")) {
        const Text path = core::sceneFilePath(gameFolder(a), core::mapIdForIndex(requiredMap(a)));
        const textfile::FileText now = textfile::readFileText(path);
        if (now.outcome != textfile::ReadOutcome::read) throw WrongUsage(utf8(core::kCompareUnreadableMessage) + shownPath(path));
        const std::string text(now.text);
        const core::SceneHistory history = core::readSceneHistory(path, textfile::digestOf(text));
        before = versionGiven(path, a.fromVersion, text, history);
        after = versionGiven(path, a.to, text, history);
    } else {
        throw WrongUsage(utf8(core::kDiffNeedsFiles));
    }
    return said(a, console, core::diffSceneObjects(before, after), heading, asGit);
}

int runMerge(const Arguments& a, Console& console) {
    if (a.files.size() != 3) throw WrongUsage(utf8(core::kMergeNeedsFiles));
    GivenFile files[3];
    for (size_t k = 0; k < 3; ++k) {
        files[k] = fileGiven(a, a.files[k]);
        if (!core::readObjectCount(files[k].text())) throw WrongUsage(utf8(core::kMergeNoCountLineMessage) + a.files[k]);
    }
    const core::SceneMerge merged = core::mergeScenes(files[0].text(), files[1].text(), files[2].text());
    // Into ours, as git expects of a merge driver, unless told otherwise.
    const std::string target = pathFromStart(a.startedIn, a.output.empty() ? a.files[1] : a.output);
    std::string gbkTarget;
    if (!textfile::utf8ToGbk(target, gbkTarget) ||
        !textfile::writeWholeFile(gbkTarget, merged.text))
        throw WrongUsage(utf8(core::kMergeOutputNotWritten) + target);
    std::string said;
    nlohmann::json conflicts = nlohmann::json::array();
    for (const core::MergeConflict& c : merged.conflicts) {
        said += utf8(core::kConflictOpening) + std::to_string(c.line) + utf8(core::kDiffLineClosing) +
                (c.name.empty() ? "" : " " + utf8(c.name)) + utf8(core::kConflictOf) + fieldName(c) +
                utf8(core::kConflictBase) + utf8(c.base) + utf8(core::kConflictOurs) + utf8(c.ours) +
                utf8(core::kConflictTheirs) + utf8(c.theirs) + utf8(core::kConflictClosing) + "\n";
        conflicts.push_back({{"name", c.name.empty() ? nlohmann::json() : nlohmann::json(utf8(c.name))},
                             {"line", c.line},
                             {"field", fieldName(c)},
                             {"base", utf8(c.base)},
                             {"ours", utf8(c.ours)},
                             {"theirs", utf8(c.theirs)}});
    }
    if (!merged.conflicts.empty())
        said += utf8(core::kMergeConflictsOpening) + std::to_string(merged.conflicts.size()) +
                utf8(core::kMergeConflictsClosing) + target + "\n";
    console.err(said);
    if (a.json) console.out(dumped({{"written", target}, {"conflicts", conflicts}}));
    return merged.conflicts.empty() ? kDone : kRefused;
}

}  // namespace cli
