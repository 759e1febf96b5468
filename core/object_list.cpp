/*
 * Keeps the objects read from a scene text and the filtered, sorted order in which they are
 * listed. rows_ holds indexes into read_.objects, and positions_ holds three numbers for each of
 * those objects. load, setFilter and sortBy each change their own state and then let arrange build
 * rows_ afresh, so the filter and the sorting last across loads. cellText takes a row, while
 * position and rowOf take an object's index, which sorting does not change.
 */
#include "core/object_list.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

namespace core {

using namespace textfile;

namespace {

// NaN equals nothing, itself included, so test for it with isnan and not with ==.
constexpr double kAbsent = std::numeric_limits<double>::quiet_NaN();

// A number the reader accepted (-?digits(.digits)?), locale-free.
double numberOf(std::string_view text) {
    // The whole text must be used up: "12.5" gives 12.5, while "12.5a" and an empty text give
    // kAbsent.
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : kAbsent;
}

// Absent values last, whichever way the rows run.
int compareNumbers(double a, double b) {
    // 2 and -2 stand apart from 1 and -1 so that arrange can recognise an absent value and not
    // turn its place round when descending.
    const bool aAbsent = std::isnan(a), bAbsent = std::isnan(b);
    if (aAbsent || bAbsent) return aAbsent == bAbsent ? 0 : (aAbsent ? 2 : -2);
    return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

void ObjectList::load(Text sceneText) {
    text_ = std::move(sceneText);
    // The move has left the argument unusable, so the objects must be read from text_.
    read_ = readSceneObjects(text_);
    // Object i owns the slots i * 3 to i * 3 + 2; those of an object without a position stay
    // absent.
    positions_.assign(read_.objects.size() * 3, kAbsent);
    for (size_t i = 0; i < read_.objects.size(); ++i) {
        const SceneObject& o = read_.objects[i];
        if (!o.hasPosition) continue;
        positions_[i * 3] = numberOf(o.x);
        positions_[i * 3 + 1] = numberOf(o.y);
        positions_[i * 3 + 2] = numberOf(o.z);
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
    // axis is captured by value because the returned lambda is called after this one has ended.
    const auto byNumber = [this](int axis) {
        return [this, axis](uint32_t a, uint32_t b) {
            return compareNumbers(positions_[a * 3 + static_cast<size_t>(axis)], positions_[b * 3 + static_cast<size_t>(axis)]);
        };
    };
    const auto byText = [this](bool model) {
        return [this, model](uint32_t a, uint32_t b) {
            const SceneObject &oa = read_.objects[a], &ob = read_.objects[b];
            // The order is by bytes. The result is cut to -1, 0 or 1 because compare may return a
            // number of any size, and a 2 would be taken for an absent value.
            const int c = (model ? oa.model : oa.name).compare(model ? ob.model : ob.name);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        };
    };
    std::function<int(uint32_t, uint32_t)> compare;
    switch (sortColumn_) {
    case ObjectColumn::number:
    case ObjectColumn::line: compare = [](uint32_t a, uint32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }; break;
    case ObjectColumn::name: compare = byText(false); break;
    case ObjectColumn::model: compare = byText(true); break;
    case ObjectColumn::x: compare = byNumber(0); break;
    case ObjectColumn::y: compare = byNumber(1); break;
    case ObjectColumn::z: compare = byNumber(2); break;
    }
    const bool up = ascending_;
    // Rows start in index order and the sort is stable, so equal values keep that order in both
    // directions. Descending, the values 5, absent, 9 become 9, 5, absent.
    std::stable_sort(rows_.begin(), rows_.end(), [&](uint32_t a, uint32_t b) {
        const int c = compare(a, b);
        if (c == 2 || c == -2) return c < 0;  // absent values stay last
        return up ? c < 0 : c > 0;
    });
}

Text ObjectList::cellText(size_t row, ObjectColumn column) const {
    if (row >= rows_.size()) return {};
    const uint32_t i = rows_[row];
    const SceneObject& o = read_.objects[i];
    switch (column) {
    // The object's own number, counted from 1, and not its row, so it stays with the object
    // however the list is sorted.
    case ObjectColumn::number: return numberToText(static_cast<int32_t>(i + 1));
    case ObjectColumn::name: return Text(o.name);
    case ObjectColumn::x: return o.hasPosition ? Text(o.x) : Text();
    case ObjectColumn::y: return o.hasPosition ? Text(o.y) : Text();
    case ObjectColumn::z: return o.hasPosition ? Text(o.z) : Text();
    case ObjectColumn::model: return o.hasModel ? Text(o.model) : Text();
    case ObjectColumn::line: return numberToText(static_cast<int32_t>(o.line));
    }
    return {};
}

// Gives -1 for an object that the filter has hidden.
int64_t ObjectList::rowOf(uint32_t object) const {
    const auto found = std::find(rows_.begin(), rows_.end(), object);
    return found == rows_.end() ? -1 : found - rows_.begin();
}

// Use out only when this returns true: it is already filled when y or z turns out to be absent.
bool ObjectList::position(uint32_t object, double out[3]) const {
    if (object >= read_.objects.size() || std::isnan(positions_[object * 3])) return false;
    for (int k = 0; k < 3; ++k) out[k] = positions_[object * 3 + static_cast<size_t>(k)];
    return !std::isnan(out[1]) && !std::isnan(out[2]);
}

Text roundedCoordinate(std::string_view text) {
    const double value = numberOf(text);
    if (std::isnan(value)) return "0";
    const double rounded = std::round(value);  // halves away from zero
    // Clamped before the cast, as converting a double beyond the int32_t range is undefined;
    // "2147483648" gives 2147483647.
    const double held = std::clamp(rounded, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX));
    return numberToText(static_cast<int32_t>(held));
}

}  // namespace core
