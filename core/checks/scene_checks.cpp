#include "core/checks/scene_checks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "core/scene/coordinate.h"
#include "core/scene/object_edit.h"

namespace core {

namespace {

struct KindName {
    FindingKind kind;
    std::string_view name;
};
constexpr KindName kKindNames[] = {
    {FindingKind::doubled, "doubled"},
    {FindingKind::overlap, "overlap"},
    {FindingKind::modelSpacing, "model-spacing"},
    {FindingKind::modelCase, "model-case"},
    {FindingKind::stray, "stray"},
    {FindingKind::orientation, "orientation"},
    {FindingKind::emptyField, "empty-field"},
    {FindingKind::objectWithoutBrace, "object-without-brace"},
    {FindingKind::unclosedBlock, "unclosed-block"},
    {FindingKind::noPosition, "no-position"},
    {FindingKind::badPosition, "bad-position"},
    {FindingKind::noModel, "no-model"},
    {FindingKind::noCountLine, "no-count-line"},
    {FindingKind::terminatorByte, "terminator-byte"},
    {FindingKind::countMismatch, "count-mismatch"},
};

FindingKind kindOfProblem(SceneProblemKind p) {
    switch (p) {
    case SceneProblemKind::objectWithoutBrace: return FindingKind::objectWithoutBrace;
    case SceneProblemKind::unclosedBlock: return FindingKind::unclosedBlock;
    case SceneProblemKind::noPosition: return FindingKind::noPosition;
    case SceneProblemKind::badPosition: return FindingKind::badPosition;
    case SceneProblemKind::noModel: return FindingKind::noModel;
    case SceneProblemKind::noCountLine: return FindingKind::noCountLine;
    case SceneProblemKind::terminatorByte: return FindingKind::terminatorByte;
    case SceneProblemKind::countMismatch: return FindingKind::countMismatch;
    }
    return FindingKind::countMismatch;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Two positions agree within 0.01 on an axis; the small margin keeps 0.01
// written apart (12.00 and 12.01) agreeing, as it reads.
constexpr double kDoubledWithin = 0.01 + 1e-9;

// An object's position as numbers (NaN where the reader found none).
struct Position {
    double v[3];
};

Position positionOf(const SceneObject& o) {
    if (!o.hasPosition) return {{NAN, NAN, NAN}};
    return {{decimalValue(o.x), decimalValue(o.y), decimalValue(o.z)}};
}

bool samePlace(const Position& a, const Position& b) {
    return std::abs(a.v[0] - b.v[0]) <= kDoubledWithin && std::abs(a.v[1] - b.v[1]) <= kDoubledWithin &&
           std::abs(a.v[2] - b.v[2]) <= kDoubledWithin;
}

// Cells a quarter unit wide on each axis, centred on multiples of 0.25, so
// whole and half numbers lie in the middle of theirs. Two positions that
// agree lie in one cell, or in neighbouring ones with both within 0.01 of
// the border between them: only a position that near a border looks beyond
// its own cell.
constexpr double kCell = 0.25;
// Beyond this a coordinate has no hundredths left to compare: its cell is
// the value itself (only equal values then meet).
constexpr double kFar = 1e15;

int64_t cellOf(double v) {
    if (!(std::abs(v) < kFar)) {
        int64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        return bits;
    }
    // A floor without a library call: the value is well inside int64_t.
    const double at = v / kCell + 0.5;
    const auto whole = static_cast<int64_t>(at);
    return static_cast<double>(whole) > at ? whole - 1 : whole;
}

// -1 or +1 toward the neighbouring cell a value is within 0.01 of, 0 for none.
int nearBorder(double v, int64_t cell) {
    if (!(std::abs(v) < kFar)) return 0;
    const double c = static_cast<double>(cell);
    if (v - (c - 0.5) * kCell <= kDoubledWithin) return -1;
    if ((c + 0.5) * kCell - v <= kDoubledWithin) return 1;
    return 0;
}

uint64_t mixed(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 33);
}

// A cell of one model, as the 32 bits a sort key holds (equal cells, equal
// bits; unequal ones rarely, and then only a little more is compared).
uint32_t cellHash(uint32_t model, int64_t x, int64_t y, int64_t z) {
    const uint64_t h = (static_cast<uint64_t>(x) * 0x9e3779b97f4a7c15ull) ^ (static_cast<uint64_t>(y) * 0xc2b2ae3d27d4eb4full) ^
                       (static_cast<uint64_t>(z) * 0x165667b19e3779f9ull) ^ (uint64_t{model} * 0xff51afd7ed558ccdull);
    return static_cast<uint32_t>(mixed(h) >> 32);
}

uint64_t hashOfBytes(std::string_view s) {
    uint64_t h = s.size() * 0x9e3779b97f4a7c15ull;
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, s.data() + i, 8);
        h = (h ^ word) * 0xff51afd7ed558ccdull;
    }
    uint64_t rest = 0;
    for (; i < s.size(); ++i) rest = rest << 8 | static_cast<unsigned char>(s[i]);
    return mixed(h ^ rest);
}

