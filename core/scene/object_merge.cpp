#include "core/scene/object_merge.h"

#include <algorithm>
#include <array>
#include <map>

#include "core/scene/object_diff.h"
#include "core/scene/scene_objects.h"
#include "core/scene/scene_text.h"
#include "core/texts/messages.h"

namespace core {

using namespace textfile;

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
    return s;
}

// What a line of a block holds, by its label.
MergeConflict::Field fieldOfLine(std::string_view line, size_t index, Text& label) {
    const std::string_view t = trimmed(line);
    if (index == 0) return MergeConflict::Field::name;
    if (t.rfind("Position", 0) == 0) return MergeConflict::Field::position;
    if (t.rfind("model=", 0) == 0) return MergeConflict::Field::model;
    if (t.rfind("Quaternion", 0) == 0) return MergeConflict::Field::turn;
    label = Text(t.substr(0, std::min(t.find_first_of(":= \t"), t.size())));
    return MergeConflict::Field::line;
}

struct Side {
    std::string_view text;
    SceneObjects read;
    std::vector<std::string_view> gaps;
    ObjectAlignment fromBase;
    std::map<uint32_t, std::vector<uint32_t>> addedBefore;  // by the common object they stand before

    Side(std::string_view t, std::string_view base, const SceneObjects& baseRead) : text(t), read(readSceneObjects(t)) {
        gaps = textBetweenObjects(text, read);
        fromBase = alignObjects(base, baseRead, text, read);
        uint32_t next = 0;  // the common object after the last one kept
        for (uint32_t j = 0; j < read.objects.size(); ++j) {
            if (fromBase.oldOfNew[j]) next = *fromBase.oldOfNew[j] + 1;
            else addedBefore[next].push_back(j);
        }
    }
    std::string_view block(uint32_t k) const {
        const SceneObject& o = read.objects[k];
        return text.substr(o.begin, o.end - o.begin);
    }
};

class Merger {
public:
    Merger(std::string_view base, std::string_view ours, std::string_view theirs)
        : base_(base, base, readSceneObjects(base)), ours_(ours, base, base_.read), theirs_(theirs, base, base_.read) {
        lineBreak_ = base.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    }

    SceneMerge run() {
        head();
        const uint32_t n = static_cast<uint32_t>(base_.read.objects.size());
        for (uint32_t i = 0; i <= n; ++i) {
            added(i);
            if (i < n) common(i);
        }
        tail();
        setCount();
        return {std::move(out_), std::move(conflicts_)};
    }

private:
    // The text before the first object: merged with the count's number left
    // out, then given the common count plus both sides' changes to it.
    void head() {
        const std::string_view b = base_.gaps.front(), o = ours_.gaps.front(), t = theirs_.gaps.front();
        const Text nb = withoutCountNumber(b), no = withoutCountNumber(o), nt = withoutCountNumber(t);
        std::string_view chosen = no == nb ? t : o;
        if (no != nb && nt != nb && no != nt) conflict({}, 1, MergeConflict::Field::head, {}, firstLineDiffering(b, o, t));
        count_ = int64_t{*base_.read.count} + (*ours_.read.count - *base_.read.count) +
                 (*theirs_.read.count - *base_.read.count);
        const CountLine line = findCountLine(chosen);
        if (line.raisable) countAt_ = {line.numberAt, line.numberSize};
        append(chosen);
    }

    // The count set once the objects are known: both sides' changes, less
    // what the merge took once for two (an object both removed, a block both
    // added) or kept against a side's removal.
    void setCount() {
        if (countAt_) out_.replace(countAt_->first, countAt_->second, std::to_string(count_));
    }

    void tail() {
        const std::string_view b = base_.gaps.back(), o = ours_.gaps.back(), t = theirs_.gaps.back();
        if (o != b && t != b && o != t)
            conflict({}, lines_ + 1, MergeConflict::Field::tail, {}, firstLineDiffering(b, o, t));
        append(o == b ? t : o);
    }

    static std::array<Text, 3> firstLineDiffering(std::string_view b, std::string_view o, std::string_view t) {
        const std::vector<std::string_view> lb = blockLines(b), lo = blockLines(o), lt = blockLines(t);
        for (size_t k = 0;; ++k) {
            const auto at = [k](const std::vector<std::string_view>& l) { return k < l.size() ? l[k] : std::string_view(); };
            if (at(lb) != at(lo) || at(lb) != at(lt) || k >= std::max({lb.size(), lo.size(), lt.size()}))
                return {Text(trimmed(at(lb))), Text(trimmed(at(lo))), Text(trimmed(at(lt)))};
        }
    }

    // The objects each side added before common object i: ours, then
    // theirs; one both added byte for byte, once.
    void added(uint32_t i) {
        std::vector<std::string_view> ourBlocks;
        if (auto it = ours_.addedBefore.find(i); it != ours_.addedBefore.end())
            for (const uint32_t j : it->second) {
                object(ours_, j, ours_.block(j));
                ourBlocks.push_back(ours_.block(j));
            }
        if (auto it = theirs_.addedBefore.find(i); it != theirs_.addedBefore.end())
            for (const uint32_t j : it->second) {
                const auto same = std::find(ourBlocks.begin(), ourBlocks.end(), theirs_.block(j));
                if (same != ourBlocks.end()) {
                    ourBlocks.erase(same);
                    --count_;  // counted by both sides, written once
                } else object(theirs_, j, theirs_.block(j));
            }
    }

