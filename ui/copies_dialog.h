// The rows-of-copies dialog ("阵列"): how many copies, the offset from one
// to the next and the turn of each; checked before it closes.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>

#include "textfile/text.h"

namespace ui {

struct CopiesAsked {
    uint32_t copies = 1;
    std::array<textfile::Text, 3> by;  // coordinates, as the command line takes them
    double turn = 0;                   // degrees
};

// Modal over `owner`; nothing when cancelled. The offset starts at one step
// along X.
std::optional<CopiesAsked> askCopies(HWND owner, HFONT font, const textfile::Text& step);

}  // namespace ui
