// The 22 maps, the map id of a list position, and where a map's scene file lies.
#pragma once

#include <cstdint>
#include <string_view>

#include "textfile/text.h"

namespace core {

// The 22 map names in list order, GBK, each followed by "\r\n" (178 bytes).
extern const std::string_view MapCatalogue;

inline constexpr int32_t kMapCount = 22;

// "sn" and the map number (index + 1) in two digits; index -1 gives "sn00".
textfile::Text mapIdForIndex(int32_t index);

// folder, mapId, "\", mapId, ".des"; a folder that is not empty and does not
// end in "\" or "/" gets a "\" before the map's part.
textfile::Text sceneFilePath(std::string_view folder, std::string_view mapId);

}  // namespace core
