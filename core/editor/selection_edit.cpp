/*
 * Turns a selection and what the user enters into changes of objects. sharedFields fills the
 * boxes, and changeFromBoxes compares the typed boxes with those same shown ones to find what was
 * asked. Offsets are built as decimal texts from steps or distances, and NudgeRun sums repeated
 * moves into one ObjectChange. keysOf and objectsWithKeys carry a selection from one reading of a
 * scene to another, by name and occurrence instead of index.
 */
#include "core/editor/selection_edit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <unordered_map>

#include "core/scene/coordinate.h"
#include "core/texts/messages.h"

namespace core {

using namespace textfile;

namespace {

// A text that is no number, or one beyond a double's range, gives 0, which snappedOffset refuses
// as a step.
double valueOf(std::string_view number) {
    double value = 0;
    std::from_chars(number.data(), number.data() + number.size(), value);
    return value;
}

// What the selected objects share of one text field; nothing when they differ
// or one lacks it.
template <typename Field>
Text shared(const ObjectList& list, const std::vector<uint32_t>& objects, Field field, bool byValue) {
    std::optional<std::string_view> first;
    for (const uint32_t i : objects) {
        // The index is not checked here: each must lie within the list's objects.
        const std::optional<std::string_view> value = field(list.read().objects[i]);
        if (!value) return {};
        // By value, numbers written differently can still be shared; the box then gets the first
        // object's writing.
        if (!first) first = value;
        else if (byValue ? !sameNumber(*first, *value) : *first != *value) return {};
    }
    return first ? Text(*first) : Text();
}

}  // namespace

SelectionBoxes sharedFields(const ObjectList& list, const std::vector<uint32_t>& objects) {
    SelectionBoxes out;
    if (objects.empty()) return out;
    using Got = std::optional<std::string_view>;
    // The places 0 to 5 must agree with the values of SelectionField, by which changeFromBoxes
    // indexes the same boxes.
    out[0] = shared(list, objects, [](const SceneObject& o) -> Got { return o.name; }, false);
    out[1] = shared(list, objects, [](const SceneObject& o) -> Got { return o.hasPosition ? Got(o.x) : Got(); }, true);
    out[2] = shared(list, objects, [](const SceneObject& o) -> Got { return o.hasPosition ? Got(o.y) : Got(); }, true);
    out[3] = shared(list, objects, [](const SceneObject& o) -> Got { return o.hasPosition ? Got(o.z) : Got(); }, true);
    out[4] = shared(list, objects, [](const SceneObject& o) -> Got { return o.hasModel ? Got(o.model) : Got(); }, false);
    const double yaw = list.yaw(objects.front());
    // An absent yaw is NaN, which equals nothing, not even itself, so one object without a yaw is
    // enough to leave the box empty.
    const bool allSame = std::all_of(objects.begin(), objects.end(), [&](uint32_t i) { return list.yaw(i) == yaw; });
    if (!std::isnan(yaw) && allSame) out[5] = yawText(yaw);
    return out;
}

BoxesChange changeFromBoxes(const SelectionBoxes& shown, const SelectionBoxes& typed) {
    BoxesChange out;
    const auto asked = [&](SelectionField f) -> const Text* {
        const size_t k = static_cast<size_t>(f);
        // An emptied box asks for nothing. A box left empty because the objects differ therefore
        // keeps each object's own value.
        return typed[k] != shown[k] && !typed[k].empty() ? &typed[k] : nullptr;
    };
    if (const Text* name = asked(SelectionField::name)) out.change.name = *name;
    if (const Text* model = asked(SelectionField::model)) out.change.model = *model;
    const std::pair<SelectionField, std::optional<std::string>*> coordinates[] = {
        {SelectionField::x, &out.change.x}, {SelectionField::y, &out.change.y}, {SelectionField::z, &out.change.z}};
    const char* labels[] = {"X", "Y", "Z"};
    for (size_t k = 0; k < 3; ++k) {
        const Text* value = asked(coordinates[k].first);
        if (!value) continue;
        if (!coordinateFromText(*value)) {
            // The name, the model and earlier axes may already be set in the change at this point,
            // so a caller has to look at `bad` before using it.
            out.bad = coordinateBeyondRange(*value) ? concatTexts({labels[k], " ", *value, kCoordinateBeyondRange})
                                                    : concatTexts({labels[k], " ", *value, kNotACoordinate});
            return out;
        }
        *coordinates[k].second = *value;
    }
    if (const Text* yaw = asked(SelectionField::yaw)) {
        out.change.yaw = angleFromText(*yaw);
        if (!out.change.yaw) out.bad = concatTexts({kBadAngleMessage, *yaw});
    }
    return out;
}

std::optional<Text> stepsOf(std::string_view step, int64_t n) {
    // Subtracting as unsigned gives the magnitude even of the smallest int64_t, where -n would
    // overflow.
    const uint64_t times = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    if (times > std::numeric_limits<uint32_t>::max()) return std::nullopt;
    std::optional<std::string> out = coordinateTimes(step, static_cast<uint32_t>(times));
    if (!out) return std::nullopt;
    // A product of nothing but zeros and a point takes no minus, so no -0 or -0.00 is returned.
    const bool zero = out->find_first_not_of("0.") == std::string::npos;
    if (n < 0 && !zero) out->insert(out->begin(), '-');
    return out;
}

std::optional<Text> snappedOffset(std::string_view step, double distance) {
    const double each = valueOf(step);
    if (!(each > 0) || !std::isfinite(distance)) return std::nullopt;
    // The double only chooses how many steps; stepsOf multiplies the step's text. A distance of
    // 1.1 with a step of 0.25 is 4.4 steps, rounded to 4.
    const double steps = std::round(distance / each);
    // Tested before the cast: converting a double outside int64_t's range is undefined, and a tiny
    // step can make the quotient infinite.
    if (std::fabs(steps) > static_cast<double>(std::numeric_limits<uint32_t>::max())) return std::nullopt;
    return stepsOf(step, static_cast<int64_t>(steps));
}

Text freeOffset(double distance) {
    if (!std::isfinite(distance)) return "0";
    // The largest double has 309 digits before the point; sign, point, three decimals and the
    // closing null bring that to 315.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.3f", distance);
    // Zeros are stripped from the end only as far as the point, so 100.000 becomes 100 and not 1,
    // and 12.500 becomes 12.5.
    Text out = buffer;
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
    // A small negative distance such as -0.0002 prints as -0.000 and is stripped to -0.
    return out == "-0" ? "0" : out;
}

std::array<Text, 3> planOffset(int rightAxis, Text right, int upAxis, Text up) {
    std::array<Text, 3> out = {"0", "0", "0"};
    out[static_cast<size_t>(rightAxis)] = std::move(right);
    out[static_cast<size_t>(upAxis)] = std::move(up);
    return out;
}

bool NudgeRun::move(int axis, std::string_view by) {
    // The sum is stored only when it succeeds, so a refused move leaves the run as it was.
    const std::optional<std::string> sum = coordinateSum(by_[static_cast<size_t>(axis)], by);
    if (!sum) return false;
    by_[static_cast<size_t>(axis)] = *sum;
    moved_ = true;
    return true;
}

double NudgeRun::offset(int axis) const { return valueOf(by_[static_cast<size_t>(axis)]); }

ObjectChange NudgeRun::change() const {
    ObjectChange out;
    // Moves that cancel out still count as moved: the change then carries their sum, not an unset
    // offset.
    if (moved_) out.by = by_;
    if (turned_) out.turn = turn_;
    return out;
}

namespace {

// A table by name that remembers the last name looked up: neighbouring
// objects mostly share their name (a row of trees), so most objects of a
// large map cost one comparison, not a hash.
template <typename Value>
class ByName {
public:
    Value& operator[](std::string_view name) {
        if (!last_ || lastName_ != name) {
            // A new name gets a value-initialized entry, so a count starts at 0.
            last_ = &table_[name];
            lastName_ = name;
        }
        return *last_;
    }
    Value* find(std::string_view name) {
        if (last_ && lastName_ == name) return last_;
        const auto found = table_.find(name);
        if (found == table_.end()) return nullptr;
        // A miss returns before this, leaving the remembered entry in place for the next lookup.
        lastName_ = name;
        return last_ = &found->second;
    }
    std::unordered_map<std::string_view, Value>& all() { return table_; }

private:
    std::unordered_map<std::string_view, Value> table_;  // node-based: the last one stays where it is
    // A view, like the table's keys: the names passed in must outlive the table.
    std::string_view lastName_;
    Value* last_ = nullptr;
};

}  // namespace

std::vector<ObjectKey> keysOf(const SceneObjects& read, const std::set<uint32_t>& objects) {
    std::vector<ObjectKey> out;
    if (objects.empty()) return out;
    out.reserve(objects.size());
    ByName<uint32_t> seen;
    auto next = objects.begin();
    for (uint32_t i = 0; i < read.objects.size() && next != objects.end(); ++i) {
        // Counted for unselected objects too, as the occurrence runs over all objects of a name.
        // With tree, rock, tree and index 2 selected, the key is tree with occurrence 1.
        const uint32_t occurrence = seen[read.objects[i].name]++;
        // The set is in ascending order, so one walk meets the selected indexes in turn and can
        // stop after the last.
        if (*next != i) continue;
        out.push_back({Text(read.objects[i].name), occurrence});
        ++next;
    }
    return out;
}

std::set<uint32_t> objectsWithKeys(const SceneObjects& read, const std::vector<ObjectKey>& keys) {
    std::set<uint32_t> out;
    if (keys.empty()) return out;
    // Per name the occurrences wanted, in order, and the next one to meet:
    // objects sharing a name are met in that order, so each is one step.
    struct Wanted {
        std::vector<uint32_t> occurrences;
        size_t next = 0;
        uint32_t seen = 0;
    };
    ByName<Wanted> wanted;
    // The table views the names held in `keys`, which stays unchanged throughout the call.
    for (const ObjectKey& k : keys) wanted[k.name].occurrences.push_back(k.occurrence);
    for (auto& [name, w] : wanted.all())
        if (!std::is_sorted(w.occurrences.begin(), w.occurrences.end())) std::sort(w.occurrences.begin(), w.occurrences.end());
    for (uint32_t i = 0; i < read.objects.size(); ++i) {
        // A key whose name or occurrence is not met here is dropped, so the result can be smaller
        // than `keys`.
        Wanted* w = wanted.find(read.objects[i].name);
        if (!w) continue;
        // `next` advances only past smaller occurrences, which also steps over duplicates: with 0,
        // 0, 2 wanted, the second object of the name passes both zeros and the third matches 2.
        const uint32_t occurrence = w->seen++;
        while (w->next < w->occurrences.size() && w->occurrences[w->next] < occurrence) ++w->next;
        // Indexes come in rising order, so the end is the right hint and each insertion is cheap.
        if (w->next < w->occurrences.size() && w->occurrences[w->next] == occurrence) out.insert(out.end(), i);
    }
    return out;
}

}  // namespace core
