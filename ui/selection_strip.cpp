// The strip "所选物品" under the objects list: the selected objects' name,
// position, model and yaw in boxes (a value they share, or empty), and the
// apply button that writes the boxes the user changed to every one of them.
#include "ui/objects_window.h"

#include <algorithm>

#include "core/texts/messages.h"
#include "ui/gbk_text.h"
#include "ui/objects_window_ids.h"

namespace ui {

namespace {

const core::Message* const kLabels[core::kSelectionFields] = {&core::kNameBoxLabel, nullptr, nullptr,
                                                             nullptr, &core::kModelBoxLabel, &core::kYawBoxLabel};
const wchar_t* const kAxisLabels[3] = {L"X", L"Y", L"Z"};

}  // namespace

void ObjectsWindow::createStrip() {
    stripLabel_ = makeControl(L"STATIC", shownText(core::kSelectionStripLabel), SS_LEFT | SS_CENTERIMAGE, -1);
    for (int k = 0; k < core::kSelectionFields; ++k) {
        const std::wstring label = kLabels[k] ? shownText(*kLabels[k]) : std::wstring(kAxisLabels[k - 1]);
        boxLabels_[static_cast<size_t>(k)] = makeControl(L"STATIC", label, SS_RIGHT | SS_CENTERIMAGE, -1);
        boxes_[static_cast<size_t>(k)] =
            makeControl(L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, kFirstBoxId + k, WS_EX_CLIENTEDGE);
    }
    apply_ = makeControl(L"BUTTON", shownText(core::kApplyButton), WS_TABSTOP | BS_PUSHBUTTON, kApplyId);
}

// Two rows under the list, ending at `bottom`: the label, name and model;
// then X, Y, Z, the yaw and the button. Gives the height taken.
int ObjectsWindow::layOutStrip(int left, int bottom, int width) {
    const int pad = 6, line = 24, height = 2 * line + 2 * pad;
    const int top = bottom - height + pad, second = top + line + pad / 2;
    const auto place = [&](HWND h, int x, int y, int w) { MoveWindow(h, x, y, std::max(10, w), line, TRUE); };
    const int stripLabel = 64, nameLabel = 34;
    const int boxes = std::max(120, width - stripLabel - 2 * nameLabel - 3 * pad);
    int x = left;
    place(stripLabel_, x, top, stripLabel);
    x += stripLabel;
    place(boxLabels_[0], x, top, nameLabel - 4);
    place(boxes_[0], x + nameLabel, top, boxes / 2);
    x += nameLabel + boxes / 2 + pad;
    place(boxLabels_[4], x, top, nameLabel - 4);
    place(boxes_[4], x + nameLabel, top, left + width - (x + nameLabel));
    // X, Y, Z share what the yaw box and the button leave.
    const int axisLabel = 16, yawLabel = 68, yawBox = 52, button = 72;
    const int axisBox = std::max(36, (width - 3 * axisLabel - yawLabel - yawBox - button - 2 * pad) / 3);
    x = left;
    for (int k = 1; k <= 3; ++k) {
        place(boxLabels_[static_cast<size_t>(k)], x, second, axisLabel - 2);
        place(boxes_[static_cast<size_t>(k)], x + axisLabel, second, axisBox);
        x += axisLabel + axisBox;
    }
    place(boxLabels_[5], x, second, yawLabel - 4);
    place(boxes_[5], x + yawLabel, second, yawBox);
    place(apply_, left + width - button, second, button);
    return height;
}

void ObjectsWindow::showSelection() {
    const std::set<uint32_t> selected = selectedObjects();
    shownBoxes_ = core::sharedFields(objects_, std::vector<uint32_t>(selected.begin(), selected.end()));
    for (size_t k = 0; k < boxes_.size(); ++k) {
        // A box typed in survives a read of the file, caret and all.
        if (!typedKept_[k]) SetWindowTextW(boxes_[k], shownText(shownBoxes_[k]).c_str());
        EnableWindow(boxes_[k], !selected.empty());
    }
    typedKept_.fill(false);
    EnableWindow(apply_, !selected.empty());
}

std::array<bool, core::kSelectionFields> ObjectsWindow::typedBoxes() const {
    std::array<bool, core::kSelectionFields> typed{};
    for (size_t k = 0; k < boxes_.size(); ++k) {
        const std::optional<textfile::Text> text = windowGbk(boxes_[k]);
        // An emptied box asks for nothing, as the apply reads it.
        typed[k] = IsWindowEnabled(boxes_[k]) && (!text || (!text->empty() && *text != shownBoxes_[k]));
    }
    return typed;
}

void ObjectsWindow::applyStrip() {
    const std::set<uint32_t> selected = selectionToChange();
    if (selected.empty()) return;
    core::SelectionBoxes typed;
    for (size_t k = 0; k < boxes_.size(); ++k) {
        const std::optional<textfile::Text> text = windowGbk(boxes_[k]);
        if (!text) {
            say(textfile::Text(core::kNotGbkForChangeMessage));
            return;
        }
        typed[k] = *text;
    }
    const core::BoxesChange asked = core::changeFromBoxes(shownBoxes_, typed);
    if (!asked.bad.empty()) {
        say(asked.bad);
        return;
    }
    if (asked.change.empty()) {
        MessageBeep(MB_OK);
        noteOnKeysLine(core::kStripUnchangedNote);
        return;
    }
    std::string_view oneName;
    const std::vector<uint32_t> lines = linesOf(selected, &oneName);
    std::vector<core::ObjectChangeRow> rows;
    for (const uint32_t line : lines) rows.push_back({line, asked.change});
    afterChange(editor_.changeEachObject(rows, seen_, oneName), selected, false);
}

}  // namespace ui
