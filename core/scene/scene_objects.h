// Reading a scene's objects back: their names, positions and models, where
// each block lies, and what in the file does not read as it should. The
// reader never fails and never changes a byte; what it does not recognise it
// passes over.
//
// The rules:
// - Lines end at "\n"; a "\r" just before it is not part of the line; a last
//   line without a line break counts.
// - An object starts at a line whose text, after leading spaces and tabs, is
//   "Object" and one space or tab; the name is everything after that one
//   separator, byte for byte.
// - The next line, without surrounding spaces and tabs, must be "{". The
//   block ends at the line that is "}" that way and brings the depth back to
//   zero; only lines that are exactly "{" or "}" count for depth. An "Object"
//   line inside a block is part of that block; outside object blocks braces
//   are not tracked.
// - Position: the first line in the block that starts (after leading spaces
//   and tabs) with "Position:"; the rest must be exactly three numbers
//   (-?digits(.digits)?), split at runs of spaces and tabs, kept as written.
// - Model: the first line in the block that starts with "model="; the rest of
//   that line, byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// Views into the text read: valid while it is. Kept small: a large scene
// holds hundreds of thousands of objects.
struct SceneObject {
    std::string_view name;
    std::string_view x, y, z;  // empty unless hasPosition
    std::string_view model;    // empty unless hasModel
    uint32_t line = 0;         // of its "Object" line, from 1
    uint32_t begin = 0;        // its block: the "Object" line's start (indentation included)...
    uint32_t end = 0;          // ...to the end of its closing "}" line's text (files are under 2 GiB)
    bool hasPosition = false;  // false when the Position is missing or not three numbers
    bool hasModel = false;
};

enum class SceneProblemKind {
    objectWithoutBrace,  // an "Object" line not followed by "{": not an object
    unclosedBlock,       // a block not closed before the end of the file: not an object
    noPosition,          // the object is still listed
    badPosition,         // a Position that is not three numbers; still listed
    noModel,             // still listed
    noCountLine,         // at line 1
    terminatorByte,      // a 0x00 or 0x1A byte; reading goes on past it
    countMismatch,       // the count line's number is not the number of objects
};

struct SceneProblem {
    SceneProblemKind kind;
    uint32_t line;
};

struct SceneObjects {
    std::vector<SceneObject> objects;        // in the file's order
    std::vector<SceneProblem> problems;      // in the order of their lines
    std::optional<int32_t> count;            // the count line's number, as an add reads it
    uint32_t countLine = 0;                  // its line (where an add raises it), when there is one
};

// A scene of at least `twoPartsFrom` bytes is read in two parts side by side
// (a large map is read in about half the time); the result is the same.
inline constexpr size_t kReadInTwoPartsFrom = size_t{1} << 20;
SceneObjects readSceneObjects(std::string_view text, size_t twoPartsFrom = kReadInTwoPartsFrom);
// What that does: the second part from the first line at or after `near`
// that an object could begin on. The same result wherever that is.
SceneObjects readSceneObjectsInTwoParts(std::string_view text, size_t near);

// The same, keeping only the objects whose "Object" lines are among `lines`
// (problems and count as for all): a change of a few objects of a large map
// does not hold a list of every object.
SceneObjects readSceneObjectsOnLines(std::string_view text, std::vector<uint32_t> lines);

// The object whose "Object" line is `line`, found by its line in the objects
// read (they are in the order of their lines); none when no block starts there.
const SceneObject* objectOnLine(const SceneObjects& read, uint32_t line);

}  // namespace core

namespace core {

enum class RemoveRefusal {
    none,
    notAnObject,       // a line that does not start a closed object block
    unusualCountLine,   // no count line an add would raise
    countBelowRemoved,  // the count line's number is lower than the objects taken out
};

struct RemovedObjects {
    RemoveRefusal refusal = RemoveRefusal::none;
    uint32_t line = 0;  // the line refused, for notAnObject
    std::string text;   // the scene without those objects
    int32_t count = 0;  // the count line's new number
};

// Takes out the objects whose blocks start on the given lines (each once):
// for each, the line break before its block and the block (for a block on
// line 1, the block and the line break after it), and lowers the count line's
// number (where an add raises it) by as many, written in place of the old one. Taking out the entry
// an add appended gives back exactly the text before that add.
RemovedObjects withObjectsRemoved(std::string_view text, const std::vector<uint32_t>& lines);

}  // namespace core
