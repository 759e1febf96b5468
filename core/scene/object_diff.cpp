/*
 * Compares two versions of a scene text object by object. alignObjects pairs the objects in
 * stages: blocks with the same bytes first, then equal names in the stretches left over, then what
 * remains between two pairs if both sides have as many. diffSceneObjects walks both lists along
 * that alignment and records entries in order, asking fieldChanges about pairs whose bytes differ.
 * The pairs rise on both sides at each stage, and the walk depends on it. Blocks, lines and gaps
 * are views, so both texts must stay alive, and each SceneObjects must have been read from the
 * text passed with it.
 */
#include "core/scene/object_diff.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "core/scene/coordinate.h"
#include "core/scene/object_edit.h"
#include "core/scene/scene_text.h"
#include "textfile/digest.h"

namespace core {

using namespace textfile;

namespace {

// Each object's block, with a hash of its bytes: blocks are told apart by
// the hash first, and only blocks with the same hash compared byte for byte.
struct Blocks {
    std::vector<std::string_view> bytes;
    std::vector<uint64_t> hashes;
};

Blocks blocksOf(std::string_view text, const SceneObjects& read) {
    Blocks out;
    out.bytes.reserve(read.objects.size());
    out.hashes.reserve(read.objects.size());
    for (const SceneObject& o : read.objects) {
        out.bytes.push_back(text.substr(o.begin, o.end - o.begin));
        out.hashes.push_back(hashOf(out.bytes.back()));
    }
    return out;
}

// Stretches no larger than this are aligned exactly (a table of this many cells).
constexpr size_t kExactCells = size_t{1} << 22;

// Matches whole blocks with the same bytes, in order on both sides.
class BlockAligner {
public:
    // Only references are kept, so the arguments must outlive the aligner; bOfA must come with an
    // empty entry for each block of a, since align writes matches only.
    BlockAligner(const Blocks& a, const Blocks& b, std::vector<std::optional<uint32_t>>& bOfA)
        : a_(a), b_(b), bOfA_(bOfA) {}

    // Aligns the half-open ranges [a0, a1) and [b0, b1). Equal blocks at both ends are matched
    // first; the rest is cut at its anchors, and each piece between them goes through the same
    // steps. For A B C D against A X C D the front takes A, the back D and C, and B is left facing
    // X without a match.
    void align(uint32_t a0, uint32_t a1, uint32_t b0, uint32_t b1, int depth) {
        while (a0 < a1 && b0 < b1 && same(a0, b0)) bOfA_[a0++] = b0++;
        while (a0 < a1 && b0 < b1 && same(a1 - 1, b1 - 1)) bOfA_[--a1] = --b1;
        if (a0 == a1 || b0 == b1) return;
        const std::vector<std::pair<uint32_t, uint32_t>> anchors = uniqueAnchors(a0, a1, b0, b1);
        // From depth 64 on nothing is split further; the stretch goes to the exact table if it is
        // small enough.
        if (!anchors.empty() && depth < 64) {
            uint32_t pa = a0, pb = b0;
            for (const auto& [i, j] : anchors) {
                if (i > pa && j > pb) align(pa, i, pb, j, depth + 1);
                bOfA_[i] = j;
                pa = i + 1;
                pb = j + 1;
            }
            align(pa, a1, pb, b1, depth + 1);
            return;
        }
        // A table at the limit holds 2048 by 2048 cells of four bytes, 16 MiB. Widening to size_t
        // before multiplying keeps the product from wrapping at 32 bits.
        if (size_t{a1 - a0 + 1} * (b1 - b0 + 1) <= kExactCells) exact(a0, a1, b0, b1);
        // Larger stretches with no block standing once on each side stay
        // unaligned: they are paired by name.
    }

private:
    bool same(uint32_t i, uint32_t j) const { return a_.hashes[i] == b_.hashes[j] && a_.bytes[i] == b_.bytes[j]; }

