// The object entry the tool writes: a fixed template with five values filled in.
#pragma once

#include <string_view>

#include "textfile/text.h"

namespace core {

// Ten lines joined by "\r\n", no break after the last. The values go in byte
// for byte: nothing is trimmed, checked or escaped.
textfile::Text composeObjectEntry(std::string_view name, std::string_view x, std::string_view y,
                                  std::string_view z, std::string_view model);

}  // namespace core