    void common(uint32_t i) {
        const std::optional<uint32_t> o = ours_.fromBase.newOfOld[i], t = theirs_.fromBase.newOfOld[i];
        const bool sameO = ours_.fromBase.sameBytes[i], sameT = theirs_.fromBase.sameBytes[i];
        const SceneObject& b = base_.read.objects[i];
        if (!o && !t) {
            ++count_;  // taken off by both sides, removed once
            return;
        }
        if (!o || !t) {
            // Removed on one side: removed, unless the other side changed it.
            const bool changed = o ? !sameO : !sameT;
            if (changed) {
                const Side& kept = o ? ours_ : theirs_;
                const uint32_t k = o ? *o : *t;
                conflict(Text(o ? kept.read.objects[k].name : b.name), nextLine(kept, k),
                         MergeConflict::Field::removed, {},
                         {Text(kMergeObjectThere), Text(o ? kMergeObjectChanged : kMergeObjectRemoved),
                          Text(o ? kMergeObjectRemoved : kMergeObjectChanged)});
                if (o) {
                    object(ours_, *o, ours_.block(*o));  // ours kept: changed here, removed there
                    ++count_;
                }
            }
            return;
        }
        if (sameO && sameT) return commonObject(i, *o, *t, base_.block(i));
        if (sameO) return object(theirs_, *t, theirs_.block(*t));
        if (sameT || ours_.block(*o) == theirs_.block(*t)) return object(ours_, *o, ours_.block(*o));
        // Changed on both sides: line by line, when each has as many lines.
        const std::vector<std::string_view> lb = blockLines(base_.block(i)), lo = blockLines(ours_.block(*o)),
                                            lt = blockLines(theirs_.block(*t));
        const Text name(ours_.read.objects[*o].name);
        if (lb.size() != lo.size() || lb.size() != lt.size()) {
            conflict(name, nextLine(ours_, *o), MergeConflict::Field::block, {},
                     {std::to_string(lb.size()), std::to_string(lo.size()), std::to_string(lt.size())});
            return object(ours_, *o, ours_.block(*o));
        }
        Text merged;
        std::optional<size_t> clash;
        for (size_t k = 0; k < lb.size(); ++k) {
            if (lo[k] == lb[k]) merged += lt[k];
            else if (lt[k] == lb[k] || lo[k] == lt[k]) merged += lo[k];
            else {
                if (!clash) clash = k;
                merged += lo[k];
            }
        }
        if (clash) {
            Text label;
            const MergeConflict::Field field = fieldOfLine(lb[*clash], *clash, label);
            conflict(name, nextLine(ours_, *o), field, label,
                     {Text(trimmed(lb[*clash])), Text(trimmed(lo[*clash])), Text(trimmed(lt[*clash]))});
            return object(ours_, *o, ours_.block(*o));
        }
        object(ours_, *o, merged);
    }

    // An object neither side changed: the text before it as a side changed it, if one did.
    void commonObject(uint32_t i, uint32_t o, uint32_t t, std::string_view block) {
        const std::string_view sb = separator(base_, i), so = separator(ours_, o), st = separator(theirs_, t);
        appendObject(so == sb ? st : so, block);
    }

    void object(const Side& side, uint32_t k, std::string_view block) { appendObject(separator(side, k), block); }

    // The text before an object on its side; the head stands before the first.
    std::string_view separator(const Side& side, uint32_t k) const {
        return k == 0 ? std::string_view(lineBreak_) : side.gaps[k];
    }
    // The line the side's object k starts on when it is written next.
    uint32_t nextLine(const Side& side, uint32_t k) const {
        const std::string_view s = first_ ? std::string_view() : separator(side, k);
        return lines_ + 1 + static_cast<uint32_t>(std::count(s.begin(), s.end(), '\n'));
    }

    void appendObject(std::string_view separator, std::string_view block) {
        if (!first_) append(separator);
        first_ = false;
        append(block);
    }

    void append(std::string_view s) {
        lines_ += static_cast<uint32_t>(std::count(s.begin(), s.end(), '\n'));
        out_ += s;
    }

    void conflict(Text name, uint32_t line, MergeConflict::Field field, Text what, std::array<Text, 3> values) {
        conflicts_.push_back({std::move(name), line, field, std::move(what), std::move(values[0]), std::move(values[1]),
                              std::move(values[2])});
    }

    Side base_, ours_, theirs_;
    std::string lineBreak_;
    Text out_;
    uint32_t lines_ = 0;  // line breaks written so far
    bool first_ = true;
    std::vector<MergeConflict> conflicts_;
    int64_t count_ = 0;
    std::optional<std::pair<size_t, size_t>> countAt_;  // the count's number in the text written
};

}  // namespace

SceneMerge mergeScenes(std::string_view base, std::string_view ours, std::string_view theirs) {
    return Merger(base, ours, theirs).run();
}

}  // namespace core
