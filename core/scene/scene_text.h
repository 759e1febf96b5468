// The count line and the appending of an object entry in a scene text.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "textfile/text.h"

namespace core {

using textfile::Text;

// The 14 bytes that begin the count line.
inline constexpr std::string_view kCountMarker = "DummeyObjects ";

// The number on the first line after the first marker, spaces removed.
// No value where the text has no marker, ends with it, or the first marker
// is directly followed by another one.
std::optional<int32_t> readObjectCount(std::string_view sceneText);

// Where a scene's count line stands, by the one rule every reader and writer
// of it follows: the count is what readObjectCount reads (after the first
// marker in this letter case); the number an add raises, and a remove
// lowers, is the one after the first "DummeyObjects <count>" in any letter
// case, which may stand elsewhere, or nowhere.
struct CountLine {
    std::optional<int32_t> count;
    size_t markerAt = 0;     // the first marker, when there is a count
    bool raisable = false;   // the add finds the number to raise
    size_t numberAt = 0;     // that number's first byte, when raisable
    size_t numberSize = 0;   // its length: numberToText(count)
};
CountLine findCountLine(std::string_view sceneText);

// sceneText, "\r\n", entry; the first occurrence (any letter case) of the
// marker followed by `count` becomes the marker followed by count + 1.
Text withEntryAdded(std::string_view sceneText, int32_t count, std::string_view entry);

// What withEntryAdded changed: enough to give back the text it started from,
// in a few bytes rather than a copy of it.
struct SceneChange {
    size_t oldSize = 0;      // the scene text's size before the add
    size_t at = 0;           // where the count line's text was replaced, in the new text
    Text replaced;           // the bytes that stood there before
    size_t replacementSize = 0;  // how many bytes stand there now
    // Or, for a change in many places (a move of many objects): the delta's
    // file text (deltaFileText), which leads both ways; the rest unused.
    Text hunks;
};

struct AddedScene {
    Text text;  // exactly withEntryAdded's result
    SceneChange change;
};

AddedScene withEntryAddedAndChange(std::string_view sceneText, int32_t count, std::string_view entry);

// What that many single adds in a row would make of the scene text: each
// reads the count line again and adds one entry. Nothing when one of them
// would find no count line. One pass in the usual case, where the count line
// is the first marker in any letter case and holds just the number.
std::optional<Text> withEntriesAdded(std::string_view sceneText, const std::vector<Text>& entries);
// The same, with what it changed.
std::optional<AddedScene> withEntriesAddedAndChange(std::string_view sceneText, const std::vector<Text>& entries);

// A change that leads from `after` back to `before`, for any two texts: the
// bytes of `before` past their common beginning. Small when the texts differ
// near their ends.
SceneChange changeBetween(std::string_view before, std::string_view after);

// The text the change started from, given the text it made; nothing when the
// text cannot be the one it made (too short for it).
std::optional<Text> textBeforeChange(std::string_view text, const SceneChange& change);

}  // namespace core
