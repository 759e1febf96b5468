// What the objects window changes about its selection, apart from the
// window: the strip's boxes (the values the selected objects share, and the
// change the boxes typed ask for), moves on the plan by whole steps, a run of
// nudges and turns gathered into one change, and the same objects found again
// after the file is read anew.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "core/changes/change_history.h"
#include "core/editor/object_list.h"
#include "core/scene/object_edit.h"
#include "textfile/text.h"

namespace core {

// The strip's boxes, in the order shown.
enum class SelectionField { name, x, y, z, model, yaw };
inline constexpr int kSelectionFields = 6;
using SelectionBoxes = std::array<textfile::Text, kSelectionFields>;

// Each field as the selected objects hold it, when they all share it (names
// and models byte for byte, coordinates by value, shown as the first object
// writes it; the yaw with one decimal), else empty. Nothing selected: all empty.
SelectionBoxes sharedFields(const ObjectList& list, const std::vector<uint32_t>& objects);

// The change the boxes ask for: every box whose text is not what it showed
// and not empty. A box that does not hold a value of its kind is named in
// `bad` (GBK), and nothing else is asked.
struct BoxesChange {
    ObjectChange change;
    textfile::Text bad;
};
BoxesChange changeFromBoxes(const SelectionBoxes& shown, const SelectionBoxes& typed);

// A whole number of steps, exactly: n times the step (a coordinate), without
// a "-" before zero. Nothing beyond the coordinate range.
std::optional<textfile::Text> stepsOf(std::string_view step, int64_t n);
// The steps nearest a distance on the plan.
std::optional<textfile::Text> snappedOffset(std::string_view step, double distance);
// A distance not snapped: to a thousandth, trailing zeros dropped ("1.25",
// "-3", never "-0").
textfile::Text freeOffset(double distance);

// The offset of a move along the plan's two axes (0, 1, 2 for X, Y, Z).
std::array<textfile::Text, 3> planOffset(int rightAxis, textfile::Text right, int upAxis, textfile::Text up);

// A run of nudges and turns from the keyboard, written as one change.
class NudgeRun {
public:
    // False (and nothing kept) when the sum would leave the coordinate range.
    bool move(int axis, std::string_view by);
    void turn(double degrees) { turn_ += degrees, turned_ = true; }
    bool empty() const { return !moved_ && !turned_; }
    // Where the run has taken the objects so far, for drawing them.
    double offset(int axis) const;
    ObjectChange change() const;
    // A move when anything moved, else a turn.
    ChangeKind kind() const { return moved_ ? ChangeKind::move : ChangeKind::turn; }
    void clear() { *this = NudgeRun(); }

private:
    std::array<textfile::Text, 3> by_ = {"0", "0", "0"};
    double turn_ = 0;
    bool moved_ = false, turned_ = false;
};

// Objects as they can be found again after the file is read anew: by name
// and which of the objects of that name it is.
struct ObjectKey {
    textfile::Text name;
    uint32_t occurrence = 0;
};
std::vector<ObjectKey> keysOf(const SceneObjects& read, const std::set<uint32_t>& objects);
std::set<uint32_t> objectsWithKeys(const SceneObjects& read, const std::vector<ObjectKey>& keys);

}  // namespace core
