#include "core/editor/object_list.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>
#include <thread>
#include <utility>

#include "core/scene/coordinate.h"
#include "core/scene/object_edit.h"

namespace core {

using namespace textfile;

namespace {

constexpr double kAbsent = std::numeric_limits<double>::quiet_NaN();

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A number whose order as an unsigned one is the double's (-0 as 0; no NaN).
uint64_t orderedBits(double v) {
    constexpr uint64_t kSign = uint64_t{1} << 63;
    const uint64_t b = std::bit_cast<uint64_t>(v == 0 ? 0.0 : v);
    return (b & kSign) ? ~b : b | kSign;
}

// Sorts by the keys, equal keys keeping their order: eleven bits a pass,
// a pass skipped where every key has the same bits (the low bits of whole
// coordinates). Linear: a large map sorts at once.
void sortByKeys(std::vector<std::pair<uint64_t, uint32_t>>& keyed) {
    constexpr int kBits = 11, kPasses = (64 + kBits - 1) / kBits;
    constexpr size_t kBuckets = size_t{1} << kBits;
    std::vector<std::array<size_t, kBuckets>> counts(kPasses);
    for (auto& c : counts) c.fill(0);
    for (const auto& k : keyed)
        for (int p = 0; p < kPasses; ++p) ++counts[p][(k.first >> (p * kBits)) & (kBuckets - 1)];
    std::vector<std::pair<uint64_t, uint32_t>> other(keyed.size());
    for (int p = 0; p < kPasses; ++p) {
        std::array<size_t, kBuckets>& at = counts[p];
        if (std::find(at.begin(), at.end(), keyed.size()) != at.end()) continue;
        size_t sum = 0;
        for (size_t& c : at) sum += std::exchange(c, sum);
        for (const auto& k : keyed) other[at[(k.first >> (p * kBits)) & (kBuckets - 1)]++] = k;
        keyed.swap(other);
    }
}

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

ListedScene listScene(Text sceneText) {
    ListedScene out;
    out.text = std::make_unique<const Text>(std::move(sceneText));
    out.read = readSceneObjects(*out.text);
    const size_t n = out.read.objects.size();
    // Not filled first: each half is written, and its memory first touched,
    // by the thread that reads it.
    out.positions = std::make_unique_for_overwrite<double[]>(n * 3);
    const auto convert = [&out](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            const SceneObject& o = out.read.objects[i];
            out.positions[i * 3] = o.hasPosition ? decimalValue(o.x) : kAbsent;
            out.positions[i * 3 + 1] = o.hasPosition ? decimalValue(o.y) : kAbsent;
            out.positions[i * 3 + 2] = o.hasPosition ? decimalValue(o.z) : kAbsent;
        }
    };
    // A large map's in two halves side by side, as it is read.
    std::thread other;
    if (out.text->size() >= kReadInTwoPartsFrom) {
        try {
            other = std::thread(convert, n / 2, n);
        } catch (const std::system_error&) {
            // No thread: in one go.
        }
    }
    convert(0, other.joinable() ? n / 2 : n);
    if (other.joinable()) other.join();
    return out;
}

void ObjectList::load(ListedScene listed) {
    listed_ = std::move(listed);
    arrange();
}

const Text& ObjectList::text() const {
    static const Text kNone;
    return listed_.text ? *listed_.text : kNone;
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
    rows_.reserve(listed_.read.objects.size());
    for (uint32_t i = 0; i < listed_.read.objects.size(); ++i) {
        const SceneObject& o = listed_.read.objects[i];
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
            const std::string_view t = model ? listed_.read.objects[r].model : listed_.read.objects[r].name;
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
            const SceneObject &oa = listed_.read.objects[a.second], &ob = listed_.read.objects[b.second];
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
        // Keys beside the rows: one pass over the numbers, then a sort of
        // pairs. The rows are in the file's order here, which ties keep.
        std::vector<std::pair<uint64_t, uint32_t>> keyed;
        std::vector<uint32_t> absent;
        keyed.reserve(rows_.size());
        for (const uint32_t r : rows_) {
            const double v = byYaw ? yaw(r) : listed_.positions[r * 3 + axis];
            if (std::isnan(v)) absent.push_back(r);
            else keyed.emplace_back(orderedBits(up ? v : -v), r);
        }
        sortByKeys(keyed);
        rows_.clear();
        for (const auto& k : keyed) rows_.push_back(k.second);
        // Without a position: last, whichever way the rows run.
        rows_.insert(rows_.end(), absent.begin(), absent.end());
        break;
    }
    }
    rowOf_.assign(listed_.read.objects.size(), -1);
    for (size_t row = 0; row < rows_.size(); ++row) rowOf_[rows_[row]] = static_cast<int64_t>(row);
}

Text ObjectList::cellText(size_t row, ObjectColumn column) const {
    if (row >= rows_.size()) return {};
    const uint32_t i = rows_[row];
    const SceneObject& o = listed_.read.objects[i];
    switch (column) {
    case ObjectColumn::number: return numberToText(static_cast<int32_t>(i + 1));
    case ObjectColumn::name: return Text(o.name);
    case ObjectColumn::x: return o.hasPosition ? Text(o.x) : Text();
    case ObjectColumn::y: return o.hasPosition ? Text(o.y) : Text();
    case ObjectColumn::z: return o.hasPosition ? Text(o.z) : Text();
    case ObjectColumn::model: return o.hasModel ? Text(o.model) : Text();
    case ObjectColumn::yaw: return yawText(shownYaw(text(), o));
    case ObjectColumn::line: return numberToText(static_cast<int32_t>(o.line));
    }
    return {};
}

int64_t ObjectList::rowOf(uint32_t object) const { return object < rowOf_.size() ? rowOf_[object] : -1; }

double ObjectList::yaw(uint32_t object) const {
    if (object >= listed_.read.objects.size()) return kAbsent;
    return shownYaw(text(), listed_.read.objects[object]).value_or(kAbsent);
}

bool ObjectList::position(uint32_t object, double out[3]) const {
    if (object >= listed_.read.objects.size() || std::isnan(listed_.positions[object * 3])) return false;
    for (int k = 0; k < 3; ++k) out[k] = listed_.positions[object * 3 + static_cast<size_t>(k)];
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
