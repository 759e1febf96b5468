#include "core/history/journal.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>

#include "core/history/journal_format.h"
#include "textfile/files.h"

namespace core {

using namespace textfile;

Text historyFolderOf(std::string_view scenePath) { return concatTexts({scenePath, kHistorySuffix}); }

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

Text newChangeId() {
    // The clock to its finest tick, the steady clock, a count of ids drawn
    // in this run and where this run's stack lies (which differs between
    // runs), mixed by the digest: no two changes of one game share an id in
    // practice, and nothing heavier than the clock is linked for it.
    static std::atomic<uint64_t> drawn{0};
    const int here = 0;
    const uint64_t parts[] = {
        static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()),
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()), drawn++,
        static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&here))};
    return digestHex(digestOf(std::string_view(reinterpret_cast<const char*>(parts), sizeof parts))).substr(0, 8);
}

bool isChangeId(std::string_view text) {
    return text.size() == 8 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

bool storeKeepDays(std::string_view scenePath, uint32_t days) {
    if (days < 1 || !makeFolder(historyFolderOf(scenePath))) return false;
    return writeWholeFileKeepingBackup(inFolder(scenePath, kKeepDaysName), std::to_string(days) + "\r\n", {}).written;
}

// An undo stands for the version it went back to: the next undo goes
// further back, never forward again.
const SceneVersion* standsFor(const SceneHistory& history, const SceneVersion* v) {
    for (size_t guard = 0; v && v->kind == VersionKind::undo && guard < history.versions.size(); ++guard)
        v = versionWithId(history, v->to);
    return v;
}

std::optional<HistoryUndo> historyUndoOffer(const SceneHistory& history, const std::optional<Digest>& current) {
    if (history.versions.empty() || !current || history.versions.back().digest != *current) return std::nullopt;
    const SceneVersion* v = standsFor(history, &history.versions.back());
    if (!v || v->kind == VersionKind::found || !v->from || !versionWithId(history, v->from)) return std::nullopt;
    return HistoryUndo{*v, v->from};
}

}  // namespace core