// Each object's model as a small number, the same for the same bytes (none
// for an object without a model or with an empty one). One look-up in a
// small open table an object: a map uses a few hundred models at most,
// while it may hold hundreds of thousands of objects.
constexpr uint32_t kNoModel = UINT32_MAX;

class ModelTable {
public:
    uint32_t idOf(const SceneObject& o) {
        if (!o.hasModel || o.model.empty()) return kNoModel;
        const uint64_t hash = hashOfBytes(o.model);
        size_t at = hash & (slots_.size() - 1);
        for (; slots_[at].id != kNoModel; at = (at + 1) & (slots_.size() - 1))
            if (slots_[at].hash == hash && models_[slots_[at].id] == o.model) return slots_[at].id;
        const auto id = static_cast<uint32_t>(models_.size());
        models_.push_back(o.model);
        slots_[at] = {hash, id};
        if (2 * models_.size() > slots_.size()) {  // kept at most half full
            std::vector<Slot> old(slots_.size() * 2);
            old.swap(slots_);
            for (const Slot& slot : old)
                if (slot.id != kNoModel) {
                    size_t to = slot.hash & (slots_.size() - 1);
                    while (slots_[to].id != kNoModel) to = (to + 1) & (slots_.size() - 1);
                    slots_[to] = slot;
                }
        }
        return id;
    }
    const std::vector<std::string_view>& models() const { return models_; }

private:
    struct Slot {
        uint64_t hash = 0;
        uint32_t id = kNoModel;
    };
    std::vector<Slot> slots_ = std::vector<Slot>(64);
    std::vector<std::string_view> models_;
};

// The lines of the objects of each model, from their ids.
ModelLines linesByModel(const SceneObjects& read, const ModelTable& table, const std::vector<uint32_t>& ids) {
    std::vector<std::vector<uint32_t>> lines(table.models().size());
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] != kNoModel) lines[ids[i]].push_back(read.objects[i].line);
    ModelLines out;
    for (size_t id = 0; id < lines.size(); ++id) out.emplace(textfile::Text(table.models()[id]), std::move(lines[id]));
    return out;
}

// Sorts keys by their upper 32 bits, keeping the order of keys alike there
// (a radix sort, three passes of 11 bits: several times a general sort's speed).
void sortByUpperHalf(std::vector<uint64_t>& keys) {
    std::vector<uint64_t> other(keys.size());
    for (const int shift : {32, 43, 54}) {
        size_t counts[2048] = {};
        for (const uint64_t k : keys) ++counts[k >> shift & 2047];
        size_t at = 0;
        for (size_t& c : counts) at += std::exchange(c, at);
        for (const uint64_t k : keys) other[counts[k >> shift & 2047]++] = k;
        keys.swap(other);
    }
}