    // Blocks that stand once on each side, as a longest run in the order of both.
    std::vector<std::pair<uint32_t, uint32_t>> uniqueAnchors(uint32_t a0, uint32_t a1, uint32_t b0, uint32_t b1) {
        // How often each hash stands on each side, in a table open by
        // address: the first side's hashes put in, the second's looked up.
        struct Seen {
            uint64_t hash = 0;
            uint32_t inA = 0, inB = 0, atA = 0, atB = 0;
        };
        // A power of two, so that hash & (size - 1) picks a slot, and at least twice the number of
        // blocks put in, so that a search in slot() always meets a free slot or its own hash and
        // ends.
        size_t size = 16;
        while (size < 2 * size_t{a1 - a0}) size *= 2;
        std::vector<Seen> table(size);
        const auto slot = [&](uint64_t hash) -> Seen& {
            for (size_t k = hash & (size - 1);; k = (k + 1) & (size - 1))
                if (table[k].inA == 0 || table[k].hash == hash) return table[k];
        };
        for (uint32_t i = a0; i < a1; ++i) {
            Seen& s = slot(a_.hashes[i]);
            s.hash = a_.hashes[i];
            if (s.inA++ == 0) s.atA = i;
        }
        for (uint32_t j = b0; j < b1; ++j) {
            Seen& s = slot(b_.hashes[j]);
            // A hash the first side lacks lands on a free slot, which must stay free; only slots
            // in use count the second side.
            if (s.inA != 0 && s.inB++ == 0) s.atB = j;
        }
        std::vector<std::pair<uint32_t, uint32_t>> pairs;
        for (uint32_t i = a0; i < a1; ++i) {
            const Seen& s = slot(a_.hashes[i]);
            // The bytes compared: blocks that only share a hash are no pair.
            if (s.inA == 1 && s.inB == 1 && a_.bytes[i] == b_.bytes[s.atB]) pairs.emplace_back(i, s.atB);
        }
        // The longest run increasing on the second side (patience sorting).
        std::vector<size_t> tops, before(pairs.size(), SIZE_MAX);
        // The pairs already rise on the first side. tops[p] is the pair with the smallest second
        // index that ends a run of p + 1 pairs, and before[k] leads to the pair in front of k. For
        // second indices 3, 1, 2: 3 opens a pile, 1 replaces it, 2 opens the next with 1 before
        // it, so the run is 1, 2.
        for (size_t k = 0; k < pairs.size(); ++k) {
            const auto pile = std::lower_bound(tops.begin(), tops.end(), pairs[k].second,
                                               [&](size_t top, uint32_t j) { return pairs[top].second < j; });
            if (pile != tops.begin()) before[k] = *(pile - 1);
            if (pile == tops.end()) tops.push_back(k);
            else *pile = k;
        }
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (size_t k = tops.empty() ? SIZE_MAX : tops.back(); k != SIZE_MAX; k = before[k]) out.push_back(pairs[k]);
        std::reverse(out.begin(), out.end());
        return out;
    }

    void exact(uint32_t a0, uint32_t a1, uint32_t b0, uint32_t b1) {
        const size_t n = a1 - a0, m = b1 - b0;
        std::vector<uint32_t> longest((n + 1) * (m + 1), 0);
        const auto at = [&](size_t i, size_t j) -> uint32_t& { return longest[i * (m + 1) + j]; };
        // at(i, j) is the most matches possible from i and j to the ends. It is filled from the
        // back, as each cell needs its right and lower neighbours; the extra row and column stay
        // 0. The walk below then skips on the side that loses nothing: for A B A against B A it
        // passes the first A and matches B and A.
        for (size_t i = n; i-- > 0;)
            for (size_t j = m; j-- > 0;)
                at(i, j) = same(a0 + i, b0 + j) ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
        for (size_t i = 0, j = 0; i < n && j < m;) {
            if (same(a0 + i, b0 + j)) {
                bOfA_[a0 + i] = static_cast<uint32_t>(b0 + j);
                ++i;
                ++j;
            } else if (at(i + 1, j) >= at(i, j + 1)) {
                ++i;
            } else {
                ++j;
            }
        }
    }

