/*
 * Gives back the exact bytes of a recorded version, and tells which versions can be given back, by
 * applying the stored differences step by step. chainBack lists the versions to pass through,
 * newest first. forwardTo walks that list from its far end, starting at a text kept whole, while
 * backwardTo walks it from the front, starting at the scene's present text. No text is handed out
 * unless its size and digest match the version's record, and a step that fails on the way gives
 * nothing.
 */
#include "core/history/rebuilding.h"

#include <algorithm>

#include "core/history/journal_format.h"
#include "core/scene/scene_delta.h"
#include "textfile/files.h"

namespace core {

using namespace textfile;

namespace {

// A difference is filed under the version it leads to: the one for 9, made from 8, turns 8 into 9
// forward and 9 into 8 backward.
std::optional<SceneDelta> deltaOf(std::string_view scenePath, uint64_t id) {
    WholeFile file = readWholeFileShared(versionPath(scenePath, id, false));
    if (file.outcome != ReadOutcome::read) return std::nullopt;
    return deltaFromFileText(std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()));
}

// The versions from `id` back along what each was made from, to the first
// that is kept whole (forward) or the one the file holds (backward).
std::vector<const SceneVersion*> chainBack(const SceneHistory& history, uint64_t id, uint64_t stopAt) {
    // The front is the version asked for, the back the last one reached. The walk also ends where
    // `from` names a version the history does not hold, so callers must look at back() before
    // relying on it. The pointers hold only while history.versions is unchanged.
    std::vector<const SceneVersion*> chain;
    for (const SceneVersion* v = versionWithId(history, id); v; v = v->whole ? nullptr : versionWithId(history, v->from)) {
        if (std::find(chain.begin(), chain.end(), v) != chain.end()) return {};  // a loop: not this journal's
        chain.push_back(v);
        if (v->id == stopAt) break;
    }
    return chain;
}

// An absent text passes through as nothing, so callers need not test a failed step first. The size
// is compared before the digest, which spares hashing a text of the wrong length.
std::optional<Text> checked(std::optional<Text> text, const SceneVersion& v) {
    if (!text || text->size() != v.size || digestOf(*text) != v.digest) return std::nullopt;
    return text;
}

// Forward from the nearest version kept whole.
std::optional<Text> forwardTo(std::string_view scenePath, const std::vector<const SceneVersion*>& chain) {
    if (chain.empty() || !chain.back()->whole) return std::nullopt;
    std::optional<Text> text = checked(readText(versionPath(scenePath, chain.back()->id, true)), *chain.back());
    // The last entry's text is already read, so the differences start one before it: with the
    // chain 7, 6, 5 and 5 whole, k runs 1 then 0, applying those of 6 and 7. The texts in between
    // are not checked, only the end result.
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
    // Each difference takes the text from chain[k] to chain[k + 1], so the last entry's own is not
    // needed: going from 9 back to 7 undoes those of 9 and 8. The wanted version may therefore
    // itself be one kept whole.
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
    // Backward wins a tie: with 3 entries each, both ways apply 2 differences, but forward must
    // read a whole file as well.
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
            // `last` is the checked text of v.from here, so one difference is enough. A version 6
            // made from 4, coming after 5, takes the slower way below.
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
        // Unlike in backwardTo, every text on the way is checked, because each version passed gets
        // its own answer. The first failure ends the pass, since the older texts would be built
        // from this one.
        text = checked(std::move(text), *v);
        if (!text) break;
        out[k] = true;
        // A version kept whole has no difference to undo, so the way back ends at it.
        if (v->whole) break;
        const std::optional<SceneDelta> delta = deltaOf(scenePath, v->id);
        text = delta ? appliedBackward(std::move(*text), *delta) : std::nullopt;
    }
    return out;
}

}  // namespace core