// Per axis the two smallest and two largest values, and which objects hold
// the smallest and the largest: the box of all the objects but one is then
// known without going over them again.
struct Extremes {
    double low[2] = {INFINITY, INFINITY}, high[2] = {-INFINITY, -INFINITY};
    uint32_t lowest = 0, highest = 0;
    void take(double v, uint32_t object) {
        if (v < low[0]) low[1] = low[0], low[0] = v, lowest = object;
        else if (v < low[1]) low[1] = v;
        if (v > high[0]) high[1] = high[0], high[0] = v, highest = object;
        else if (v > high[1]) high[1] = v;
    }
};

// Not an orientation: a Quaternion line that is not four numbers of a
// rotation (a block without the line has none to judge).
bool badOrientation(std::string_view line) {
    const std::optional<std::array<std::string_view, 4>> q = quaternionNumbers(line);
    if (!q) return true;
    double sum = 0;
    for (const std::string_view n : *q) {
        const double v = decimalValue(n);
        sum += v * v;
    }
    return !(std::abs(sum - 1) <= 0.01 + 1e-9);
}

// An empty name or model; spaces or tabs around the model.
void judgeFields(const SceneObject& o, std::vector<Finding>& out) {
    if (o.name.empty() || (o.hasModel && o.model.empty())) out.push_back({FindingKind::emptyField, o.line, 0, {}});
    if (o.hasModel && !o.model.empty() && (isBlank(o.model.front()) || isBlank(o.model.back())))
        out.push_back({FindingKind::modelSpacing, o.line, 0, {}});
}

// What comparing the objects needs, gathered in the one pass that also
// judges each object alone: a map may hold hundreds of thousands, and each
// pass over them costs about as much as going over the file's bytes again.
struct Gathered {
    ModelTable models;
    std::vector<uint32_t> modelOf;  // per object
    std::vector<Position> positions;  // per object (NaN without one)
    // Per object with a position: its cell's hash above its own index.
    std::vector<uint64_t> keys;
    // Per object, toward which neighbouring cell on each axis it lies within
    // 0.01 of the border: 2 bits an axis (0 none, 1 below, 2 above).
    std::vector<uint8_t> near;
    Extremes axes[3];
};

// `eachAlone`: each object judged alone as well (the fields, the orientation);
// without, only what finding doubled objects needs.
Gathered gather(std::string_view text, const SceneObjects& read, std::vector<Finding>& out, bool eachAlone = true) {
    Gathered g;
    const size_t n = read.objects.size();
    g.modelOf.resize(n);
    g.positions.resize(n, Position{{NAN, NAN, NAN}});
    g.keys.reserve(n);
    g.near.resize(n);
    // Most objects share their orientation's text with the one before (an
    // add writes the same one each time): it is judged once a run.
    std::optional<std::string_view> lastOrientation;
    bool lastBad = false;
    for (uint32_t i = 0; i < n; ++i) {
        const SceneObject& o = read.objects[i];
        if (eachAlone) {
            judgeFields(o, out);
            const std::optional<std::string_view> orientation = quaternionLineOf(text, o);
            if (orientation && orientation != lastOrientation)
                lastOrientation = orientation, lastBad = badOrientation(*orientation);
            if (orientation && lastBad) out.push_back({FindingKind::orientation, o.line, 0, {}});
        }
        g.modelOf[i] = g.models.idOf(o);
        if (!o.hasPosition) continue;
        const Position p = g.positions[i] = positionOf(o);
        int64_t c[3];
        uint8_t toward = 0;
        for (size_t a = 0; a < 3; ++a) {
            c[a] = cellOf(p.v[a]);
            const int side = nearBorder(p.v[a], c[a]);
            if (side) toward |= static_cast<uint8_t>((side < 0 ? 1 : 2) << (2 * a));
            g.axes[a].take(p.v[a], i);
        }
        g.near[i] = toward;
        g.keys.push_back(uint64_t{cellHash(g.modelOf[i], c[0], c[1], c[2])} << 32 | i);
    }
    return g;
}

