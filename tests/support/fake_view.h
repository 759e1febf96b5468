// An EditorView that behaves like the real window: a write of the folder box
// or of a coordinate box raises that box's content-changed event once,
// synchronously, nested in the write, also for an unchanged text; selecting
// and filling the map list raise nothing. Every call is logged.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/editor/editor_view.h"
#include "core/editor/item_editor.h"
#include "core/scene/scene_preview.h"

namespace testsupport {

class FakeView : public core::EditorView {
public:
    core::ItemEditor* editor = nullptr;

    core::Text folder;
    std::vector<core::Text> mapNames;
    int32_t selected = -1;
    core::Text name, model;
    core::Text coords[3];
    bool full = false;
    size_t rowBytes = core::kLongLineBytes;  // a wide preview box
    bool fits = true;
    core::Text preview;
    std::vector<core::Text> messages;
    std::function<void()> whileAsking;  // run once, while the next question is open
    core::ExecutablePathChoice nextChoice{"Zarvok.exe", false};
    std::vector<std::string> log;

    core::Text folderText() override { return folder; }
    void setFolderText(const core::Text& t) override {
        folder = t;
        log.push_back("folder changed");
        if (editor) editor->saveGameFolder();
    }
    int32_t selectedMapIndex() override { return selected; }
    void selectMap(int32_t index) override {
        const auto count = static_cast<int32_t>(mapNames.size());
        selected = index < -1 ? -1 : (index >= count ? count - 1 : index);
        log.push_back("select " + std::to_string(index));
    }
    void clearMapList() override {
        mapNames.clear();
        selected = -1;
        log.push_back("clear list");
    }
    void addMapName(const core::Text& n) override { mapNames.push_back(n); }
    core::Text objectName() override { return name; }
    void setObjectName(const core::Text& t) override { name = t; }
    core::Text coordinateText(core::Axis a) override { return coords[static_cast<int>(a)]; }
    void setCoordinateText(core::Axis a, const core::Text& t) override { userSetsCoordinate(a, t); }
    core::Text modelName() override { return model; }
    void setModelName(const core::Text& t) override { model = t; }
    bool boxesFitGbk() override { return fits; }
    bool fullPreview() override { return full; }
    size_t previewRowBytes() override { return rowBytes; }
    void setPreviewText(const core::Text& t) override {
        preview = t;
        log.push_back("preview");
    }
    void showMessage(const core::Text& t) override {
        messages.push_back(t);
        log.push_back("message");
    }
    void beep() override { log.push_back("beep"); }
    // Answers the questions asked with the answers queued here (No when none).
    std::vector<bool> answers;
    std::vector<core::Text> questions;
    bool askYesNo(const core::Text& t) override {
        questions.push_back(t);
        log.push_back("question");
        if (whileAsking) std::exchange(whileAsking, nullptr)();  // another program, while the question is open
        if (answers.empty()) return false;
        const bool answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    core::ExecutablePathChoice askExecutablePath() override {
        log.push_back("dialog");
        return nextChoice;
    }

    // What the user does through the window.
    void userSetsCoordinate(core::Axis a, const core::Text& t) {
        coords[static_cast<int>(a)] = t;
        log.push_back(std::string("coordinate changed ") + "XYZ"[static_cast<int>(a)]);
        if (editor) editor->fillEmptyCoordinate(a);
    }
    void userPicksMap(int32_t index) {
        selected = index;
        if (editor) editor->loadMap();
    }
    void userTicksFullPreview(bool on) {
        full = on;
        if (editor) editor->refreshPreview();
    }

    size_t countOf(const std::string& entry) const {
        size_t n = 0;
        for (const auto& e : log) n += e == entry;
        return n;
    }
};

}  // namespace testsupport
