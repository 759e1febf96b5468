#include "core/editor/object_list.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/scene/coordinate.h"
#include "core/scene/object_edit.h"

namespace core {

using namespace textfile;

namespace {

constexpr double kAbsent = std::numeric_limits<double>::quiet_NaN();

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Where the run of digits starting at `at` ends.
size_t digitsEnd(std::string_view t, size_t at) {
    while (at < t.size() && isDigit(t[at])) ++at;
    return at;
}

}  // namespace

int naturalCompare(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const size_t endA = digitsEnd(a, i), endB = digitsEnd(b, j);
            size_t valueA = i, valueB = j;  // past leading zeros, keeping one digit
            while (valueA + 1 < endA && a[valueA] == '0') ++valueA;
            while (valueB + 1 < endB && b[valueB] == '0') ++valueB;
            if (endA - valueA != endB - valueB) return endA - valueA < endB - valueB ? -1 : 1;
            if (const int c = a.substr(valueA, endA - valueA).compare(b.substr(valueB, endB - valueB))) return c;
            if (endA - i != endB - j) return endA - i < endB - j ? -1 : 1;
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
        ++i;
        ++j;
    }
    const size_t leftA = a.size() - i, leftB = b.size() - j;
    return leftA == leftB ? 0 : (leftA < leftB ? -1 : 1);
}

void ObjectList::load(Text sceneText) {
    text_ = std::move(sceneText);
    read_ = readSceneObjects(text_);
    positions_.assign(read_.objects.size() * 3, kAbsent);
    for (size_t i = 0; i < read_.objects.size(); ++i) {
        const SceneObject& o = read_.objects[i];
        if (!o.hasPosition) continue;
        positions_[i * 3] = decimalValue(o.x);
        positions_[i * 3 + 1] = decimalValue(o.y);
        positions_[i * 3 + 2] = decimalValue(o.z);
    }
    arrange();
}

void ObjectList::setFilter(std::string_view gbk) {
    filter_ = Text(gbk);
    arrange();
}

void ObjectList::sortBy(ObjectColumn column, bool ascending) {
    sortColumn_ = column;
    ascending_ = ascending;
    arrange();
}