// The bytes of a block that must be alike for two objects to be the same
// object: all but the Object line and the three Position numbers.
std::array<std::string_view, 4> bodyOf(std::string_view text, const SceneObject& o) {
    const size_t bodyAt = std::min<size_t>(text.find('\n', o.begin) + 1, o.end);
    const auto at = [&text](std::string_view part) { return static_cast<size_t>(part.data() - text.data()); };
    const size_t x = at(o.x), y = at(o.y), z = at(o.z);
    return {text.substr(bodyAt, x - bodyAt), text.substr(x + o.x.size(), y - x - o.x.size()),
            text.substr(y + o.y.size(), z - y - o.y.size()), text.substr(z + o.z.size(), o.end - z - o.z.size())};
}

// The same object twice, their positions already read.
bool alikeAt(std::string_view text, const SceneObject& a, const Position& pa, const SceneObject& b, const Position& pb) {
    return samePlace(pa, pb) && bodyOf(text, a) == bodyOf(text, b);
}

}  // namespace

bool sameObjectTwice(std::string_view text, const SceneObject& a, const SceneObject& b) {
    return a.hasPosition && b.hasPosition && alikeAt(text, a, positionOf(a), b, positionOf(b));
}

namespace {

// Down the file, each object is compared with the kept objects (those not
// doubled) of its own cell and, near a border, of the neighbouring cells.
// Sorted, the keys make each cell a run; each run keeps a list of its kept
// objects in line order, so the first that agrees is the earliest. Kept
// objects never agree with one another: thousands of copies in one place
// are each compared with the one kept, not with every copy before them.
void findDoubled(std::string_view text, const SceneObjects& read, Gathered& g, std::vector<Finding>& out) {
    std::vector<uint64_t>& keys = g.keys;
    sortByUpperHalf(keys);
    constexpr uint32_t kNone = UINT32_MAX;
    const size_t n = read.objects.size();
    std::vector<uint32_t> runOf(n, kNone);  // per object: where its cell's run starts in the keys
    for (size_t runBegin = 0; runBegin < keys.size();) {
        size_t runEnd = runBegin + 1;
        while (runEnd < keys.size() && keys[runEnd] >> 32 == keys[runBegin] >> 32) ++runEnd;
        for (size_t i = runBegin; i < runEnd; ++i) runOf[static_cast<uint32_t>(keys[i])] = static_cast<uint32_t>(runBegin);
        runBegin = runEnd;
    }
    // Per run its kept objects, a list through `next`.
    std::vector<uint32_t> first(keys.size(), kNone), last(keys.size(), kNone), next(n, kNone);
    for (uint32_t p = 0; p < n; ++p) {
        if (runOf[p] == kNone) continue;
        const Position& at = g.positions[p];
        uint32_t doubledWith = kNone, overlapping = kNone;
        const auto compareWith = [&](uint32_t run) {
            for (uint32_t q = first[run]; q != kNone; q = next[q]) {
                if (g.modelOf[q] != g.modelOf[p] || !samePlace(g.positions[q], at)) continue;
                if (alikeAt(text, read.objects[q], g.positions[q], read.objects[p], at)) doubledWith = std::min(doubledWith, q);
                else if (g.modelOf[p] != kNoModel) overlapping = std::min(overlapping, q);
            }
        };
        compareWith(runOf[p]);
        if (const uint8_t near = g.near[p]) {
            int64_t own[3];
            for (size_t a = 0; a < 3; ++a) own[a] = cellOf(at.v[a]);
            for (int pick = 1; pick < 8; ++pick) {
                int64_t c[3];
                bool exists = true;
                for (size_t a = 0; a < 3; ++a) {
                    const int toward = near >> (2 * a) & 3;
                    c[a] = own[a];
                    if (pick >> a & 1) {
                        exists = exists && toward != 0;
                        c[a] += toward == 1 ? -1 : 1;
                    }
                }
                if (!exists) continue;
                const uint64_t hash = cellHash(g.modelOf[p], c[0], c[1], c[2]);
                const auto k = std::lower_bound(keys.begin(), keys.end(), hash << 32);
                const auto run = static_cast<uint32_t>(k - keys.begin());
                // A cell whose hash meets the object's own is its own run, already compared.
                if (k != keys.end() && *k >> 32 == hash && run != runOf[p]) compareWith(run);
            }
        }
        if (doubledWith != kNone) {
            out.push_back({FindingKind::doubled, read.objects[p].line, read.objects[doubledWith].line, {}});
            continue;
        }
        const uint32_t run = runOf[p];
        (last[run] == kNone ? first[run] : next[last[run]]) = p;
        last[run] = p;
        if (overlapping != kNone)
            out.push_back({FindingKind::overlap, read.objects[p].line, read.objects[overlapping].line, {}});
    }
}

// Only an object that alone holds the smallest or the largest value on an
// axis can lie outside the box of the others: at most six are judged.
void findStrays(const SceneObjects& read, const Gathered& g, std::vector<Finding>& out) {
    if (g.keys.size() < kStrayMinimumObjects) return;
    std::vector<uint32_t> judged;
    for (const Extremes& axis : g.axes) {
        if (axis.low[0] < axis.low[1]) judged.push_back(axis.lowest);
        if (axis.high[0] > axis.high[1]) judged.push_back(axis.highest);
    }
    std::sort(judged.begin(), judged.end());
    judged.erase(std::unique(judged.begin(), judged.end()), judged.end());
    for (const uint32_t object : judged) {
        const Position p = positionOf(read.objects[object]);
        bool stray = false;
        for (int a = 0; a < 3 && !stray; ++a) {
            const Extremes& axis = g.axes[a];
            const double v = p.v[a];
            const double low = v == axis.low[0] ? axis.low[1] : axis.low[0];
            const double high = v == axis.high[0] ? axis.high[1] : axis.high[0];
            const double margin = std::max((high - low) / 2, 100.0);
            stray = v < low - margin || v > high + margin;
        }
        if (stray) out.push_back({FindingKind::stray, read.objects[object].line, 0, {}});
    }
}


// Findings of one line keep the order they were found in.
void sortByLine(std::vector<Finding>& findings) {
    std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) { return a.line < b.line; });
}

}  // namespace

