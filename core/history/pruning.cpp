#include "core/history/pruning.h"

#include <algorithm>
#include <set>

#include "core/history/history_time.h"
#include "core/history/journal_format.h"
#include "core/history/rebuilding.h"
#include "textfile/files.h"

namespace core {

using namespace textfile;

namespace {

// Old versions go in batches: where the oldest kept version must then be
// kept whole, that copy is made at most once for this many changes.
constexpr size_t kPruneBatch = 20;

}  // namespace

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

}  // namespace core
