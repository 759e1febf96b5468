// What the whole-file preview shows: the scene text with the entry added, in
// full up to a size an edit box lays out at once, else its beginning (at
// least to the count line) and its end around one line that says how much
// was left out; any line longer than an edit box lays out quickly is cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "textfile/text.h"

namespace core {

using textfile::Text;

// Texts up to this size are shown whole. An edit box lays out every byte it
// is given, line breaks or not (about 4 ms a KiB under Wine): these keep the
// preview within a fifth of a second of the click on any scene.
inline constexpr size_t kWholePreviewLimit = size_t{32} << 10;
// Above it, this much of the beginning and of the end, each cut at a line break.
inline constexpr size_t kPreviewPartBytes = size_t{12} << 10;

// The line between the parts: "......(N bytes left out here; the scene file
// holds the whole text)......", N in decimal between these two.
inline constexpr std::string_view kElisionOpening =
    "\xA1\xAD\xA1\xAD\xA3\xA8\xD6\xD0\xBC\xE4\xCA\xA1\xC2\xD4 ";
inline constexpr std::string_view kElisionClosing =
    " \xD7\xD6\xBD\xDA\xA3\xAC\xCD\xEA\xD5\xFB\xC4\xDA\xC8\xDD\xBC\xFB\xB3\xA1\xBE\xB0\xCE\xC4\xBC\xFE\xA3\xA9"
    "\xA1\xAD\xA1\xAD";

// Longer lines are shown cut to at most this many bytes (at a character
// boundary), then a marker: an edit box's work grows with a line's length.
// In a box whose rows hold fewer bytes, a line longer than three rows is cut
// to one row, so that it takes at most three rows with its marker and the
// count line below it stays in the first screen.
inline constexpr size_t kLongLineBytes = 2000;
// "......(the rest of this line, N bytes, is not shown)", N between these two.
inline constexpr std::string_view kLongLineOpening = "\xA1\xAD\xA1\xAD\xA3\xA8\xB1\xBE\xD0\xD0\xD3\xE0\xCF\xC2 ";
inline constexpr std::string_view kLongLineClosing = " \xD7\xD6\xBD\xDA\xCE\xB4\xCF\xD4\xCA\xBE\xA3\xA9";

// withEntryAdded(sceneText, count, entry) as the preview shows it, long lines
// (as the object reader reads them) cut for a box whose rows hold rowBytes
// bytes. A large scene's text is not composed whole for this: only the parts
// shown are.
Text previewOfAddedScene(std::string_view sceneText, int32_t count, std::string_view entry,
                         size_t rowBytes = kLongLineBytes);

// The same, from the first and last bytes of a large scene file of the given
// size, before it is read whole: what the preview will show if the file holds
// no terminator byte. Nothing when the ends do not hold all that is shown
// (a small file, a count line beyond the head).
std::optional<Text> previewOfSceneEnds(std::string_view head, std::string_view tail, uint64_t size,
                                       std::string_view entry, size_t rowBytes = kLongLineBytes);

}  // namespace core