std::string_view findingKindName(FindingKind kind) {
    for (const KindName& k : kKindNames)
        if (k.kind == kind) return k.name;
    return "";
}

std::optional<FindingKind> findingKindNamed(std::string_view name) {
    for (const KindName& k : kKindNames)
        if (k.name == name) return k.kind;
    return std::nullopt;
}

bool isWarning(FindingKind kind) { return kind <= FindingKind::emptyField; }

std::optional<SceneProblemKind> problemKindOf(FindingKind kind) {
    for (const SceneProblemKind p :
         {SceneProblemKind::objectWithoutBrace, SceneProblemKind::unclosedBlock, SceneProblemKind::noPosition,
          SceneProblemKind::badPosition, SceneProblemKind::noModel, SceneProblemKind::noCountLine,
          SceneProblemKind::terminatorByte, SceneProblemKind::countMismatch})
        if (kindOfProblem(p) == kind) return p;
    return std::nullopt;
}

bool hasFix(FindingKind kind) {
    return kind == FindingKind::doubled || kind == FindingKind::modelSpacing || kind == FindingKind::modelCase ||
           kind == FindingKind::countMismatch;
}

textfile::Text foldedModel(std::string_view model) {
    textfile::Text out(model);
    for (size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (textfile::isLeadByte(c)) ++i;  // a two-byte character: its second byte is no letter
        else if (c >= 'A' && c <= 'Z') out[i] = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::unordered_map<std::string_view, int64_t> modelUses(const SceneObjects& read) {
    ModelTable table;
    std::vector<int64_t> times;
    for (const SceneObject& o : read.objects) {
        const uint32_t id = table.idOf(o);
        if (id == kNoModel) continue;
        if (id >= times.size()) times.resize(id + 1);
        ++times[id];
    }
    std::unordered_map<std::string_view, int64_t> uses;
    for (size_t id = 0; id < times.size(); ++id) uses.emplace(table.models()[id], times[id]);
    return uses;
}

void ModelSpellings::count(const SceneObjects& read) {
    for (const auto& [model, times] : modelUses(read)) add(model, times);
}

void ModelSpellings::count(const ModelLines& models) {
    for (const auto& [model, lines] : models) add(model, static_cast<int64_t>(lines.size()));
}

void ModelSpellings::add(std::string_view model, int64_t times) {
    byFolded_[foldedModel(model)][textfile::Text(model)] += times;
}

std::optional<std::string_view> ModelSpellings::moreCommon(std::string_view model) const {
    const auto group = byFolded_.find(foldedModel(model));
    if (group == byFolded_.end()) return std::nullopt;
    const auto own = group->second.find(textfile::Text(model));
    const int64_t ownUses = own == group->second.end() ? 0 : own->second;
    const std::pair<const textfile::Text, int64_t>* best = nullptr;
    for (const auto& spelling : group->second)
        if (!best || spelling.second > best->second || (spelling.second == best->second && spelling.first < best->first))
            best = &spelling;
    if (!best || best->second <= ownUses || best->first == model) return std::nullopt;
    return std::string_view(best->first);
}

std::vector<Finding> modelCaseFindings(const ModelLines& models, const ModelSpellings& spellings) {
    std::vector<Finding> out;
    for (const auto& [model, lines] : models)
        if (const std::optional<std::string_view> common = spellings.moreCommon(model))
            for (const uint32_t line : lines) out.push_back({FindingKind::modelCase, line, 0, textfile::Text(*common)});
    return out;
}

std::vector<Finding> checkScene(std::string_view text, const SceneObjects& read, const ModelSpellings* spellings,
                                ModelLines* models) {
    std::vector<Finding> out;
    for (const SceneProblem& p : read.problems) out.push_back({kindOfProblem(p.kind), p.line, 0, {}});
    Gathered gathered = gather(text, read, out);
    findStrays(read, gathered, out);
    findDoubled(text, read, gathered, out);
    if (spellings || models) {
        ModelLines lines = linesByModel(read, gathered.models, gathered.modelOf);
        if (spellings)
            for (Finding& f : modelCaseFindings(lines, *spellings)) out.push_back(std::move(f));
        if (models) *models = std::move(lines);
    }
    sortByLine(out);
    return out;
}

std::vector<Finding> writtenObjectHints(std::string_view text, const SceneObjects& read,
                                        const std::vector<uint32_t>& lines) {
    std::vector<Finding> out;
    // Many objects: one check of the whole map beats comparing each with all.
    constexpr size_t kComparedOneByOne = 16;
    if (lines.size() > kComparedOneByOne) {
        std::vector<uint32_t> sorted(lines);
        std::sort(sorted.begin(), sorted.end());
        const auto named = [&sorted](uint32_t line) { return std::binary_search(sorted.begin(), sorted.end(), line); };
        std::vector<Finding> doubled;
        Gathered g = gather(text, read, doubled, false);
        findDoubled(text, read, g, doubled);
        for (const uint32_t line : sorted)
            if (const SceneObject* o = objectOnLine(read, line)) judgeFields(*o, out);
        for (const Finding& f : doubled)
            if (named(f.line) || named(f.otherLine)) out.push_back(f);
        sortByLine(out);
        return out;
    }
    for (const uint32_t line : lines) {
        const SceneObject* o = objectOnLine(read, line);
        if (!o) continue;
        judgeFields(*o, out);
        for (const SceneObject& other : read.objects)
            // The model first: it is part of what must be alike, and cheap to compare.
            if (&other != o && other.model == o->model && sameObjectTwice(text, other, *o)) {
                out.push_back({FindingKind::doubled, o->line, other.line, {}});
                break;
            }
    }
    sortByLine(out);
    return out;
}

std::vector<Finding> checkSceneAmong(std::string_view text, const SceneObjects& read, ModelSpellings& otherMaps) {
    ModelLines models;
    std::vector<Finding> out = checkScene(text, read, nullptr, &models);
    otherMaps.count(models);
    for (Finding& f : modelCaseFindings(models, otherMaps)) out.push_back(std::move(f));
    sortByLine(out);
    return out;
}

}  // namespace core
