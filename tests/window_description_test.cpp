/*
 * Pins the main window's control table and the coordinate box's text rules to fixed numbers. The
 * window tests read the table through windowRect, controlIndex and focusOrder, so moving, renaming
 * or reordering an entry fails here until the expected values follow. The coordinate tests pass
 * literals straight to core and need no window.
 */
#include "ui/window_description.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace ui;

namespace {

TEST(WindowDescription, ControlsAreUniqueAndFitTheClientArea) {
    std::set<std::string_view> names;
    int32_t right = 0, bottom = 0;
    for (const auto& c : kControls) {
        EXPECT_TRUE(names.insert(c.name).second) << c.name;
        // Hidden controls still need unique names, checked above, but do not count towards the
        // extent.
        if (!c.visible) continue;
        const Rect r = windowRect(c);
        right = std::max(right, r.left + r.width);
        bottom = std::max(bottom, r.top + r.height);
    }
    EXPECT_EQ(right, 363);
    EXPECT_EQ(bottom, 241);
    EXPECT_EQ(kMainWindow.width, 385);
    EXPECT_EQ(kMainWindow.height, 281);
}

TEST(WindowDescription, GroupBoxChildrenInWindowCoordinates) {
    // The literals are split before the final digit because a hex escape takes in every hex digit
    // after it.
    const struct {
        int32_t index;
        int32_t left, top;
    } cases[] = {{control::xBox, 57, 86}, {control::yBox, 57, 116}, {control::zBox, 57, 146},
                 {controlIndex("\xB1\xEA\xC7\xA9" "4"), 34, 90}, {controlIndex("\xB1\xEA\xC7\xA9" "3"), 34, 124},
                 {controlIndex("\xB1\xEA\xC7\xA9" "5"), 34, 158}};
    for (const auto& c : cases) {
        // An unknown name gives -1, which the cast to size_t would turn into a huge index, so the
        // test stops first.
        ASSERT_GE(c.index, 0);
        const Rect r = windowRect(kControls[static_cast<size_t>(c.index)]);
        EXPECT_EQ(r.left, c.left) << c.index;
        EXPECT_EQ(r.top, c.top) << c.index;
    }
}

TEST(WindowDescription, TabOrderIsReverseDescriptionOrder) {
    // Folder box, folder button, map list, check box, preview box, add button,
    // X, Y, Z, name, model, preview button.
    using namespace control;
    const std::array<int32_t, 12> want{folderBox, folderButton, mapList, fullPreviewBox, previewBox, addButton,
                                       xBox,      yBox,         zBox,    nameBox,        modelBox,   previewButton};
    EXPECT_EQ(focusOrder(), want);
    EXPECT_EQ(controlIndex("no such control"), -1);
}

}  // namespace

#include "core/scene/coordinate.h"

namespace {

// Reading stops at the first character that does not fit, so "5-3" gives "5"; zero or no digits
// gives an empty text, and values beyond 32 bits clamp to the nearest limit.
TEST(CoordinateBox, NormalisesOnFocusLoss) {
    const struct {
        const char* in;
        const char* want;
    } cases[] = {
        {"007", "7"}, {"5-3", "5"}, {"99999999999", "2147483647"}, {"-99999999999", "-2147483648"},
        {"0", ""}, {"-0", ""}, {"-", ""}, {"", ""}, {"12.5", "12"}, {"  +42x", "42"},
        {"2147483648", "2147483647"}, {"-2147483648", "-2147483648"},
        {"999999999999999999999999999", "2147483647"},
    };
    for (const auto& c : cases) EXPECT_EQ(core::normaliseCoordinate(c.in), c.want) << c.in;
}

TEST(CoordinateBox, KeyFilterTakesDigitsAndMinusOnly) {
    // Backspace and Ctrl+V arrive as characters 8 and 22; refusing them would block erasing and
    // pasting.
    for (unsigned ch : {unsigned{'0'}, unsigned{'5'}, unsigned{'9'}, unsigned{'-'}, 8u /* backspace */, 22u /* Ctrl+V */}) EXPECT_TRUE(core::coordinateBoxTakes(ch)) << ch;
    for (unsigned ch : {unsigned{'a'}, unsigned{'.'}, unsigned{','}, unsigned{' '}, unsigned{'+'}, 0x4E2Du}) EXPECT_FALSE(core::coordinateBoxTakes(ch)) << ch;
}

}  // namespace
