// Changing placed objects in a scene text, exact to the byte: only the bytes
// of the fields changed are replaced (a name, the three numbers of the
// Position line, the model, the four numbers of the Quaternion line); every
// other byte of the file stays as it is. Objects are named by the line their
// "Object" line is on, as the reader gives it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/scene/scene_delta.h"
#include "core/scene/scene_objects.h"
#include "textfile/text.h"

namespace core {

// What to change; a field not given is left alone on every object.
struct ObjectChange {
    std::optional<std::string> name = std::nullopt;               // GBK, one line
    std::optional<std::string> x = std::nullopt, y = std::nullopt, z = std::nullopt;  // as the command line takes them
    std::optional<std::array<std::string, 3>> by = std::nullopt;  // an offset added exactly to the position
    std::optional<std::string> model = std::nullopt;              // GBK, one line
    std::optional<double> yaw = std::nullopt;                     // degrees about the up axis (Y)
    std::optional<double> turn = std::nullopt;                    // degrees added to the yaw read
    bool empty() const { return !name && !x && !y && !z && !by && !model && !yaw && !turn; }
};

enum class ObjectChangeRefusal {
    none,
    notAnObject,    // the line does not start a closed object block
    badText,        // a name or model holding a line break, 0x00 or 0x1A
    noModel,        // a model given for a block without a model= line
    badNumber,      // a coordinate or offset that is not one
    noPosition,     // a move or coordinate on a block without a Position of three numbers
    beyondRange,    // a coordinate that would pass ±2147483647
    noOrientation,  // a yaw or turn on a block without a Quaternion line of four numbers
    tilted,         // a turn on an object that is not upright (it has no yaw)
    namedTwice,     // two rows of their own changes for one object: which one is meant?
};

// One object's own change.
struct ObjectChangeRow {
    uint32_t line = 0;
    ObjectChange change;
};

// Rows taken one at a time, each change made when its row is taken: a table
// of every object of a map is not held as changes of a few hundred bytes each.
struct ObjectChangeRows {
    size_t count = 0;
    std::function<uint32_t(size_t)> line;        // row k's object
    std::function<ObjectChange(size_t)> change;  // row k's change
};
// The rows of a list, which the caller keeps alive.
ObjectChangeRows rowsOf(const std::vector<ObjectChangeRow>& rows);
// The rows of a list, kept with them.
ObjectChangeRows rowsKept(std::vector<ObjectChangeRow> rows);

// The fields a change changes, as bits: an offset's axes that are not 0, a
// turn that is not a whole number of turns.
enum ChangedField : uint8_t {
    changedName = 1 << 0,
    changedX = 1 << 1,
    changedY = 1 << 2,
    changedZ = 1 << 3,
    changedModel = 1 << 4,
    changedYaw = 1 << 5,
};
uint8_t changedFields(const ObjectChange& change);

// What one object took: the fields that differed from what it held (a few
// bytes: a table may change every object of a map).
struct TakenChange {
    uint32_t line = 0;
    uint32_t row = 0;    // the row (or the line's place in the list) it came from
    uint8_t fields = 0;  // ChangedField bits
};

struct ChangedObjects {
    ObjectChangeRefusal refusal = ObjectChangeRefusal::none;
    uint32_t line = 0;  // the object refused
    std::string text;   // the scene with the changes
    // What differs, line by line, as a delta's file text (deltaFileText): the
    // lines the changes touched, before and after (a change knows its bytes;
    // no comparing of two whole texts).
    Text delta;
    std::vector<TakenChange> made;  // withEachObjectChanged: what each object took (none left out), in row order
};

// The same change made to each object named (each once), in one text.
ChangedObjects withObjectsChanged(std::string_view text, const std::vector<uint32_t>& lines,
                                  const ObjectChange& change);
// The same over the objects of `text` already read.
ChangedObjects withObjectsChanged(std::string_view text, const SceneObjects& read,
                                  const std::vector<uint32_t>& lines, const ObjectChange& change);

// Each object's own change, in one text (an object in two rows is refused,
// namedTwice: a list of lines takes each once, but two changes of one object
// cannot both be made); each change first keeps only what
// differs from the object as it is (onlyWhatDiffers), so a row that matches
// the file changes nothing.
ChangedObjects withEachObjectChanged(std::string_view text, const ObjectChangeRows& rows);
ChangedObjects withEachObjectChanged(std::string_view text, const std::vector<ObjectChangeRow>& rows);

// The change without what the object already holds: coordinates equal by
// value ("12.5" is "12.500"), a name or model the same byte for byte, a yaw
// within 0.05 degrees. Offsets and turns are kept.
ObjectChange onlyWhatDiffers(std::string_view text, const SceneObject& object, const ObjectChange& wanted);

// Copies of an object's whole block, byte for byte, copy i (from 1) changed
// by `change` with its offset and turn taken i times; ready to be appended
// as entries are. Refused as withObjectsChanged refuses.
struct DuplicatedObject {
    ObjectChangeRefusal refusal = ObjectChangeRefusal::none;
    std::vector<std::string> copies;
};
// With `names`, copy i is also named names[i - 1] (one name a copy).
DuplicatedObject copiesOfObject(std::string_view text, uint32_t line, uint32_t count, const ObjectChange& change,
                                const std::vector<std::string>* names = nullptr);
// The same over the objects of `text` already read.
DuplicatedObject copiesOfObject(std::string_view text, const SceneObjects& read, uint32_t line, uint32_t count,
                                const ObjectChange& change, const std::vector<std::string>* names = nullptr);

// Names for `count` copies of an object named `base`: base_1, base_2, ...,
// skipping every name in `taken`; the names given are added to it.
std::vector<std::string> numberedNames(std::string_view base, uint32_t count, std::set<std::string, std::less<>>& taken);

// One copy of each object, in the order given, changed once by `change`
// (its offset and turn taken once), the scene read once; the first object
// refused stops it (`line`).
struct CopiedObjects {
    ObjectChangeRefusal refusal = ObjectChangeRefusal::none;
    uint32_t line = 0;
    std::vector<std::string> copies;
};
CopiedObjects copiesOfObjects(std::string_view text, const std::vector<uint32_t>& lines, const ObjectChange& change);

// The yaw of a Quaternion's four numbers (w, x, y, z), in degrees in
// [0, 360): 2·atan2(−y, −w); nothing when the object is tilted (x or z not
// zero at three decimals) or a number cannot be read. Numbers written at
// three decimals give the tenth of a degree whose numbers they are (a whole
// degree where one is among those tenths), so that what was written for a
// whole-degree yaw reads back as that yaw.
std::optional<double> yawOf(std::string_view w, std::string_view x, std::string_view y, std::string_view z);

// The four numbers written for a yaw: −cos(t/2), 0, −sin(t/2), 0 with t in
// [0, 360), each "%.3f", never "-0.000"; 0 gives "-1.000 0.000 0.000 0.000".
std::array<std::string, 4> quaternionOfYaw(double degrees);

// How many copies one duplicate makes at most, and the number of copies as
// typed: 1 to that many, ASCII digits only.
inline constexpr uint32_t kMostCopies = 10000;
std::optional<uint32_t> copiesFromText(std::string_view text);

// An object's yaw as lists show it: rounded to 0.1 degree (359.96 is 0.0);
// nothing when it has none (tilted, or no Quaternion line of four numbers).
std::optional<double> shownYaw(std::string_view text, const SceneObject& object);
// That yaw with one decimal ("90.0"); empty for none.
textfile::Text yawText(std::optional<double> yaw);

// An object's orientation as read from its block: the four numbers' views,
// or nothing without a Quaternion line of four numbers.
std::optional<std::array<std::string_view, 4>> quaternionOf(std::string_view text, const SceneObject& object);
// The rest of the block's first Quaternion line after its label, whatever it
// holds; nothing without such a line.
std::optional<std::string_view> quaternionLineOf(std::string_view text, const SceneObject& object);
// The four numbers of such a rest; nothing unless it is exactly four.
std::optional<std::array<std::string_view, 4>> quaternionNumbers(std::string_view line);

}  // namespace core
