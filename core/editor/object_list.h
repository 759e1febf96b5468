// What the objects window shows of a scene: its objects read back, in rows
// that can be sorted by any column and filtered by name or model, and their
// positions as numbers for the plan. Portable: the window only draws it.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/scene/scene_objects.h"
#include "textfile/text.h"

namespace core {

enum class ObjectColumn { number, name, x, y, z, model, yaw, line };
inline constexpr int kObjectColumns = 8;

// A scene's objects read, with their positions as numbers: what takes long
// in a load on a large map, so it can be done on another thread.
struct ListedScene {
    std::unique_ptr<const textfile::Text> text;  // held apart: the views stay valid as this moves
    SceneObjects read;                           // views into *text
    std::unique_ptr<double[]> positions;         // three per object; NaN when absent
};
ListedScene listScene(textfile::Text sceneText);

class ObjectList {
public:
    // Reads the objects of this scene text (kept: the objects are views into it).
    void load(textfile::Text sceneText) { load(listScene(std::move(sceneText))); }
    void load(ListedScene listed);
    const SceneObjects& read() const { return listed_.read; }
    size_t objectCount() const { return listed_.read.objects.size(); }

    // The rows shown, as indexes into read().objects, in the order shown.
    const std::vector<uint32_t>& rows() const { return rows_; }

    // Keeps the rows whose name or model holds the text (ASCII letters in
    // any case; GBK characters as they are). Empty: every row.
    void setFilter(std::string_view gbk);
    // Sorts by a column: numbers as numbers (an absent position or yaw last),
    // texts in natural order (naturalCompare); ties keep the file's order.
    void sortBy(ObjectColumn column, bool ascending);
    ObjectColumn sortColumn() const { return sortColumn_; }
    bool ascending() const { return ascending_; }

    // The text of a cell of a shown row (GBK); the number counts from 1 in
    // the file's order.
    textfile::Text cellText(size_t row, ObjectColumn column) const;
    // The shown row of an object, or -1 when filtered out.
    int64_t rowOf(uint32_t object) const;

    // An object's position as numbers, in the order X, Y, Z; false when it
    // has none.
    bool position(uint32_t object, double out[3]) const;
    // Its yaw as the list shows it (0.1 degree); NaN when it has none. Read
    // when asked: most lists are never sorted by it.
    double yaw(uint32_t object) const;
    // The text the objects were read from.
    const textfile::Text& text() const;

private:
    void arrange();

    ListedScene listed_;
    std::vector<uint32_t> rows_;
    std::vector<int64_t> rowOf_;     // each object's shown row, -1 when filtered out
    textfile::Text filter_;
    ObjectColumn sortColumn_ = ObjectColumn::number;
    bool ascending_ = true;
};

// Texts in natural order: runs of ASCII digits compare by their value
// (house_2 before house_10; with equal values, fewer leading zeros first),
// every other byte as it is. Negative, zero or positive.
int naturalCompare(std::string_view a, std::string_view b);

// A coordinate as the window's boxes hold it: a whole number, rounded to the
// nearest (halves away from zero) and held to the 32-bit range.
textfile::Text roundedCoordinate(std::string_view text);
// Whether that rounding stays inside the boxes' range (no holding needed).
bool fitsCoordinateBox(std::string_view text);

}  // namespace core
