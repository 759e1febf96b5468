#include "core/scene_checks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/object_edit.h"

namespace core {

namespace {

struct KindName {
    FindingKind kind;
    std::string_view name;
};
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

double numberOf(std::string_view text) {
    double value = std::numeric_limits<double>::quiet_NaN();
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Two positions agree within 0.01 on an axis; the small margin keeps 0.01
// written apart (12.00 and 12.01) agreeing, as it reads.
constexpr double kDoubledWithin = 0.01 + 1e-9;

struct Placed {
    const SceneObject* object;
    double x, y, z;
};

// A grid of cells 0.02 wide, one per model: two positions within 0.01 of
// each other on every axis lie in the same cell or in the neighbouring one
// on the near side of each axis, so eight cells hold every candidate.
struct Cell {
    uint32_t model;
    int64_t x, y, z;
    bool operator==(const Cell&) const = default;
};
struct CellHash {
    size_t operator()(const Cell& c) const {
        uint64_t h = c.model * 0x9E3779B97F4A7C15ull;
        for (const int64_t v : {c.x, c.y, c.z}) h = (h ^ static_cast<uint64_t>(v)) * 0xBF58476D1CE4E5B9ull;
        return static_cast<size_t>(h ^ (h >> 31));
    }
};

constexpr double kCellWidth = 0.02;

// A coordinate's cell, and the neighbour on its near side (the same cell
// beyond the range where hundredths still count: there only equal values meet).
std::pair<int64_t, int64_t> cellsOf(double v) {
    constexpr double kFar = 1e15;
    if (!(std::abs(v) < kFar)) {
        int64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        return {bits, bits};
    }
    const double at = v / kCellWidth;
    const double cell = std::floor(at);
    const auto c = static_cast<int64_t>(cell);
    return {c, at - cell < 0.5 ? c - 1 : c + 1};
}

void findDoubled(const std::vector<Placed>& placed, std::vector<Finding>& out) {
    // Models by number: a cell's key is then hashed without its text.
    std::unordered_map<std::string_view, uint32_t> models;
    std::unordered_map<Cell, uint32_t, CellHash> heads;  // a cell's newest object, by index + 1
    std::vector<uint32_t> next(placed.size(), 0);         // the one before it in the same cell
    heads.reserve(placed.size());
    // In the file's order: each object is compared with those before it.
    for (uint32_t i = 0; i < placed.size(); ++i) {
        const Placed& p = placed[i];
        const std::string_view name = p.object->hasModel ? p.object->model : std::string_view{};
        const uint32_t model = models.try_emplace(name, static_cast<uint32_t>(models.size())).first->second;
        const auto [x0, x1] = cellsOf(p.x);
        const auto [y0, y1] = cellsOf(p.y);
        const auto [z0, z1] = cellsOf(p.z);
        uint32_t first = 0;
        for (const int64_t cx : {x0, x1})
            for (const int64_t cy : {y0, y1})
                for (const int64_t cz : {z0, z1}) {
                    if ((cx != x0 && x0 == x1) || (cy != y0 && y0 == y1) || (cz != z0 && z0 == z1)) continue;
                    const auto found = heads.find({model, cx, cy, cz});
                    for (uint32_t k = found == heads.end() ? 0 : found->second; k != 0; k = next[k - 1]) {
                        const Placed& q = placed[k - 1];
                        if (std::abs(q.x - p.x) <= kDoubledWithin && std::abs(q.y - p.y) <= kDoubledWithin &&
                            std::abs(q.z - p.z) <= kDoubledWithin && (first == 0 || q.object->line < first))
                            first = q.object->line;
                    }
                }
        if (first) out.push_back({FindingKind::doubled, p.object->line, first, {}});
        uint32_t& head = heads[{model, x0, y0, z0}];
        next[i] = head;
        head = i + 1;
    }
}

void findStrays(const std::vector<Placed>& placed, std::vector<Finding>& out) {
    if (placed.size() < kStrayMinimumObjects) return;
    // Per axis the two smallest and two largest: the box of all the others
    // is then known for each object without going over them again.
    struct Extremes {
        double low[2] = {INFINITY, INFINITY}, high[2] = {-INFINITY, -INFINITY};
        void take(double v) {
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
            const double low = v == axes[a].low[0] ? axes[a].low[1] : axes[a].low[0];
            const double high = v == axes[a].high[0] ? axes[a].high[1] : axes[a].high[0];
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

void ModelSpellings::count(const SceneObjects& read) {
    for (const SceneObject& o : read.objects)
        if (o.hasModel && !o.model.empty()) add(o.model, 1);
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

std::vector<Finding> checkScene(std::string_view text, const SceneObjects& read, const ModelSpellings* spellings) {
    std::vector<Finding> out;
    for (const SceneProblem& p : read.problems) out.push_back({kindOfProblem(p.kind), p.line, 0, {}});
    std::vector<Placed> placed;
    for (const SceneObject& o : read.objects) {
        if (o.name.empty() || (o.hasModel && o.model.empty()))
            out.push_back({FindingKind::emptyField, o.line, 0, {}});
        if (o.hasModel && !o.model.empty() && (isBlank(o.model.front()) || isBlank(o.model.back())))
            out.push_back({FindingKind::modelSpacing, o.line, 0, {}});
        if (spellings && o.hasModel && !o.model.empty())
            if (const std::optional<std::string_view> common = spellings->moreCommon(o.model))
                out.push_back({FindingKind::modelCase, o.line, 0, textfile::Text(*common)});
        if (badOrientation(text, o)) out.push_back({FindingKind::orientation, o.line, 0, {}});
        if (o.hasPosition) placed.push_back({&o, numberOf(o.x), numberOf(o.y), numberOf(o.z)});
    }
    findDoubled(placed, out);
    findStrays(placed, out);
    std::stable_sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) { return a.line < b.line; });
    return out;
}

}  // namespace core
