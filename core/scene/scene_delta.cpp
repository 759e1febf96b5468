#include "core/scene/scene_delta.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <unordered_map>

namespace core {

namespace {

// How many bytes both texts share from these places on.
size_t commonLength(std::string_view a, size_t i, std::string_view b, size_t j) {
    const size_t n = std::min(a.size() - i, b.size() - j);
    const char* pa = a.data() + i;
    const char* pb = b.data() + j;
    size_t k = 0;
    // Whole blocks first: the long equal stretches of a large scene go at
    // the speed of memcmp.
    constexpr size_t kBlock = 4096;
    while (k + kBlock <= n && std::memcmp(pa + k, pb + k, kBlock) == 0) k += kBlock;
    while (k < n && pa[k] == pb[k]) ++k;
    return k;
}

// The starts of up to `limit` lines from `from` on (from itself first).
std::vector<size_t> lineStarts(std::string_view text, size_t from, size_t limit) {
    std::vector<size_t> out;
    size_t at = from;
    while (out.size() < limit && at < text.size()) {
        out.push_back(at);
        const size_t lf = text.find('\n', at);
        if (lf == std::string_view::npos) break;
        at = lf + 1;
    }
    return out;
}

// Bytes that must agree after a difference before the texts count as equal again.
constexpr size_t kAgreement = 32;

std::string_view keyAt(std::string_view text, size_t at) { return text.substr(at, kAgreement); }

// Two places agree again when the next kAgreement bytes are the same, or
// when both texts end the same way in fewer.
bool agree(std::string_view a, size_t p, std::string_view b, size_t q) {
    const std::string_view ka = keyAt(a, p), kb = keyAt(b, q);
    return ka == kb && (ka.size() == kAgreement || (p + ka.size() == a.size() && q + kb.size() == b.size()));
}

struct Resync {
    size_t p, q;
};

// The nearest places past a difference at (i, j) where the texts agree again,
// nearest by the bytes skipped on both sides, looking at a growing number of
// lines; the ends of both texts when nothing agrees. Places whose line
// begins the same way only once on each side are tried first: lines that
// repeat all through a scene (a brace, a default field) would otherwise
// pair one object's line with the next object's and misalign all that
// follows.
Resync resync(std::string_view a, size_t i, std::string_view b, size_t j) {
    struct Seen {
        size_t first = 0;
        size_t times = 0;
    };
    for (size_t window = 64;; window *= 4) {
        const std::vector<size_t> inA = lineStarts(a, i, window), inB = lineStarts(b, j, window);
        std::unordered_map<std::string_view, Seen> inBByKey, inAByKey;
        inBByKey.reserve(inB.size());
        inAByKey.reserve(inA.size());
        for (const size_t q : inB) {
            Seen& seen = inBByKey.try_emplace(keyAt(b, q), Seen{q, 0}).first->second;
            ++seen.times;
        }
        for (const size_t p : inA) ++inAByKey[keyAt(a, p)].times;
        const auto cost = [&](const Resync& r) { return (r.p - i) + (r.q - j); };
        for (const bool onlyUnique : {true, false}) {
            std::optional<Resync> best;
            for (const size_t p : inA) {
                if (best && p - i >= cost(*best)) break;
                const std::string_view key = keyAt(a, p);
                const auto found = inBByKey.find(key);
                if (found == inBByKey.end()) continue;
                if (onlyUnique && (found->second.times != 1 || inAByKey[key].times != 1)) continue;
                size_t q = found->second.first;
                if (p == i && q == j) {  // where the difference starts: the next such line in b
                    const auto next =
                        std::find_if(inB.begin(), inB.end(), [&](size_t c) { return c > j && keyAt(b, c) == key; });
                    if (next == inB.end()) continue;
                    q = *next;
                }
                const Resync r{p, q};
                if (agree(a, r.p, b, r.q) && (!best || cost(r) < cost(*best))) best = r;
            }
            if (best) return *best;
        }
        const bool allOfA = inA.size() < window, allOfB = inB.size() < window;
        if (allOfA && allOfB) return {a.size(), b.size()};
    }
}

}  // namespace

SceneDelta deltaBetween(std::string_view before, std::string_view after) {
    SceneDelta delta;
    size_t i = 0, j = 0;
    for (;;) {
        const size_t same = commonLength(before, i, after, j);
        i += same;
        j += same;
        if (i == before.size() && j == after.size()) break;
        // A hunk begins where its line begins, for a reader of the file.
        size_t back = 0;
        while (back < same && before[i - back - 1] != '\n') ++back;
        i -= back;
        j -= back;
        const Resync r = resync(before, i, after, j);
        delta.hunks.push_back({i, Text(before.substr(i, r.p - i)), Text(after.substr(j, r.q - j))});
        i = r.p;
        j = r.q;
    }
    return delta;
}

namespace {

// Replacing in place costs a move of the rest of the text for each hunk that
// changes the size; past a few such hunks one new text is cheaper.
constexpr size_t kInPlaceResizes = 4;

// Puts `to` in place of `from` at each hunk's place, the places given in the
// text being changed.
std::optional<Text> applied(Text text, const SceneDelta& delta, bool forward) {
    std::vector<size_t> places;
    places.reserve(delta.hunks.size());
    int64_t shift = 0;
    size_t resizes = 0;
    size_t end = 0;
    for (const DeltaHunk& h : delta.hunks) {
        const Text& from = forward ? h.before : h.after;
        const Text& to = forward ? h.after : h.before;
        const int64_t place = static_cast<int64_t>(h.at) + (forward ? 0 : shift);
        if (place < static_cast<int64_t>(end) || static_cast<uint64_t>(place) > text.size() ||
            text.size() - static_cast<uint64_t>(place) < from.size() ||
            std::string_view(text).substr(static_cast<size_t>(place), from.size()) != from)
            return std::nullopt;
        places.push_back(static_cast<size_t>(place));
        end = static_cast<size_t>(place) + from.size();
        shift += static_cast<int64_t>(h.after.size()) - static_cast<int64_t>(h.before.size());
        if (from.size() != to.size()) ++resizes;
    }
    if (resizes <= kInPlaceResizes) {
        // From the last hunk back, so the places before stay where they are.
        for (size_t k = delta.hunks.size(); k-- > 0;) {
            const DeltaHunk& h = delta.hunks[k];
            text.replace(places[k], (forward ? h.before : h.after).size(), forward ? h.after : h.before);
        }
        return text;
    }
    Text out;
    out.reserve(static_cast<size_t>(static_cast<int64_t>(text.size()) + (forward ? shift : -shift)));
    size_t at = 0;
    for (size_t k = 0; k < delta.hunks.size(); ++k) {
        const DeltaHunk& h = delta.hunks[k];
        out.append(text, at, places[k] - at);
        out.append(forward ? h.after : h.before);
        at = places[k] + (forward ? h.before : h.after).size();
    }
    out.append(text, at, Text::npos);
    return out;
}

}  // namespace

std::optional<Text> appliedForward(Text before, const SceneDelta& delta) { return applied(std::move(before), delta, true); }

std::optional<Text> appliedBackward(Text after, const SceneDelta& delta) { return applied(std::move(after), delta, false); }

SceneDelta turnedRound(const SceneDelta& delta) {
    SceneDelta back;
    back.hunks.reserve(delta.hunks.size());
    int64_t shift = 0;  // how far the later version has moved what follows
    for (const DeltaHunk& h : delta.hunks) {
        back.hunks.push_back({static_cast<uint64_t>(static_cast<int64_t>(h.at) + shift), h.after, h.before});
        shift += static_cast<int64_t>(h.after.size()) - static_cast<int64_t>(h.before.size());
    }
    return back;
}

void appendDeltaHunk(Text& file, uint64_t at, std::string_view before, std::string_view after) {
    const auto number = [&file](uint64_t n) {
        char digits[24];
        file.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
    };
    file.append("@ ");
    number(at);
    file += ' ';
    number(before.size());
    file += ' ';
    number(after.size());
    file.append("\r\n");
    file.append(before);
    file.append("\r\n");
    file.append(after);
    file.append("\r\n");
}

Text deltaFileText(const SceneDelta& delta) {
    Text out;
    for (const DeltaHunk& h : delta.hunks) appendDeltaHunk(out, h.at, h.before, h.after);
    return out;
}

std::optional<SceneDelta> deltaFromFileText(std::string_view text) {
    SceneDelta delta;
    size_t at = 0;
    const auto number = [&text, &at](char endsWith) -> std::optional<uint64_t> {
        uint64_t value = 0;
        const char* first = text.data() + at;
        const char* last = text.data() + text.size();
        const auto [ptr, ec] = std::from_chars(first, last, value);
        if (ec != std::errc() || ptr == first || ptr == last || *ptr != endsWith) return std::nullopt;
        at = static_cast<size_t>(ptr - text.data()) + 1;
        return value;
    };
    const auto bytes = [&text, &at](uint64_t size) -> std::optional<Text> {
        if (text.size() - at < size || text.size() - at - size < 2 || text.substr(at + size, 2) != "\r\n")
            return std::nullopt;
        Text out(text.substr(at, size));
        at += size + 2;
        return out;
    };
    while (at < text.size()) {
        if (text.substr(at, 2) != "@ ") return std::nullopt;
        at += 2;
        const std::optional<uint64_t> place = number(' '), beforeSize = number(' ');
        if (!place || !beforeSize) return std::nullopt;
        const std::optional<uint64_t> afterSize = number('\r');
        if (!afterSize || at >= text.size() || text[at] != '\n') return std::nullopt;
        ++at;
        std::optional<Text> before = bytes(*beforeSize);
        if (!before) return std::nullopt;
        std::optional<Text> after = bytes(*afterSize);
        if (!after) return std::nullopt;
        delta.hunks.push_back({*place, std::move(*before), std::move(*after)});
    }
    return delta;
}

}  // namespace core