void ObjectList::arrange() {
    rows_.clear();
    rows_.reserve(read_.objects.size());
    for (uint32_t i = 0; i < read_.objects.size(); ++i) {
        const SceneObject& o = read_.objects[i];
        if (!filter_.empty() && !scanFor(o.name, 0, filter_, false).found &&
            !(o.hasModel && scanFor(o.model, 0, filter_, false).found))
            continue;
        rows_.push_back(i);
    }
    // Rows are in the file's order here; ties keep it (the index breaks them).
    const bool up = ascending_;
    switch (sortColumn_) {
    case ObjectColumn::number:
    case ObjectColumn::line:
        if (!up) std::reverse(rows_.begin(), rows_.end());
        break;
    case ObjectColumn::name:
    case ObjectColumn::model: {
        const bool model = sortColumn_ == ObjectColumn::model;
        // The first eight bytes as a number decide most comparisons at once,
        // as natural order would, while none of them is a digit; others
        // compare the whole texts.
        constexpr uint64_t kDigitEarly = ~uint64_t{0};
        std::vector<std::pair<uint64_t, uint32_t>> keyed;
        keyed.reserve(rows_.size());
        for (const uint32_t r : rows_) {
            const std::string_view t = model ? read_.objects[r].model : read_.objects[r].name;
            uint64_t key = 0;
            for (size_t k = 0; k < 8 && key != kDigitEarly; ++k) {
                const unsigned char c = k < t.size() ? static_cast<unsigned char>(t[k]) : 0u;
                key = isDigit(static_cast<char>(c)) ? kDigitEarly : key << 8 | c;
            }
            keyed.emplace_back(key, r);
        }
        std::sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
            if (a.first != b.first && a.first != kDigitEarly && b.first != kDigitEarly)
                return up ? a.first < b.first : a.first > b.first;
            const SceneObject &oa = read_.objects[a.second], &ob = read_.objects[b.second];
            const int c = naturalCompare(model ? oa.model : oa.name, model ? ob.model : ob.name);
            return c != 0 ? (up ? c < 0 : c > 0) : a.second < b.second;
        });
        for (size_t i = 0; i < keyed.size(); ++i) rows_[i] = keyed[i].second;
        break;
    }
    case ObjectColumn::x:
    case ObjectColumn::y:
    case ObjectColumn::z:
    case ObjectColumn::yaw: {
        const size_t axis = sortColumn_ == ObjectColumn::x ? 0 : (sortColumn_ == ObjectColumn::y ? 1 : 2);
        const bool byYaw = sortColumn_ == ObjectColumn::yaw;
        // Keys beside the rows: one pass over the numbers, then a sort of pairs.
        std::vector<std::pair<double, uint32_t>> keyed;
        std::vector<uint32_t> absent;
        keyed.reserve(rows_.size());
        for (const uint32_t r : rows_) {
            const double v = byYaw ? yaw(r) : positions_[r * 3 + axis];
            if (std::isnan(v)) absent.push_back(r);
            else keyed.emplace_back(up ? v : -v, r);
        }
        std::sort(keyed.begin(), keyed.end());
        rows_.clear();
        for (const auto& k : keyed) rows_.push_back(k.second);
        // Without a position: last, whichever way the rows run.
        rows_.insert(rows_.end(), absent.begin(), absent.end());
        break;
    }
    }
    rowOf_.assign(read_.objects.size(), -1);
    for (size_t row = 0; row < rows_.size(); ++row) rowOf_[rows_[row]] = static_cast<int64_t>(row);
}

Text ObjectList::cellText(size_t row, ObjectColumn column) const {
    if (row >= rows_.size()) return {};
    const uint32_t i = rows_[row];
    const SceneObject& o = read_.objects[i];
    switch (column) {
    case ObjectColumn::number: return numberToText(static_cast<int32_t>(i + 1));
    case ObjectColumn::name: return Text(o.name);
    case ObjectColumn::x: return o.hasPosition ? Text(o.x) : Text();
    case ObjectColumn::y: return o.hasPosition ? Text(o.y) : Text();
    case ObjectColumn::z: return o.hasPosition ? Text(o.z) : Text();
    case ObjectColumn::model: return o.hasModel ? Text(o.model) : Text();
    case ObjectColumn::yaw: return yawText(shownYaw(text_, o));
    case ObjectColumn::line: return numberToText(static_cast<int32_t>(o.line));
    }
    return {};
}

int64_t ObjectList::rowOf(uint32_t object) const { return object < rowOf_.size() ? rowOf_[object] : -1; }

double ObjectList::yaw(uint32_t object) const {
    if (object >= read_.objects.size()) return kAbsent;
    return shownYaw(text_, read_.objects[object]).value_or(kAbsent);
}

bool ObjectList::position(uint32_t object, double out[3]) const {
    if (object >= read_.objects.size() || std::isnan(positions_[object * 3])) return false;
    for (int k = 0; k < 3; ++k) out[k] = positions_[object * 3 + static_cast<size_t>(k)];
    return !std::isnan(out[1]) && !std::isnan(out[2]);
}

bool fitsCoordinateBox(std::string_view text) {
    const double rounded = std::round(decimalValue(text));
    return rounded >= static_cast<double>(INT32_MIN) && rounded <= static_cast<double>(INT32_MAX);
}

Text roundedCoordinate(std::string_view text) {
    const double value = decimalValue(text);
    if (std::isnan(value)) return "0";
    const double rounded = std::round(value);  // halves away from zero
    const double held = std::clamp(rounded, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX));
    return numberToText(static_cast<int32_t>(held));
}

}  // namespace core
