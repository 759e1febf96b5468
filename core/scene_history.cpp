#include "core/scene_history.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <set>

#include "core/messages.h"
#include "core/scene_delta.h"

namespace core {

using namespace textfile;

namespace {

constexpr std::string_view kJournalName = "versions.txt";
constexpr std::string_view kKeepDaysName = "keep-days.txt";
// Old versions go in batches: where the oldest kept version must then be
// kept whole, that copy is made at most once for this many changes.
constexpr size_t kPruneBatch = 20;

struct KindName {
    VersionKind kind;
    std::string_view name;
};
constexpr KindName kKindNames[] = {
    {VersionKind::found, "found"},   {VersionKind::add, "add"},         {VersionKind::batch, "batch"},
    {VersionKind::edit, "edit"},     {VersionKind::move, "move"},       {VersionKind::turn, "turn"},
    {VersionKind::duplicate, "duplicate"}, {VersionKind::remove, "remove"}, {VersionKind::restore, "restore"},
    {VersionKind::revert, "revert"}, {VersionKind::undo, "undo"},     {VersionKind::fix, "fix"},
};

std::optional<VersionKind> kindNamed(std::string_view name) {
    for (const KindName& k : kKindNames)
        if (k.name == name) return k.kind;
    return std::nullopt;
}

Text inFolder(std::string_view scenePath, std::string_view name) {
    return concatTexts({historyFolderOf(scenePath), "\\", name});
}

Text versionFileName(uint64_t id, bool whole) {
    char name[32];
    std::snprintf(name, sizeof name, "%06llu%s", static_cast<unsigned long long>(id), whole ? ".des" : ".diff");
    return name;
}

Text versionPath(std::string_view scenePath, uint64_t id, bool whole) {
    return inFolder(scenePath, versionFileName(id, whole));
}

std::optional<uint64_t> wholeNumber(std::string_view text) {
    uint64_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// The version a file of the folder holds, by its name ("000012.des" whole,
// "000012.diff" a difference); nothing for any other file.
struct VersionFile {
    uint64_t id;
    bool whole;
};
std::optional<VersionFile> versionFileNamed(std::string_view name) {
    const size_t dot = name.find('.');
    if (dot < 6 || dot == std::string_view::npos) return std::nullopt;
    const std::string_view suffix = name.substr(dot);
    if (suffix != ".des" && suffix != ".diff") return std::nullopt;
    const std::optional<uint64_t> id = wholeNumber(name.substr(0, dot));
    if (!id || *id == 0) return std::nullopt;
    return VersionFile{*id, suffix == ".des"};
}

// A journal line: the fields, a tab, and the first 8 hex digits of the
// fields' digest, so a line half written (or half overwritten) is not read.
Text journalLine(const std::vector<Text>& fields) {
    Text body;
    for (size_t k = 0; k < fields.size(); ++k) {
        if (k) body += '\t';
        body += fields[k];
    }
    return concatTexts({body, "\t", digestHex(digestOf(body)).substr(0, 8), "\r\n"});
}

// Tabs and line breaks would split a record: a name holding one is written with spaces.
Text oneField(std::string_view text) {
    Text out(text);
    std::replace_if(out.begin(), out.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return out;
}

Text versionLine(const SceneVersion& v) {
    return journalLine({"v", std::to_string(v.id), v.time, Text(versionKindName(v.kind)),
                        v.count ? std::to_string(*v.count) : "-", std::to_string(v.size), digestHex(v.digest),
                        std::to_string(v.from), std::to_string(v.to), v.whole ? "whole" : "diff", oneField(v.objects)});
}

Text doneLine(uint64_t id) { return journalLine({"d", std::to_string(id)}); }

// The records of the journal that are whole and checked, in order.
std::vector<TextList> journalRecords(std::string_view journal) {
    std::vector<TextList> out;
    size_t at = 0;
    for (;;) {
        const size_t lf = journal.find('\n', at);
        if (lf == std::string_view::npos) break;  // a last line without its end is torn
        std::string_view line = journal.substr(at, lf - at);
        at = lf + 1;
        if (line.empty() || line.back() != '\r') continue;
        line.remove_suffix(1);
        const size_t tab = line.rfind('\t');
        if (tab == std::string_view::npos) continue;
        const std::string_view body = line.substr(0, tab);
        if (digestHex(digestOf(body)).substr(0, 8) != line.substr(tab + 1)) continue;
        TextList fields;
        size_t from = 0;
        for (;;) {
            const size_t t = body.find('\t', from);
            fields.emplace_back(body.substr(from, t == std::string_view::npos ? std::string_view::npos : t - from));
            if (t == std::string_view::npos) break;
            from = t + 1;
        }
        out.push_back(std::move(fields));
    }
    return out;
}

std::optional<SceneVersion> versionOf(const TextList& f) {
    if (f.size() != 11 || f[0] != "v") return std::nullopt;
    SceneVersion v;
    const std::optional<uint64_t> id = wholeNumber(f[1]), size = wholeNumber(f[5]), from = wholeNumber(f[7]),
                                  to = wholeNumber(f[8]);
    const std::optional<VersionKind> kind = kindNamed(f[3]);
    const std::optional<Digest> digest = digestFromHex(f[6]);
    if (!id || *id == 0 || !size || !from || !to || !kind || !digest || (f[9] != "whole" && f[9] != "diff"))
        return std::nullopt;
    if (f[4] != "-") {
        int32_t count = 0;
        const auto [ptr, ec] = std::from_chars(f[4].data(), f[4].data() + f[4].size(), count);
        if (ec != std::errc() || ptr != f[4].data() + f[4].size()) return std::nullopt;
        v.count = count;
    }
    v.id = *id;
    v.time = f[2];
    v.kind = *kind;
    v.size = *size;
    v.digest = *digest;
    v.from = *from;
    v.to = *to;
    v.whole = f[9] == "whole";
    v.objects = f[10];
    return v;
}

Text readText(std::string_view path) {
    WholeFile file = readWholeFileShared(path);
    return Text(file.bytes.begin(), file.bytes.end());
}

HistoryClock clockInUse = nullptr;

}  // namespace

std::string_view versionKindName(VersionKind kind) {
    for (const KindName& k : kKindNames)
        if (k.kind == kind) return k.name;
    return "found";
}

Text historyFolderOf(std::string_view scenePath) { return concatTexts({scenePath, kHistorySuffix}); }

void setHistoryClock(HistoryClock clock) { clockInUse = clock; }

LocalTime historyNow() { return clockInUse ? clockInUse() : localTimeNow(); }

SceneHistory readSceneHistory(std::string_view scenePath, const std::optional<Digest>& current) {
    SceneHistory history;
    const Text keep = readText(inFolder(scenePath, kKeepDaysName));
    // The digits at its start; a line break or a note after them is the user's.
    const std::string_view digits =
        std::string_view(keep).substr(0, std::min<size_t>(keep.find_first_not_of("0123456789"), 9));
    if (const std::optional<uint64_t> days = wholeNumber(digits); days && *days >= 1)
        history.keepDays = static_cast<uint32_t>(std::min<uint64_t>(*days, 100000));
    std::vector<SceneVersion> all;
    std::set<uint64_t> vouched;  // done, or named by a later record: it was the file
    WholeFile journal = readWholeFileShared(inFolder(scenePath, kJournalName));
    history.readable = journal.outcome != ReadOutcome::refused;
    const Text records(journal.bytes.begin(), journal.bytes.end());
    Bytes().swap(journal.bytes);
    for (const TextList& record : journalRecords(records)) {
        if (std::optional<SceneVersion> v = versionOf(record)) {
            // Ids only grow; a record out of order is not this journal's.
            if (!all.empty() && v->id <= all.back().id) continue;
            if (v->from) vouched.insert(v->from);
            if (v->to) vouched.insert(v->to);
            all.push_back(std::move(*v));
        } else if (record.size() == 2 && record[0] == "d") {
            if (const std::optional<uint64_t> id = wholeNumber(record[1])) vouched.insert(*id);
        }
    }
    if (!all.empty()) history.nextId = all.back().id + 1;
    for (size_t k = 0; k < all.size(); ++k) {
        const SceneVersion& v = all[k];
        const bool landed = v.kind == VersionKind::found || vouched.count(v.id) ||
                            (k + 1 == all.size() && current && *current == v.digest);
        if (landed) history.versions.push_back(v);
    }
    return history;
}

const SceneVersion* versionWithId(const SceneHistory& history, uint64_t id) {
    for (const SceneVersion& v : history.versions)
        if (v.id == id) return &v;
    return nullptr;
}

const SceneVersion* currentVersion(const SceneHistory& history, const std::optional<Digest>& current) {
    if (!current) return nullptr;
    for (auto it = history.versions.rbegin(); it != history.versions.rend(); ++it)
        if (it->digest == *current) return &*it;
    return nullptr;
}

namespace {

std::optional<SceneDelta> deltaOf(std::string_view scenePath, uint64_t id) {
    WholeFile file = readWholeFileShared(versionPath(scenePath, id, false));
    if (file.outcome != ReadOutcome::read) return std::nullopt;
    return deltaFromFileText(std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()));
}

// The versions from `id` back along what each was made from, to the first
// that is kept whole (forward) or the one the file holds (backward).
std::vector<const SceneVersion*> chainBack(const SceneHistory& history, uint64_t id, uint64_t stopAt) {
    std::vector<const SceneVersion*> chain;
    for (const SceneVersion* v = versionWithId(history, id); v; v = v->whole ? nullptr : versionWithId(history, v->from)) {
        if (std::find(chain.begin(), chain.end(), v) != chain.end()) return {};  // a loop: not this journal's
        chain.push_back(v);
        if (v->id == stopAt) break;
    }
    return chain;
}

std::optional<Text> checked(std::optional<Text> text, const SceneVersion& v) {
    if (!text || text->size() != v.size || digestOf(*text) != v.digest) return std::nullopt;
    return text;
}

// Forward from the nearest version kept whole.
std::optional<Text> forwardTo(std::string_view scenePath, const std::vector<const SceneVersion*>& chain) {
    if (chain.empty() || !chain.back()->whole) return std::nullopt;
    std::optional<Text> text = checked(readText(versionPath(scenePath, chain.back()->id, true)), *chain.back());
    for (size_t k = chain.size() - 1; text && k-- > 0;) {
        const std::optional<SceneDelta> delta = deltaOf(scenePath, chain[k]->id);
        text = delta ? appliedForward(std::move(*text), *delta) : std::nullopt;
    }
    return text ? checked(std::move(text), *chain.front()) : std::nullopt;
}

// Backward from the file as it is now, through the versions between.
std::optional<Text> backwardTo(std::string_view scenePath, const SceneHistory& history, uint64_t id,
                               const CurrentScene& current) {
    const SceneVersion* now = currentVersion(history, current.digest);
    if (!now) return std::nullopt;
    const std::vector<const SceneVersion*> chain = chainBack(history, now->id, id);
    if (chain.empty() || chain.back()->id != id) return std::nullopt;
    std::optional<Text> text = Text(current.text);
    for (size_t k = 0; text && k + 1 < chain.size(); ++k) {
        const std::optional<SceneDelta> delta = deltaOf(scenePath, chain[k]->id);
        text = delta ? appliedBackward(std::move(*text), *delta) : std::nullopt;
    }
    return text ? checked(std::move(text), *chain.back()) : std::nullopt;
}

}  // namespace

std::optional<Text> rebuiltVersion(std::string_view scenePath, const SceneHistory& history, uint64_t id,
                                   const CurrentScene& current) {
    const SceneVersion* v = versionWithId(history, id);
    if (!v) return std::nullopt;
    if (current.digest && *current.digest == v->digest && current.text.size() == v->size) return Text(current.text);
    // The shorter way first; the other where a file of the first is missing.
    const std::vector<const SceneVersion*> forward = chainBack(history, id, 0);
    const SceneVersion* now = currentVersion(history, current.digest);
    const std::vector<const SceneVersion*> backward = now ? chainBack(history, now->id, id) : std::vector<const SceneVersion*>{};
    const bool backwardReaches = !backward.empty() && backward.back()->id == id;
    if (backwardReaches && (backward.size() <= forward.size() || !forward.back()->whole)) {
        if (std::optional<Text> text = backwardTo(scenePath, history, id, current)) return text;
        return forwardTo(scenePath, forward);
    }
    if (std::optional<Text> text = forwardTo(scenePath, forward)) return text;
    return backwardReaches ? backwardTo(scenePath, history, id, current) : std::nullopt;
}

std::vector<bool> versionsRebuildable(std::string_view scenePath, const SceneHistory& history,
                                      const CurrentScene& current) {
    std::vector<bool> out(history.versions.size(), false);
    // Forward in one pass, each version from the one before where it was made from it.
    std::optional<Text> last;
    uint64_t lastId = 0;
    for (size_t k = 0; k < history.versions.size(); ++k) {
        const SceneVersion& v = history.versions[k];
        std::optional<Text> text;
        if (v.whole) text = checked(readText(versionPath(scenePath, v.id, true)), v);
        else if (last && lastId == v.from) {
            const std::optional<SceneDelta> delta = deltaOf(scenePath, v.id);
            text = delta ? checked(appliedForward(std::move(*last), *delta), v) : std::nullopt;
        } else
            text = forwardTo(scenePath, chainBack(history, v.id, 0));
        out[k] = text.has_value();
        last = std::move(text);
        lastId = out[k] ? v.id : 0;
    }
    // Backward from the file for those the forward pass could not reach.
    const SceneVersion* now = currentVersion(history, current.digest);
    if (!now) return out;
    std::optional<Text> text = Text(current.text);
    for (const SceneVersion* v : chainBack(history, now->id, 0)) {
        const auto k = static_cast<size_t>(v - history.versions.data());
        if (!text) break;
        text = checked(std::move(text), *v);
        if (!text) break;
        out[k] = true;
        if (v->whole) break;
        const std::optional<SceneDelta> delta = deltaOf(scenePath, v->id);
        text = delta ? appliedBackward(std::move(*text), *delta) : std::nullopt;
    }
    return out;
}

Text versionWhat(const SceneVersion& v) {
    std::string_view verb;
    switch (v.kind) {
    case VersionKind::found: return v.objects;
    case VersionKind::add:
    case VersionKind::batch: verb = kAddVerb; break;
    case VersionKind::edit: verb = kEditVerb; break;
    case VersionKind::move: verb = kMoveVerb; break;
    case VersionKind::turn: verb = kTurnVerb; break;
    case VersionKind::duplicate: verb = kDuplicateVerb; break;
    case VersionKind::remove: verb = kRemoveVerb; break;
    case VersionKind::restore: verb = kRestoreVerb; break;
    case VersionKind::revert: verb = kRevertVerb; break;
    case VersionKind::undo: verb = kUndoVerb; break;
    case VersionKind::fix: verb = kFixVerb; break;
    }
    return v.objects.empty() ? Text(verb) : concatTexts({verb, " ", v.objects});
}

namespace {

struct JournalTime {
    int year, month, day, hour, minute;
};

std::optional<JournalTime> parsedTime(std::string_view t) {
    // "YYYY-MM-DDTHH:MM..."
    if (t.size() < 16 || t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':') return std::nullopt;
    const auto field = [&t](size_t at, size_t n) { return wholeNumber(t.substr(at, n)); };
    const auto y = field(0, 4), mo = field(5, 2), d = field(8, 2), h = field(11, 2), mi = field(14, 2);
    if (!y || !mo || !d || !h || !mi) return std::nullopt;
    return JournalTime{static_cast<int>(*y), static_cast<int>(*mo), static_cast<int>(*d), static_cast<int>(*h),
                       static_cast<int>(*mi)};
}

std::chrono::sys_days dayOf(int year, int month, int day) {
    return std::chrono::sys_days(std::chrono::year(year) / std::chrono::month(static_cast<unsigned>(month)) /
                                 std::chrono::day(static_cast<unsigned>(day)));
}

Text twoDigits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// Minutes since 1970 in UTC of a journal time; nothing when it is not one.
std::optional<int64_t> utcMinutes(std::string_view t) {
    const std::optional<JournalTime> j = parsedTime(t);
    if (!j || t.size() < 25 || (t[19] != '+' && t[19] != '-') || t[22] != ':') return std::nullopt;
    const auto oh = wholeNumber(t.substr(20, 2)), om = wholeNumber(t.substr(23, 2));
    if (!oh || !om) return std::nullopt;
    const int64_t offset = static_cast<int64_t>(*oh * 60 + *om) * (t[19] == '-' ? -1 : 1);
    const int64_t days = dayOf(j->year, j->month, j->day).time_since_epoch().count();
    return days * 1440 + j->hour * 60 + j->minute - offset;
}

}  // namespace

Text versionWhen(std::string_view time, const LocalTime& now) {
    const std::optional<JournalTime> t = parsedTime(time);
    if (!t) return Text(time);
    const Text clock = concatTexts({twoDigits(t->hour), ":", twoDigits(t->minute)});
    const auto days = (dayOf(now.year, now.month, now.day) - dayOf(t->year, t->month, t->day)).count();
    if (days == 0) return concatTexts({kTodayWord, " ", clock});
    if (days == 1) return concatTexts({kYesterdayWord, " ", clock});
    if (t->year == now.year)
        return concatTexts({std::to_string(t->month), kMonthWord, std::to_string(t->day), kDayWord, " ", clock});
    return concatTexts({std::to_string(t->year), "-", twoDigits(t->month), "-", twoDigits(t->day), " ", clock});
}

Text journalTime(const LocalTime& t) {
    char text[40];
    const int offset = t.offsetMinutes < 0 ? -t.offsetMinutes : t.offsetMinutes;
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second, t.offsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
    return text;
}

bool storeKeepDays(std::string_view scenePath, uint32_t days) {
    if (days < 1 || !makeFolder(historyFolderOf(scenePath))) return false;
    return writeWholeFileKeepingBackup(inFolder(scenePath, kKeepDaysName), std::to_string(days) + "\r\n", {}).written;
}

namespace {

// An undo stands for the version it went back to: the next undo goes
// further back, never forward again.
const SceneVersion* standsFor(const SceneHistory& history, const SceneVersion* v) {
    for (size_t guard = 0; v && v->kind == VersionKind::undo && guard < history.versions.size(); ++guard)
        v = versionWithId(history, v->to);
    return v;
}

}  // namespace

std::optional<HistoryUndo> historyUndoOffer(const SceneHistory& history, const std::optional<Digest>& current) {
    if (history.versions.empty() || !current || history.versions.back().digest != *current) return std::nullopt;
    const SceneVersion* v = standsFor(history, &history.versions.back());
    if (!v || v->kind == VersionKind::found || !v->from || !versionWithId(history, v->from)) return std::nullopt;
    return HistoryUndo{*v, v->from};
}

VersionRecording recordVersionBeforeWrite(std::string_view scenePath, const FileText& read,
                                          const std::optional<Digest>& readDigest, std::string_view newText,
                                          const Digest& newDigest, std::optional<int32_t> newCount,
                                          const VersionNote& note, const SceneDelta* delta) {
    VersionRecording out;
    const Text folder = historyFolderOf(scenePath);
    if (!makeFolder(folder)) {
        out.error = {FileStep::appendRecord, 3};  // the path was not found
        return out;
    }
    // A file cut at a terminator byte is still kept whole, by its bytes: a
    // revert or a restore over it must not leave it nowhere.
    std::optional<Digest> fileDigest = readDigest;
    uint64_t fileSize = read.text.size();
    if (!fileDigest && read.outcome == ReadOutcome::read && read.cut) {
        WholeFile whole = readWholeFileShared(scenePath);
        if (whole.outcome != ReadOutcome::read) {
            out.error = {FileStep::read, 0};
            return out;
        }
        fileDigest = digestOf(std::string_view(reinterpret_cast<const char*>(whole.bytes.data()), whole.bytes.size()));
        fileSize = whole.bytes.size();
    }
    const Text journal = inFolder(scenePath, kJournalName);
    SceneHistory history = readSceneHistory(scenePath, fileDigest);
    // A journal that cannot be read is no empty history: numbering from 1
    // again would write over the versions it names.
    const std::optional<std::vector<Text>> names = filesInFolder(folder);
    if (!history.readable || !names) {
        out.error = {FileStep::read, 0};
        return out;
    }
    // Ids never take the number of a file already in the folder, named or not.
    for (const Text& name : *names)
        if (const std::optional<VersionFile> f = versionFileNamed(name)) history.nextId = std::max(history.nextId, f->id + 1);
    // A last record torn by a kill must not run into this one.
    Text lead;
    {
        const Text before = readText(journal);
        if (!before.empty() && before.back() != '\n') lead = "\r\n";
    }
    const Text time = journalTime(historyNow());
    uint64_t from = 0;
    const bool known = !history.versions.empty() && fileDigest && history.versions.back().digest == *fileDigest;
    if (known) {
        from = history.versions.back().id;
    } else if (fileDigest) {
        // Another program's version (or the file before the first change):
        // kept whole before it is written over.
        SceneVersion found;
        found.id = history.nextId++;
        found.time = time;
        found.kind = VersionKind::found;
        found.objects = Text(history.versions.empty() ? kFirstFoundWhat : kOutsideFoundWhat);
        found.count = readObjectCount(read.text);
        found.size = fileSize;
        found.digest = *fileDigest;
        found.whole = true;
        if ((out.error = keepCopyOf(scenePath, versionPath(scenePath, found.id, true))).failed()) return out;
        out.foundId = found.id;
        if ((out.error = appendAndFlush(journal, concatTexts({lead, versionLine(found)}))).failed()) return out;
        lead.clear();
        from = found.id;
    }
    SceneVersion made;
    made.id = history.nextId++;
    made.time = time;
    made.kind = note.kind;
    made.objects = note.objects;
    made.to = note.to;
    if ((note.kind == VersionKind::undo || note.kind == VersionKind::revert) && !made.to) {
        // The version whose bytes go back: for an undo the one before the
        // change it takes back, else the newest the history holds with them.
        const SceneVersion* undone = known ? standsFor(history, &history.versions.back()) : nullptr;
        const SceneVersion* before = undone ? versionWithId(history, undone->from) : nullptr;
        if (note.kind == VersionKind::undo && before && before->digest == newDigest) {
            made.to = before->id;
            if (made.objects.empty()) made.objects = versionWhat(*undone);
        }
        for (auto it = history.versions.rbegin(); it != history.versions.rend() && !made.to; ++it)
            if (it->digest == newDigest) made.to = it->id;
    }
    made.count = newCount;
    made.size = newText.size();
    made.digest = newDigest;
    made.from = from;
    // Without a version to start from (the file was missing), or from one
    // whose bytes are not the text read (cut at a terminator byte), the new
    // one is kept whole.
    made.whole = from == 0 || read.cut;
    const Text stored = made.whole ? Text(newText) : deltaFileText(delta ? *delta : deltaBetween(read.text, newText));
    if ((out.error = appendAndFlush(versionPath(scenePath, made.id, made.whole), stored)).failed()) return out;
    if ((out.error = appendAndFlush(journal, concatTexts({lead, versionLine(made)}))).failed()) return out;
    out.id = made.id;
    return out;
}

namespace {

// When each version was made, for pruning, as far as its stamp can be
// trusted: ids give the order, stamps only the time. A stamp later than now,
// or earlier than the trusted stamp before it (a clock set wrong for a
// while), is not trusted and takes the time of the trusted one before it
// (the first trusted one, or now, for those at the start). The times then
// never fall along the versions, so the old ones are those at the start.
std::vector<int64_t> trustedMinutes(const std::vector<SceneVersion>& all, int64_t now) {
    std::vector<std::optional<int64_t>> stamps;
    for (const SceneVersion& v : all) stamps.push_back(utcMinutes(v.time));
    std::vector<int64_t> out(all.size(), now);
    std::optional<int64_t> last;
    size_t leading = 0;  // versions before the first trusted one
    for (size_t k = 0; k < all.size(); ++k) {
        const std::optional<int64_t>& t = stamps[k];
        if (t && *t <= now && (!last || *t >= *last)) last = t;
        if (last) out[k] = *last;
        else ++leading;
    }
    const int64_t firstTrusted = leading < out.size() ? out[leading] : now;
    std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(leading), firstTrusted);
    return out;
}

// Versions past the limit go, oldest first, never the newest ones kept
// always; the oldest kept one is then kept whole if it was a difference.
// Gives the history as it is afterwards.
SceneHistory pruneOldVersions(std::string_view scenePath, std::string_view currentText, const Digest& currentDigest) {
    SceneHistory history = readSceneHistory(scenePath, currentDigest);
    const std::vector<SceneVersion>& all = history.versions;
    if (all.size() <= kVersionsAlwaysKept) return history;
    const LocalTime now = historyNow();
    const std::optional<int64_t> nowMinutes = utcMinutes(journalTime(now));
    if (!nowMinutes) return history;
    const int64_t limit = *nowMinutes - static_cast<int64_t>(history.keepDays) * 1440;
    const std::vector<int64_t> made = trustedMinutes(all, *nowMinutes);
    size_t old = 0;
    while (old < all.size() - kVersionsAlwaysKept && made[old] < limit) ++old;
    const SceneVersion& first = all[old];
    if (old == 0 || (!first.whole && old < kPruneBatch)) return history;
    SceneVersion kept = first;
    if (!first.whole) {
        const std::optional<Text> text =
            rebuiltVersion(scenePath, history, first.id, {currentText, currentDigest});
        const Text wholePath = versionPath(scenePath, first.id, true);
        if (!text || !writeWholeFileKeepingBackup(wholePath, *text, {}).written) return history;  // keep them all rather than lose one
        kept.whole = true;
        kept.from = 0;
    }
    Text journal = versionLine(kept);
    for (size_t k = old + 1; k < all.size(); ++k) journal += versionLine(all[k]);
    for (size_t k = old; k < all.size(); ++k) journal += doneLine(all[k].id);
    if (!writeWholeFileKeepingBackup(inFolder(scenePath, kJournalName), journal, {}).written) return history;
    // The files of the versions dropped go with the folder's other unnamed files.
    history.versions.erase(history.versions.begin(), history.versions.begin() + static_cast<std::ptrdiff_t>(old));
    history.versions.front() = kept;
    return history;
}

// Takes out the version files no version kept names: a refused or failed
// write's, a stopped prune's.
void removeUnnamedFiles(std::string_view scenePath, const SceneHistory& history) {
    const std::optional<std::vector<Text>> names = filesInFolder(historyFolderOf(scenePath));
    if (!names) return;
    std::set<std::pair<uint64_t, bool>> named;
    for (const SceneVersion& v : history.versions) named.emplace(v.id, v.whole);
    for (const Text& name : *names)
        if (const std::optional<VersionFile> f = versionFileNamed(name); f && !named.count({f->id, f->whole}))
            removeFileAt(inFolder(scenePath, name));
}

}  // namespace

void recordVersionWritten(std::string_view scenePath, uint64_t id, std::string_view newText, const Digest& newDigest) {
    if (appendAndFlush(inFolder(scenePath, kJournalName), doneLine(id)).failed()) return;
    const SceneHistory history = pruneOldVersions(scenePath, newText, newDigest);
    if (history.readable) removeUnnamedFiles(scenePath, history);
}

void recordVersionNotWritten(std::string_view scenePath, const VersionRecording& recorded) {
    if (!recorded.foundId) return;
    const Text path = versionPath(scenePath, recorded.foundId, true);
    WholeFile found = readWholeFileShared(path);
    // Replaced by its own bytes, a file of its own: no longer the scene file.
    if (found.outcome == ReadOutcome::read &&
        writeWholeFileKeepingBackup(path, Text(found.bytes.begin(), found.bytes.end()), {}).written)
        return;
    const Text journal = inFolder(scenePath, kJournalName);
    Text kept;
    for (const TextList& record : journalRecords(readText(journal))) {
        const std::optional<SceneVersion> v = versionOf(record);
        if (v && v->id >= recorded.foundId) continue;
        kept += journalLine(record);
    }
    if (writeWholeFileKeepingBackup(journal, kept, {}).written) removeFileAt(path);
}

}  // namespace core