    const Blocks& a_;
    const Blocks& b_;
    std::vector<std::optional<uint32_t>>& bOfA_;
};

// In a stretch that did not align by bytes: pairs by name in order, then
// what is left between two pairs one to one where both sides left as many.
void pairStretch(const SceneObjects& a, const SceneObjects& b, uint32_t a0, uint32_t a1, uint32_t b0, uint32_t b1,
                 std::vector<std::optional<uint32_t>>& bOfA) {
    std::unordered_map<std::string_view, std::vector<uint32_t>> named;
    for (uint32_t j = b0; j < b1; ++j) named[b.objects[j].name].push_back(j);
    std::unordered_map<std::string_view, size_t> next;
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    // The first block of b still open. Each name takes its earliest block from here on, so the
    // pairs rise on both sides and never cross.
    uint32_t fromB = b0;
    for (uint32_t i = a0; i < a1; ++i) {
        const auto it = named.find(a.objects[i].name);
        if (it == named.end()) continue;
        size_t& k = next[a.objects[i].name];
        while (k < it->second.size() && it->second[k] < fromB) ++k;
        if (k == it->second.size()) continue;
        pairs.emplace_back(i, it->second[k]);
        fromB = it->second[k] + 1;
    }
    pairs.emplace_back(a1, b1);  // the stretch's end, to pair what is left before it
    uint32_t pa = a0, pb = b0;
    // Old P, Q, R against new P, S, R pairs P and R by name; Q and S, one left on each side,
    // become a pair and show as a rename. Against new P, S, T, R one block faces two, so Q stays
    // unpaired and counts as removed, S and T as added.
    for (const auto& [i, j] : pairs) {
        if (i - pa == j - pb)
            for (uint32_t k = 0; k < i - pa; ++k) bOfA[pa + k] = pb + k;
        if (i < a1) bOfA[i] = j;
        pa = i + 1;
        pb = j + 1;
    }
}

// Decides by address, not content, so both views must come from the same text; an equal value
// standing in another line is not taken for this one.
bool within(std::string_view part, std::string_view line) {
    return !part.empty() && part.data() >= line.data() && part.data() < line.data() + line.size();
}

// The lines of a block that are none of its Object, Position, model and
// Quaternion lines.
std::vector<std::string_view> otherLinesOf(std::string_view text, const SceneObject& o) {
    const std::optional<std::string_view> turn = quaternionLineOf(text, o);
    std::vector<std::string_view> out;
    const std::vector<std::string_view> lines = blockLines(text.substr(o.begin, o.end - o.begin));
    for (size_t k = 1; k < lines.size(); ++k) {
        const std::string_view line = lines[k];
        if ((o.hasPosition && within(o.x, line)) || (o.hasModel && within(o.model, line)) ||
            (turn && turn->data() >= line.data() && turn->data() <= line.data() + line.size()))
            continue;
        out.push_back(line);
    }
    return out;
}

Text negated(std::string_view number) {
    return !number.empty() && number[0] == '-' ? Text(number.substr(1)) : "-" + Text(number);
}

uint32_t linesIn(std::string_view text) { return static_cast<uint32_t>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

// Each line keeps its "\n", so a change of line break makes lines differ. A block ending in "\n"
// gives no empty last line, and an empty block gives no lines.
std::vector<std::string_view> blockLines(std::string_view block) {
    std::vector<std::string_view> out;
    size_t at = 0;
    while (at < block.size()) {
        const size_t end = block.find('\n', at);
        if (end == std::string_view::npos) {
            out.push_back(block.substr(at));
            break;
        }
        out.push_back(block.substr(at, end + 1 - at));
        at = end + 1;
    }
    return out;
}

// Gives one piece more than there are objects: piece i stands before object i, the last after the
// last object, and a piece may be empty. The objects must be in text order without overlap, or
// o.begin - from would wrap.
std::vector<std::string_view> textBetweenObjects(std::string_view text, const SceneObjects& read) {
    std::vector<std::string_view> out;
    size_t from = 0;
    for (const SceneObject& o : read.objects) {
        out.push_back(text.substr(from, o.begin - from));
        from = o.end;
    }
    out.push_back(text.substr(from));
    return out;
}

// Takes out the number alone and leaves the rest of the count line, so other changes in that line
// still show. Without a raisable count the text comes back unchanged.
Text withoutCountNumber(std::string_view text) {
    const CountLine count = findCountLine(text);
    Text out(text);
    if (count.raisable) out.erase(count.numberAt, count.numberSize);
    return out;
}

ObjectAlignment alignObjects(std::string_view oldText, const SceneObjects& oldRead, std::string_view newText,
                             const SceneObjects& newRead) {
    const Blocks blocksA = blocksOf(oldText, oldRead), blocksB = blocksOf(newText, newRead);
    const std::vector<std::string_view>&a = blocksA.bytes, &b = blocksB.bytes;
    ObjectAlignment out;
    out.newOfOld.assign(a.size(), std::nullopt);
    BlockAligner(blocksA, blocksB, out.newOfOld)
        .align(0, static_cast<uint32_t>(a.size()), 0, static_cast<uint32_t>(b.size()), 0);
    out.sameBytes.assign(a.size(), false);
    // Recorded before any pairing by name: afterwards newOfOld also holds pairs whose bytes
    // differ, and only sameBytes tells the two kinds apart.
    for (size_t i = 0; i < a.size(); ++i) out.sameBytes[i] = out.newOfOld[i].has_value();
    // Between two blocks aligned, what is left pairs by name.
    uint32_t pa = 0, pb = 0;
    // The round at i == a.size() closes the last stretch. The test reads sameBytes and not
    // newOfOld, because pairStretch fills newOfOld while this loop runs.
    for (uint32_t i = 0; i <= a.size(); ++i) {
        if (i < a.size() && !out.sameBytes[i]) continue;
        const uint32_t j = i < a.size() ? *out.newOfOld[i] : static_cast<uint32_t>(b.size());
        if (i > pa && j > pb) pairStretch(oldRead, newRead, pa, i, pb, j, out.newOfOld);
        pa = i + 1;
        pb = j + 1;
    }
    out.oldOfNew.assign(b.size(), std::nullopt);
    for (uint32_t i = 0; i < a.size(); ++i)
        if (out.newOfOld[i]) out.oldOfNew[*out.newOfOld[i]] = i;
    return out;
}

ObjectFieldChanges fieldChanges(std::string_view oldText, const SceneObject& was, std::string_view newText,
                                const SceneObject& is) {
    ObjectFieldChanges out;
    if (was.name != is.name) out.renamed = {Text(was.name), Text(is.name)};
    if (was.hasModel != is.hasModel || was.model != is.model) out.model = {Text(was.model), Text(is.model)};
    bool unsaid = false;  // a line of these changed in its bytes but not in what it means
    if (was.hasPosition && is.hasPosition) {
        if (!sameNumber(was.x, is.x) || !sameNumber(was.y, is.y) || !sameNumber(was.z, is.z)) {
            std::array<Text, 3> by;
            const std::string_view from[3] = {was.x, was.y, was.z}, to[3] = {is.x, is.y, is.z};
            // The difference is the new value plus the old one with its sign turned, in exact
            // decimals: from "10.5" to "12.25" is "1.75". Where coordinateSum gives nothing, the
            // new coordinate is put there instead.
            for (size_t k = 0; k < 3; ++k) by[k] = coordinateSum(to[k], negated(from[k])).value_or(Text(to[k]));
            out.moved = by;
        } else if (was.x != is.x || was.y != is.y || was.z != is.z) {
            // The same position written differently, as "1.0" and "1.00", is no move but still a
            // change of the line.
            unsaid = true;
        }
    } else if (was.hasPosition != is.hasPosition) {
        unsaid = true;
    }
    const std::optional<std::string_view> turnWas = quaternionLineOf(oldText, was), turnIs = quaternionLineOf(newText, is);
    if (turnWas != turnIs) {
        // The yaws are compared as they are shown: a quaternion line that changed without changing
        // the shown yaw is reported among the other lines, not as a turn from a value to itself.
        const Text before = yawText(shownYaw(oldText, was)), after = yawText(shownYaw(newText, is));
        if (before != after) out.turned = {before, after};
        else unsaid = true;
    }
    out.otherLines = unsaid || otherLinesOf(oldText, was) != otherLinesOf(newText, is);
    if (!out.moved && !out.turned && !out.renamed && !out.model) out.otherLines = true;  // a change is always said
    return out;
}

SceneObjectDiff diffSceneObjects(std::string_view oldText, std::string_view newText) {
    return diffSceneObjects(oldText, readSceneObjects(oldText), newText, readSceneObjects(newText));
}

SceneObjectDiff diffSceneObjects(std::string_view oldText, const SceneObjects& a, std::string_view newText,
                                 const SceneObjects& b) {
    const ObjectAlignment aligned = alignObjects(oldText, a, newText, b);
    const std::vector<std::string_view> gapsA = textBetweenObjects(oldText, a), gapsB = textBetweenObjects(newText, b);
    SceneObjectDiff out;
    out.oldCount = a.count;
    out.newCount = b.count;
    using Kind = ObjectDifferenceEntry::Kind;
    // The count's number is left out here because oldCount and newCount already carry it;
    // otherwise a new count alone would also be reported as changed text outside the objects.
    if (withoutCountNumber(gapsA.front()) != withoutCountNumber(gapsB.front()))
        out.entries.push_back({Kind::outside, {}, 1, 1, {}});
    size_t i = 0, j = 0;
    // Unpaired objects are passed first, removed ones before added ones at the same place. As the
    // pairs never cross, i and j then stand on the two halves of one pair, which is why the last
    // branch may read both objects without testing the indices.
    while (i < a.objects.size() || j < b.objects.size()) {
        if (i < a.objects.size() && !aligned.newOfOld[i]) {
            out.entries.push_back({Kind::removed, Text(a.objects[i].name), a.objects[i].line, 0, {}});
            ++i;
        } else if (j < b.objects.size() && !aligned.oldOfNew[j]) {
            out.entries.push_back({Kind::added, Text(b.objects[j].name), 0, b.objects[j].line, {}});
            ++j;
        } else {
            const SceneObject &was = a.objects[i], &is = b.objects[j];
            // The text before a pair of objects that followed another pair.
            if (i > 0 && j > 0 && aligned.newOfOld[i - 1] == j - 1 && gapsA[i] != gapsB[j])
                out.entries.push_back({Kind::outside, {}, was.line - linesIn(gapsA[i]), is.line - linesIn(gapsB[j]), {}});
            if (!aligned.sameBytes[i])
                out.entries.push_back({Kind::changed, Text(is.name), was.line, is.line, fieldChanges(oldText, was, newText, is)});
            ++i;
            ++j;
        }
    }
    if (gapsA.back() != gapsB.back())
        out.entries.push_back({Kind::outside, {}, linesIn(oldText.substr(0, oldText.size() - gapsA.back().size())) + 1,
                               linesIn(newText.substr(0, newText.size() - gapsB.back().size())) + 1, {}});
    return out;
}

}  // namespace core
