// The count line and the appending of an object entry in a scene text.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "textfile/text.h"

namespace core {

using textfile::Text;

// The 14 bytes that begin the count line.
inline constexpr std::string_view kCountMarker = "DummeyObjects ";

// The number on the first line after the first marker, spaces removed.
// No value where the text has no marker, ends with it, or the first marker
// is directly followed by another one.
std::optional<int32_t> readObjectCount(std::string_view sceneText);

// sceneText, "\r\n", entry; the first occurrence (any letter case) of the
// marker followed by `count` becomes the marker followed by count + 1.
Text withEntryAdded(std::string_view sceneText, int32_t count, std::string_view entry);

}  // namespace core
