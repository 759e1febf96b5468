/*
 * Turns a scene that has already been read into a list of findings ordered by line, and maps
 * finding kinds to their names and to the reader's own problem kinds. The main path is checkScene:
 * it carries over the reader's problems, judges each object by itself, then compares the
 * positioned objects with one another for doubles and strays. Model spelling needs a step before
 * that: uses are gathered into a ModelSpellings first, and the check then asks it whether a more
 * common spelling exists. Nothing here writes to a scene; the functions pass results on by value,
 * and the spelling counts are the only state kept between calls.
 */
#include "core/scene_checks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>

#include "core/object_edit.h"

namespace core {

namespace {

struct KindName {
    FindingKind kind;
    std::string_view name;
};
// Read in both directions, by findingKindName and findingKindNamed, so a kind needs exactly one
// row and a name of its own. A kind left out gets an empty name and cannot be looked up.
constexpr KindName kKindNames[] = {
    {FindingKind::doubled, "doubled"},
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

// from_chars leaves value untouched when it fails, so text that is no number, or one out of range,
// comes back as NaN. It also stops at the first character that does not fit: "1.5x" gives 1.5.
double numberOf(std::string_view text) {
    double value = std::numeric_limits<double>::quiet_NaN();
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Two positions agree within 0.01 on an axis; the small margin keeps 0.01
// written apart (12.00 and 12.01) agreeing, as it reads.
constexpr double kDoubledWithin = 0.01 + 1e-9;

// Points into the objects of the scene being checked, so it must not outlive them.
struct Placed {
    const SceneObject* object;
    double x, y, z;
};

// Cells 0.02 wide along X, one row per model: two positions within 0.01 on
// X lie in the same cell or in neighbouring ones. Sorted by model, cell and
// Y, each cell is a run of the array, and three windows that only move
// forward find the candidates within 0.01 on Y: one sort and one sweep,
// with no table to look things up in.
struct Entry {
    uint32_t model;
    int64_t cell;
    double x, y, z;
    uint32_t line;
};

int64_t cellOf(double x) {
    // Beyond this a coordinate has no hundredths left to compare: its cell
    // is the value itself (only equal values then meet).
    constexpr double kFar = 1e15;
    // Written as a negated test so that NaN takes this branch too: converting NaN or an infinity
    // to an integer is undefined. Below the limit the quotient stays under 5e16, which fits an
    // int64_t.
    if (!(std::abs(x) < kFar)) {
        int64_t bits = 0;
        std::memcpy(&bits, &x, sizeof bits);
        return bits;
    }
    // For example 11.995 falls in cell 599 and 12.005 in cell 600: 0.01 apart, yet in different
    // cells, which is why findDoubled looks at the neighbouring runs as well.
    return static_cast<int64_t>(std::floor(x / 0.02));
}

void findDoubled(const std::vector<Placed>& placed, std::vector<Finding>& out) {
    std::unordered_map<std::string_view, uint32_t> models;
    std::vector<Entry> entries;
    entries.reserve(placed.size());
    for (const Placed& p : placed) {
        // Objects without a model share the empty name, so they are compared with each other and
        // not with objects that have one.
        const std::string_view name = p.object->hasModel ? p.object->model : std::string_view{};
        // Each distinct name gets the next number, the map's size before the insertion; a name
        // already there keeps its own. Sorting then compares numbers instead of strings.
        const uint32_t model = models.try_emplace(name, static_cast<uint32_t>(models.size())).first->second;
        entries.push_back({model, cellOf(p.x), p.x, p.y, p.z, p.object->line});
    }
    const auto key = [](const Entry& e) { return std::tuple(e.model, e.cell, e.y); };
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) { return key(a) < key(b); });
    const size_t n = entries.size();
    // The runs of one model and cell.
    std::vector<size_t> runStart;
    for (size_t i = 0; i < n; ++i)
        if (i == 0 || entries[i].model != entries[i - 1].model || entries[i].cell != entries[i - 1].cell)
            runStart.push_back(i);
    // The end of the last run, so that run r always spans runStart[r] to runStart[r + 1]. With no
    // entries this is the only element and the loop below does not start.
    runStart.push_back(n);
    for (size_t r = 0; r + 1 < runStart.size(); ++r) {
        const size_t begin = runStart[r], end = runStart[r + 1];
        const Entry& head = entries[begin];
        // This run and the runs of the cells on either side, where they exist.
        std::vector<std::pair<size_t, size_t>> near{{begin, end}};
        if (r > 0) {
            const Entry& before = entries[runStart[r - 1]];
            // The run before in the array may belong to another model or to a cell further away,
            // so both are checked before it is searched.
            if (before.model == head.model && before.cell == head.cell - 1) near.push_back({runStart[r - 1], begin});
        }
        if (r + 2 < runStart.size()) {
            const Entry& after = entries[end];
            if (after.model == head.model && after.cell == head.cell + 1) near.push_back({end, runStart[r + 2]});
        }
        // One window start for each run searched. They can only move forward because Y rises along
        // the run, so an entry too low for this p is too low for those after it.
        std::vector<size_t> from;
        for (const auto& range : near) from.push_back(range.first);
        for (size_t i = begin; i < end; ++i) {
            const Entry& p = entries[i];
            uint32_t first = 0;
            for (size_t w = 0; w < near.size(); ++w) {
                size_t& j = from[w];
                while (j < near[w].second && entries[j].y < p.y - kDoubledWithin) ++j;
                for (size_t k = j; k < near[w].second && entries[k].y <= p.y + kDoubledWithin; ++k) {
                    const Entry& q = entries[k];
                    if (q.line < p.line && std::abs(q.x - p.x) <= kDoubledWithin &&
                        std::abs(q.z - p.z) <= kDoubledWithin && (first == 0 || q.line < first))
                        first = q.line;
                }
            }
            if (first) out.push_back({FindingKind::doubled, p.line, first, {}});
        }
    }
}

void findStrays(const std::vector<Placed>& placed, std::vector<Finding>& out) {
    if (placed.size() < kStrayMinimumObjects) return;
    // Per axis the two smallest and two largest: the box of all the others
    // is then known for each object without going over them again.
    struct Extremes {
        double low[2] = {INFINITY, INFINITY}, high[2] = {-INFINITY, -INFINITY};
        void take(double v) {
            // The old extreme moves to second place before it is overwritten. An equal value fails
            // the first test and lands in second place, so a shared extreme fills both.
            if (v < low[0]) low[1] = low[0], low[0] = v;
            else if (v < low[1]) low[1] = v;
            if (v > high[0]) high[1] = high[0], high[0] = v;
            else if (v > high[1]) high[1] = v;
        }
    } axes[3];
    for (const Placed& p : placed) {
        axes[0].take(p.x);
        axes[1].take(p.y);
        axes[2].take(p.z);
    }
    for (const Placed& p : placed) {
        const double values[3] = {p.x, p.y, p.z};
        bool stray = false;
        for (int a = 0; a < 3 && !stray; ++a) {
            const double v = values[a];
            // Leaves the object's own value out of the box it is judged against. Where two objects
            // share the lowest value, the second lowest is that same value, so the box still
            // reaches it.
            const double low = v == axes[a].low[0] ? axes[a].low[1] : axes[a].low[0];
            const double high = v == axes[a].high[0] ? axes[a].high[1] : axes[a].high[0];
            // Half the extent of the others, but at least 100, so a tightly packed scene does not
            // flag near neighbours. Others from 0 to 1000 allow -500 to 1500; others from 0 to 50
            // allow -100 to 150.
            const double margin = std::max((high - low) / 2, 100.0);
            stray = v < low - margin || v > high + margin;
        }
        if (stray) out.push_back({FindingKind::stray, p.object->line, 0, {}});
    }
}

// Not an orientation: a Quaternion line that is not four numbers of a
// rotation (a block without the line has none to judge).
bool badOrientation(std::string_view text, const SceneObject& o) {
    const std::optional<std::array<std::string_view, 4>> q = quaternionOf(text, o);
    if (!q) return quaternionLineOf(text, o).has_value();
    double sum = 0;
    for (const std::string_view n : *q) {
        const double v = numberOf(n);
        sum += v * v;
    }
    // A rotation's four numbers have squares that add up to 1. 0.707, 0, 0.707, 0 gives about
    // 0.9997 and passes; 0.7, 0, 0.7, 0 gives 0.98 and does not. The negated test also catches a
    // NaN sum, from a number that could not be read.
    return !(std::abs(sum - 1) <= 0.01 + 1e-9);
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

// Rests on the order in which FindingKind declares its values: emptyField and everything before it
// are warnings. Moving or inserting a kind there changes the answer.
bool isWarning(FindingKind kind) { return kind <= FindingKind::emptyField; }

// The reverse of kindOfProblem, found by trying each problem kind through it, so the two cannot
// disagree. A problem kind missing from this list would not be found; kinds that only the checks
// here produce, such as doubled, give nothing.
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
        // A byte 0x41 after a lead byte stays as it is, while 0x41 standing alone becomes 0x61. A
        // lead byte at the very end only ends the loop.
        if (textfile::isLeadByte(c)) ++i;  // a two-byte character: its second byte is no letter
        else if (c >= 'A' && c <= 'Z') out[i] = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

void ModelSpellings::count(const SceneObjects& read) {
    // By the model's own bytes first: folding each use would cost a copy a use.
    std::unordered_map<std::string_view, int64_t> uses;
    for (const SceneObject& o : read.objects)
        if (o.hasModel && !o.model.empty()) ++uses[o.model];
    for (const auto& [model, times] : uses) add(model, times);
}

// Adds to what is already counted, so calls for several scenes build up one tally. The outer key
// is the folded name, the inner one each spelling as written.
void ModelSpellings::add(std::string_view model, int64_t times) {
    byFolded_[foldedModel(model)][textfile::Text(model)] += times;
}

// The view returned points at a key held in byFolded_, so it must not outlive this object.
std::optional<std::string_view> ModelSpellings::moreCommon(std::string_view model) const {
    const auto group = byFolded_.find(foldedModel(model));
    if (group == byFolded_.end()) return std::nullopt;
    const auto own = group->second.find(textfile::Text(model));
    const int64_t ownUses = own == group->second.end() ? 0 : own->second;
    const std::pair<const textfile::Text, int64_t>* best = nullptr;
    // Among equally common spellings the one that sorts first wins, so the answer does not depend
    // on the order in which they are stored.
    for (const auto& spelling : group->second)
        if (!best || spelling.second > best->second || (spelling.second == best->second && spelling.first < best->first))
            best = &spelling;
    // Only a strictly more common spelling is offered. With "Tree" used 5 times and "tree" twice,
    // "tree" gets "Tree"; at 5 each, neither gets anything.
    if (!best || best->second <= ownUses || best->first == model) return std::nullopt;
    return std::string_view(best->first);
}

// Grouped by exact spelling, so modelCaseFindings asks moreCommon once a spelling instead of once
// an object.
ModelLines modelLinesOf(const SceneObjects& read) {
    ModelLines out;
    for (const SceneObject& o : read.objects)
        if (o.hasModel && !o.model.empty()) out[textfile::Text(o.model)].push_back(o.line);
    return out;
}

std::vector<Finding> modelCaseFindings(const ModelLines& models, const ModelSpellings& spellings) {
    std::vector<Finding> out;
    for (const auto& [model, lines] : models)
        if (const std::optional<std::string_view> common = spellings.moreCommon(model))
            for (const uint32_t line : lines) out.push_back({FindingKind::modelCase, line, 0, textfile::Text(*common)});
    return out;
}

// read must come from this same text, because the orientation check goes back to the text for each
// object's line. Without spellings the model-case check is left out.
std::vector<Finding> checkScene(std::string_view text, const SceneObjects& read, const ModelSpellings* spellings) {
    std::vector<Finding> out;
    for (const SceneProblem& p : read.problems) out.push_back({kindOfProblem(p.kind), p.line, 0, {}});
    std::vector<Placed> placed;
    for (const SceneObject& o : read.objects) {
        if (o.name.empty() || (o.hasModel && o.model.empty()))
            out.push_back({FindingKind::emptyField, o.line, 0, {}});
        if (o.hasModel && !o.model.empty() && (isBlank(o.model.front()) || isBlank(o.model.back())))
            out.push_back({FindingKind::modelSpacing, o.line, 0, {}});
        if (badOrientation(text, o)) out.push_back({FindingKind::orientation, o.line, 0, {}});
        if (o.hasPosition) placed.push_back({&o, numberOf(o.x), numberOf(o.y), numberOf(o.z)});
    }
    findDoubled(placed, out);
    findStrays(placed, out);
    if (spellings)
        for (Finding& f : modelCaseFindings(modelLinesOf(read), *spellings)) out.push_back(std::move(f));
    // Stable, so findings on one line stay in the order the checks above added them, with the
    // reader's problems first.
    std::stable_sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) { return a.line < b.line; });
    return out;
}

}  // namespace core
