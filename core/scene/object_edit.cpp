#include "core/scene/object_edit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/scene/coordinate.h"

namespace core {

namespace {

constexpr std::string_view kQuaternion = "Quaternion:";
constexpr double kPi = 3.14159265358979323846;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The number spans after a line's label, split at runs of spaces and tabs;
// nothing unless there are exactly `count` numbers.
template <size_t count>
std::optional<std::array<std::string_view, count>> numbersAfter(std::string_view rest) {
    std::array<std::string_view, count> out;
    size_t n = 0;
    while (!rest.empty() && (isBlank(rest.back()) || rest.back() == '\r')) rest.remove_suffix(1);
    for (size_t i = 0; i < rest.size();) {
        if (isBlank(rest[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < rest.size() && !isBlank(rest[end])) ++end;
        if (n == count || !isDecimalNumber(rest.substr(i, end - i))) return std::nullopt;
        out[n++] = rest.substr(i, end - i);
        i = end;
    }
    if (n != count) return std::nullopt;
    return out;
}

bool oneLine(std::string_view s) {
    return s.find_first_of(std::string_view("\r\n\0\x1A", 4)) == std::string_view::npos;
}

// A byte range of the text and what takes its place.
struct Replacement {
    size_t at = 0, size = 0;
    std::string with;
};

size_t offsetIn(std::string_view text, std::string_view part) { return static_cast<size_t>(part.data() - text.data()); }

// The replacements that make `change` (offset and turn taken `times` times)
// on one object; offsets are in `text`.
ObjectChangeRefusal replacementsFor(std::string_view text, const SceneObject& o, const ObjectChange& change,
                                    uint32_t times, std::vector<Replacement>& out) {
    if ((change.name && !oneLine(*change.name)) || (change.model && !oneLine(*change.model)))
        return ObjectChangeRefusal::badText;
    if (change.name) out.push_back({offsetIn(text, o.name), o.name.size(), *change.name});
    if (change.x || change.y || change.z || change.by) {
        if (!o.hasPosition) return ObjectChangeRefusal::noPosition;
        const std::string_view old[3] = {o.x, o.y, o.z};
        const std::optional<std::string>* absolute[3] = {&change.x, &change.y, &change.z};
        for (int k = 0; k < 3; ++k) {
            std::optional<std::string> value;
            if (absolute[k]->has_value()) {
                if (coordinateBeyondRange(**absolute[k])) return ObjectChangeRefusal::beyondRange;
                value = coordinateFromText(**absolute[k]);
                if (!value) return ObjectChangeRefusal::badNumber;
            }
            if (change.by) {
                const std::string& offset = (*change.by)[static_cast<size_t>(k)];
                if (!isDecimalNumber(offset)) return ObjectChangeRefusal::badNumber;
                const std::optional<std::string> scaled = coordinateTimes(offset, times);
                if (!scaled) return ObjectChangeRefusal::beyondRange;
                value = coordinateSum(value ? std::string_view(*value) : old[k], *scaled);
                if (!value) return ObjectChangeRefusal::beyondRange;
            }
            if (value) out.push_back({offsetIn(text, old[k]), old[k].size(), *value});
        }
    }
    if (change.model) {
        if (!o.hasModel) return ObjectChangeRefusal::noModel;
        out.push_back({offsetIn(text, o.model), o.model.size(), *change.model});
    }
    if (change.yaw || change.turn) {
        const std::optional<std::array<std::string_view, 4>> q = quaternionOf(text, o);
        if (!q) return ObjectChangeRefusal::noOrientation;
        double yaw = change.yaw.value_or(0);
        if (change.turn) {
            const std::optional<double> now = change.yaw ? change.yaw : yawOf((*q)[0], (*q)[1], (*q)[2], (*q)[3]);
            if (!now) return ObjectChangeRefusal::tilted;
            yaw = *now + *change.turn * times;
        }
        const std::array<std::string, 4> numbers = quaternionOfYaw(yaw);
        for (size_t k = 0; k < 4; ++k) out.push_back({offsetIn(text, (*q)[k]), (*q)[k].size(), numbers[k]});
    }
    return ObjectChangeRefusal::none;
}

// Objects are mostly changed in the order of the file: then nothing moves.
void sortReplacements(std::vector<Replacement>& replacements) {
    const auto before = [](const Replacement& a, const Replacement& b) { return a.at < b.at; };
    if (!std::is_sorted(replacements.begin(), replacements.end(), before))
        std::sort(replacements.begin(), replacements.end(), before);
}

std::string applied(std::string_view text, std::vector<Replacement> replacements) {
    sortReplacements(replacements);
    std::string out;
    out.reserve(text.size() + 64 * replacements.size());
    size_t at = 0;
    for (const Replacement& r : replacements) {
        out.append(text.substr(at, r.at - at));
        out.append(r.with);
        at = r.at + r.size;
    }
    out.append(text.substr(at));
    return out;
}

// A changed text and its delta's file text, made in one pass: each object's
// replacements come after the previous object's, and each run of lines they
// touch is one hunk, whole lines before and after (none where nothing
// changes). No list of every replacement, no second pass over the text.
struct ChangedText {
    std::string_view text;
    size_t objects = 0;  // how many are to be changed
    size_t copied = 0;   // the text before this is in `out`
    std::string out;
    Text delta;
    std::string after;  // each hunk's later lines, its buffer reused
    bool deltaSized = false;
};

ChangedText startChangedText(std::string_view text, size_t objects) {
    ChangedText c{text, objects, 0, {}, {}, {}};
    // Room for what changes usually add: the text is not moved as it grows.
    c.out.reserve(text.size() + text.size() / 16 + 256);
    return c;
}

// One object's replacements, within its block.
void takeReplacements(ChangedText& c, std::vector<Replacement>& replacements) {
    sortReplacements(replacements);
    const std::string_view text = c.text;
    const auto lineEnd = [&text](size_t at) { return std::min(text.find('\n', at), text.size()); };
    for (size_t k = 0; k < replacements.size();) {
        const size_t lf = replacements[k].at == 0 ? std::string_view::npos : text.rfind('\n', replacements[k].at - 1);
        const size_t from = std::max(lf == std::string_view::npos ? 0 : lf + 1, c.copied);
        size_t end = lineEnd(replacements[k].at), cursor = from;
        bool differs = false;
        c.after.clear();
        for (; k < replacements.size() && replacements[k].at <= end; ++k) {
            const Replacement& r = replacements[k];
            c.after.append(text.substr(cursor, r.at - cursor));
            c.after.append(r.with);
            differs = differs || text.substr(r.at, r.size) != r.with;
            cursor = r.at + r.size;
            end = std::max(end, lineEnd(cursor));
        }
        c.after.append(text.substr(cursor, end - cursor));
        c.out.append(text.substr(c.copied, from - c.copied));
        c.out.append(c.after);
        c.copied = end;
        if (differs) appendDeltaHunk(c.delta, from, text.substr(from, end - from), c.after);
    }
    // Room for as many hunks like the first object's (within half the
    // text): a delta of every object is not moved as it grows.
    if (!c.deltaSized && !c.delta.empty()) {
        c.deltaSized = true;
        c.delta.reserve(std::min(c.delta.size() * c.objects, c.text.size() / 2));
    }
}

void finishChangedText(ChangedText& c, ChangedObjects& out) {
    c.out.append(c.text.substr(c.copied));
    out.text = std::move(c.out);
    out.delta = std::move(c.delta);
}

}  // namespace

std::optional<std::string_view> quaternionLineOf(std::string_view text, const SceneObject& object) {
    // The first line of the block that starts with the label, as the reader
    // takes the first Position line. The label is looked for, not each line:
    // it is rare in a block but for its own line, and this runs for every
    // object of a map.
    const std::string_view block = text.substr(object.begin, object.end - object.begin);
    for (size_t at = block.find(kQuaternion); at != std::string_view::npos; at = block.find(kQuaternion, at + 1)) {
        size_t lineStart = at;
        while (lineStart > 0 && isBlank(block[lineStart - 1])) --lineStart;
        if (lineStart > 0 && block[lineStart - 1] != '\n') continue;
        const size_t end = std::min(block.find('\n', at), block.size());
        std::string_view line = block.substr(at + kQuaternion.size(), end - at - kQuaternion.size());
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
    }
    return std::nullopt;
}

std::optional<std::array<std::string_view, 4>> quaternionNumbers(std::string_view line) { return numbersAfter<4>(line); }

std::optional<std::array<std::string_view, 4>> quaternionOf(std::string_view text, const SceneObject& object) {
    const std::optional<std::string_view> line = quaternionLineOf(text, object);
    return line ? quaternionNumbers(*line) : std::nullopt;
}

namespace {

// Whether a number written at three decimals is what "%.3f" makes of v:
// decided by the rounding itself only near a halfway point.
bool writtenAs(double v, double written) {
    const double thousandths = v * 1000;
    const double below = std::floor(thousandths);
    if (std::abs(thousandths - below - 0.5) > 1e-6) return std::llround(thousandths) == std::llround(written * 1000);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", v);
    return std::llround(std::strtod(buffer, nullptr) * 1000) == std::llround(written * 1000);
}

// Whether the number has at most three decimals.
bool atThreeDecimals(std::string_view number) {
    const size_t point = number.find('.');
    return point == std::string_view::npos || number.size() - point - 1 <= 3;
}

}  // namespace

std::optional<double> yawOf(std::string_view w, std::string_view x, std::string_view y, std::string_view z) {
    const double vw = decimalValue(w), vx = decimalValue(x), vy = decimalValue(y), vz = decimalValue(z);
    if (std::isnan(vw) || std::isnan(vx) || std::isnan(vy) || std::isnan(vz)) return std::nullopt;
    if (std::abs(vx) >= 0.0005 || std::abs(vz) >= 0.0005) return std::nullopt;
    double degrees = 2 * std::atan2(-vy, -vw) * 180 / kPi;
    degrees = std::fmod(degrees, 360.0);
    if (degrees < 0) degrees += 360;
    if (degrees >= 360 || std::abs(degrees) < 1e-12) degrees = 0;
    if (!atThreeDecimals(w) || !atThreeDecimals(y)) return degrees;
    // Three decimals hold a yaw to about a tenth of a degree: the tenth the
    // numbers were written for, so that turns by whole degrees stay whole.
    // Of the tenths near that give the same numbers (as this tool writes
    // them, or all four negated), a whole degree, else the nearest.
    const auto gives = [&](double t) {
        const double half = t / 2 * kPi / 180, cw = -std::cos(half), cy = -std::sin(half);
        return (writtenAs(cw, vw) && writtenAs(cy, vy)) || (writtenAs(-cw, vw) && writtenAs(-cy, vy));
    };
    std::optional<double> best;
    if (const double whole = std::round(degrees); std::abs(whole - degrees) <= 0.3 && gives(whole)) best = whole;
    // Else the tenths near, nearest first.
    std::array<long, 7> tenths{};
    const long nearest = std::lround(degrees * 10);
    for (long k = 0; k < 7; ++k) tenths[static_cast<size_t>(k)] = nearest - 3 + k;
    std::sort(tenths.begin(), tenths.end(), [&](long a, long b) {
        return std::abs(static_cast<double>(a) / 10 - degrees) < std::abs(static_cast<double>(b) / 10 - degrees);
    });
    for (size_t k = 0; k < tenths.size() && !best; ++k)
        if (gives(static_cast<double>(tenths[k]) / 10)) best = static_cast<double>(tenths[k]) / 10;
    if (!best) return degrees;
    double snapped = std::fmod(*best, 360.0);
    if (snapped < 0) snapped += 360;
    return snapped >= 360 ? 0.0 : snapped;
}

std::array<std::string, 4> quaternionOfYaw(double degrees) {
    double t = std::fmod(degrees, 360.0);
    if (t < 0) t += 360;
    const double half = t / 2 * kPi / 180;
    const auto shown = [](double v) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.3f", v);
        const std::string s = buffer;
        return s == "-0.000" ? std::string("0.000") : s;
    };
    return {shown(-std::cos(half)), "0.000", shown(-std::sin(half)), "0.000"};
}

ChangedObjects withObjectsChanged(std::string_view text, const std::vector<uint32_t>& givenLines,
                                  const ObjectChange& change) {
    return withObjectsChanged(text, readSceneObjectsOnLines(text, givenLines), givenLines, change);
}

ChangedObjects withObjectsChanged(std::string_view text, const SceneObjects& read,
                                  const std::vector<uint32_t>& givenLines, const ObjectChange& change) {
    ChangedObjects out;
    std::vector<uint32_t> lines(givenLines);
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    ChangedText changed = startChangedText(text, lines.size());
    std::vector<Replacement> replacements;
    for (const uint32_t line : lines) {
        const SceneObject* o = objectOnLine(read, line);
        replacements.clear();
        out.refusal = o ? replacementsFor(text, *o, change, 1, replacements) : ObjectChangeRefusal::notAnObject;
        if (out.refusal != ObjectChangeRefusal::none) {
            out.line = line;
            return out;
        }
        takeReplacements(changed, replacements);
    }
    finishChangedText(changed, out);
    return out;
}

ObjectChange onlyWhatDiffers(std::string_view text, const SceneObject& o, const ObjectChange& wanted) {
    // Only what differs is copied: a table row names every field of its object.
    ObjectChange out;
    out.by = wanted.by;
    out.turn = wanted.turn;
    out.yaw = wanted.yaw;
    if (wanted.name && *wanted.name != o.name) out.name = wanted.name;
    if (wanted.model && !(o.hasModel && *wanted.model == o.model)) out.model = wanted.model;
    const auto differs = [&o](const std::optional<std::string>& given, std::string_view now) {
        return given && !(o.hasPosition && sameNumber(*given, now));
    };
    if (differs(wanted.x, o.x)) out.x = wanted.x;
    if (differs(wanted.y, o.y)) out.y = wanted.y;
    if (differs(wanted.z, o.z)) out.z = wanted.z;
    if (out.yaw) {
        const std::optional<std::array<std::string_view, 4>> q = quaternionOf(text, o);
        const std::optional<double> now = q ? yawOf((*q)[0], (*q)[1], (*q)[2], (*q)[3]) : std::nullopt;
        if (now) {
            const double apart = std::abs(std::remainder(*out.yaw - *now, 360.0));
            if (apart <= 0.05) out.yaw.reset();
        }
    }
    return out;
}

ObjectChangeRows rowsOf(const std::vector<ObjectChangeRow>& rows) {
    return {rows.size(), [&rows](size_t k) { return rows[k].line; }, [&rows](size_t k) { return rows[k].change; }};
}

ObjectChangeRows rowsKept(std::vector<ObjectChangeRow> rows) {
    auto kept = std::make_shared<const std::vector<ObjectChangeRow>>(std::move(rows));
    return {kept->size(), [kept](size_t k) { return (*kept)[k].line; }, [kept](size_t k) { return (*kept)[k].change; }};
}

uint8_t changedFields(const ObjectChange& c) {
    const auto moves = [&c](size_t axis) { return c.by && decimalValue((*c.by)[axis]) != 0; };
    uint8_t fields = 0;
    if (c.name) fields |= changedName;
    if (c.x || moves(0)) fields |= changedX;
    if (c.y || moves(1)) fields |= changedY;
    if (c.z || moves(2)) fields |= changedZ;
    if (c.model) fields |= changedModel;
    if (c.yaw || (c.turn && std::remainder(*c.turn, 360.0) != 0)) fields |= changedYaw;
    return fields;
}

ChangedObjects withEachObjectChanged(std::string_view text, const std::vector<ObjectChangeRow>& rows) {
    return withEachObjectChanged(text, rowsOf(rows));
}

ChangedObjects withEachObjectChanged(std::string_view text, const ObjectChangeRows& rows) {
    ChangedObjects out;
    std::vector<uint32_t> lines;
    lines.reserve(rows.count);
    for (size_t k = 0; k < rows.count; ++k) lines.push_back(rows.line(k));
    // The rows in the file's order: the text is made in one pass.
    std::vector<uint32_t> order(rows.count);
    for (size_t k = 0; k < rows.count; ++k) order[k] = static_cast<uint32_t>(k);
    const auto before = [&lines](uint32_t a, uint32_t b) { return lines[a] < lines[b] || (lines[a] == lines[b] && a < b); };
    if (!std::is_sorted(order.begin(), order.end(), before)) std::sort(order.begin(), order.end(), before);
    for (size_t k = 1; k < order.size(); ++k)
        if (lines[order[k]] == lines[order[k - 1]]) {
            out.refusal = ObjectChangeRefusal::namedTwice;
            out.line = lines[order[k]];
            return out;
        }
    const SceneObjects read = readSceneObjectsOnLines(text, lines);
    ChangedText changed = startChangedText(text, rows.count);
    std::vector<Replacement> replacements;
    // A table usually changes each of its objects: its rows are not moved as they come.
    out.made.reserve(rows.count);
    // The refusal of the row that comes first in the table, as the rows would
    // be tried one by one.
    std::optional<size_t> refused;
    for (const uint32_t k : order) {
        const SceneObject* o = objectOnLine(read, lines[k]);
        ObjectChangeRefusal why = ObjectChangeRefusal::notAnObject;
        ObjectChange taken;
        if (o) {
            taken = onlyWhatDiffers(text, *o, rows.change(k));
            if (taken.empty()) continue;
            replacements.clear();
            why = replacementsFor(text, *o, taken, 1, replacements);
        }
        if (why != ObjectChangeRefusal::none) {
            if (!refused || k < *refused) {
                refused = k;
                out.refusal = why;
                out.line = lines[k];
            }
            continue;
        }
        if (refused) continue;
        takeReplacements(changed, replacements);
        out.made.push_back({lines[k], k, changedFields(taken)});
    }
    if (refused) {
        out.made.clear();
        return out;
    }
    // Said in the table's order (a table is usually in the file's).
    const auto byRow = [](const TakenChange& a, const TakenChange& b) { return a.row < b.row; };
    if (!std::is_sorted(out.made.begin(), out.made.end(), byRow)) std::sort(out.made.begin(), out.made.end(), byRow);
    finishChangedText(changed, out);
    return out;
}

namespace {

DuplicatedObject copiesOf(std::string_view text, const SceneObjects& read, uint32_t line, uint32_t count,
                          const ObjectChange& change, const std::vector<std::string>* names = nullptr) {
    DuplicatedObject out;
    const SceneObject* o = objectOnLine(read, line);
    if (!o) {
        out.refusal = ObjectChangeRefusal::notAnObject;
        return out;
    }
    // Changed in place within the file's text, then cut out: offsets stay the file's.
    for (uint32_t i = 1; i <= count; ++i) {
        std::vector<Replacement> replacements;
        ObjectChange named;
        if (names && i - 1 < names->size()) {
            named = change;
            named.name = (*names)[i - 1];
        }
        out.refusal = replacementsFor(text, *o, names && i - 1 < names->size() ? named : change, i, replacements);
        if (out.refusal != ObjectChangeRefusal::none) {
            out.copies.clear();
            return out;
        }
        std::vector<Replacement> inBlock;
        for (Replacement& r : replacements) inBlock.push_back({r.at - o->begin, r.size, std::move(r.with)});
        out.copies.push_back(applied(text.substr(o->begin, o->end - o->begin), std::move(inBlock)));
    }
    return out;
}

}  // namespace

DuplicatedObject copiesOfObject(std::string_view text, uint32_t line, uint32_t count, const ObjectChange& change,
                                const std::vector<std::string>* names) {
    return copiesOf(text, readSceneObjectsOnLines(text, {line}), line, count, change, names);
}

DuplicatedObject copiesOfObject(std::string_view text, const SceneObjects& read, uint32_t line, uint32_t count,
                                const ObjectChange& change, const std::vector<std::string>* names) {
    return copiesOf(text, read, line, count, change, names);
}

std::vector<std::string> numberedNames(std::string_view base, uint32_t count, std::set<std::string, std::less<>>& taken) {
    std::vector<std::string> out;
    for (uint64_t n = 1; out.size() < count; ++n) {
        std::string name = std::string(base) + "_" + std::to_string(n);
        if (taken.insert(name).second) out.push_back(std::move(name));
    }
    return out;
}

CopiedObjects copiesOfObjects(std::string_view text, const std::vector<uint32_t>& lines, const ObjectChange& change) {
    CopiedObjects out;
    const SceneObjects read = readSceneObjectsOnLines(text, lines);
    for (const uint32_t line : lines) {
        DuplicatedObject one = copiesOf(text, read, line, 1, change);
        if (one.refusal != ObjectChangeRefusal::none) {
            out.refusal = one.refusal;
            out.line = line;
            out.copies.clear();
            return out;
        }
        out.copies.push_back(std::move(one.copies.front()));
    }
    return out;
}

std::optional<uint32_t> copiesFromText(std::string_view text) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    uint32_t copies = 0;
    for (const char c : text) copies = copies * 10 + static_cast<uint32_t>(c - '0');
    if (copies < 1 || copies > kMostCopies) return std::nullopt;
    return copies;
}

std::optional<double> shownYaw(std::string_view text, const SceneObject& object) {
    const std::optional<std::array<std::string_view, 4>> q = quaternionOf(text, object);
    if (!q) return std::nullopt;
    const std::optional<double> yaw = yawOf((*q)[0], (*q)[1], (*q)[2], (*q)[3]);
    if (!yaw) return std::nullopt;
    const double rounded = std::round(*yaw * 10) / 10;
    return rounded >= 360 ? 0.0 : rounded;
}

textfile::Text yawText(std::optional<double> yaw) {
    if (!yaw) return {};
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.1f", *yaw);
    return buffer;
}

}  // namespace core
