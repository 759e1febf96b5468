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
    bool numbered = false;             // each copy named after its object with a number
};

// Modal over `owner`; nothing when cancelled. The offset starts at one step
// along X; 名称加序号 as `numbered` gives it. A row whose copies would all
// stand on the original, or of more than a thousand copies, is asked about
// first.
std::optional<CopiesAsked> askCopies(HWND owner, HFONT font, const textfile::Text& step, bool numbered);

// The dialog's controls, for tests: the five boxes from kCopiesFirstBoxId, the check box.
enum : int { kCopiesFirstBoxId = 100, kCopiesNumberedId = 110 };

}  // namespace ui
