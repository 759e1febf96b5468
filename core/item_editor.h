// The controller: one operation per window event, over an EditorView.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/add_history.h"
#include "core/scene_add.h"
#include "core/editor_view.h"

namespace core {

// Messages, GBK. The four refusals are followed by "\r\n" and the scene path.
// "wu pin yi tian jia!"
inline constexpr std::string_view kAddedMessage = "\xCE\xEF\xC6\xB7\xD2\xD1\xCC\xED\xBC\xD3\xA3\xA1";
// The scene file cannot be read (missing, empty, read-only or held elsewhere).
inline constexpr std::string_view kUnreadableSceneMessage =
    "\xCE\xDE\xB7\xA8\xB6\xC1\xC8\xA1\xB3\xA1\xBE\xB0\xCE\xC4\xBC\xFE\xA3\xA8\xCE\xC4\xBC\xFE\xB2\xBB\xB4\xE6"
    "\xD4\xDA\xA1\xA2\xCE\xAA\xBF\xD5\xA1\xA2\xD6\xBB\xB6\xC1\xBB\xF2\xB1\xBB\xC6\xE4\xCB\xFB\xB3\xCC\xD0\xF2"
    "\xD5\xBC\xD3\xC3\xA3\xA9\xA3\xAC\xCE\xEF\xC6\xB7\xCE\xB4\xCC\xED\xBC\xD3\xA3\xBA";
// The scene file has no DummeyObjects count line.
inline constexpr std::string_view kNoCountLineMessage =
    "\xB3\xA1\xBE\xB0\xCE\xC4\xBC\xFE\xD6\xD0\xD5\xD2\xB2\xBB\xB5\xBD DummeyObjects \xBC\xC6\xCA\xFD\xD0\xD0"
    "\xA3\xAC\xCE\xEF\xC6\xB7\xCE\xB4\xCC\xED\xBC\xD3\xA3\xBA";
// The scene file holds a 0x00 or 0x1A byte; adding would lose what follows.
inline constexpr std::string_view kTerminatorMessage =
    "\xB3\xA1\xBE\xB0\xCE\xC4\xBC\xFE\xD6\xD0\xBA\xAC\xD3\xD0 0x00 \xBB\xF2 0x1A \xD7\xD6\xBD\xDA\xA3\xAC\xCE"
    "\xAA\xC3\xE2\xB6\xAA\xCA\xA7\xC6\xE4\xBA\xF3\xB5\xC4\xC4\xDA\xC8\xDD\xA3\xAC\xCE\xEF\xC6\xB7\xCE\xB4\xCC"
    "\xED\xBC\xD3\xA3\xBA";
// Writing the scene file failed; it keeps its old content.
inline constexpr std::string_view kWriteFailedMessage =
    "\xD0\xB4\xC8\xEB\xB3\xA1\xBE\xB0\xCE\xC4\xBC\xFE\xCA\xA7\xB0\xDC\xA3\xAC\xCE\xC4\xBC\xFE\xB1\xA3\xB3\xD6"
    "\xD4\xAD\xD1\xF9\xA3\xAC\xCE\xEF\xC6\xB7\xCE\xB4\xCC\xED\xBC\xD3\xA3\xBA";

// A text box holds a character code page 936 cannot: "the input boxes hold
// characters GBK cannot represent; the object was not added."
inline constexpr std::string_view kNotGbkMessage =
    "\xCA\xE4\xC8\xEB\xBF\xF2\xD6\xD0\xBA\xAC\xD3\xD0 GBK \xCE\xDE\xB7\xA8\xB1\xED\xCA\xBE\xB5\xC4\xD7\xD6"
    "\xB7\xFB\xA3\xAC\xCE\xEF\xC6\xB7\xCE\xB4\xCC\xED\xBC\xD3\xA1\xA3";

// A folder chosen in the dialog could not be written to the settings file;
// followed by "\r\n" and the settings file's path.
inline constexpr std::string_view kSettingsNotSavedMessage =
    "\xCE\xDE\xB7\xA8\xB1\xA3\xB4\xE6\xC9\xE8\xD6\xC3\xCE\xC4\xBC\xFE\xA3\xAC\xCF\xC2\xB4\xCE\xC6\xF4\xB6\xAF\xCA"
    "\xB1\xD0\xE8\xD2\xAA\xD6\xD8\xD0\xC2\xD1\xA1\xD4\xF1\xD3\xCE\xCF\xB7\xC4\xBF\xC2\xBC\xA3\xBA";

// The add went through but its backup could not be kept; the second line of
// the success message: "(could not keep the backup file " map id ".des.bak)".
inline constexpr std::string_view kNoBackupOpening =
    "\xA3\xA8\xCE\xB4\xC4\xDC\xB1\xA3\xB4\xE6\xB1\xB8\xB7\xDD\xCE\xC4\xBC\xFE ";
inline constexpr std::string_view kNoBackupClosing = ".des.bak\xA3\xA9";

// Undo. Each is followed by "\r\n" and the scene file's full path.
// "The last add was undone:"
inline constexpr std::string_view kUndoneMessage = "\xD2\xD1\xB3\xB7\xCF\xFA\xC9\xCF\xB4\xCE\xCC\xED\xBC\xD3\xA3\xBA";
// The file no longer holds what the add wrote.
inline constexpr std::string_view kChangedSinceAddMessage =
    "\xB3\xA1\xBE\xB0\xCE\xC4\xBC\xFE\xD4\xDA\xCC\xED\xBC\xD3\xD6\xAE\xBA\xF3\xD2\xD1\xB1\xBB\xD0\xDE\xB8\xC4"
    "\xA3\xAC\xCE\xDE\xB7\xA8\xB3\xB7\xCF\xFA\xA3\xBA";
// The unreadable-file message, ending "cannot undo" instead of "not added".
inline constexpr std::string_view kUnreadableForUndoMessage =
    "\xCE\xDE\xB7\xA8\xB6\xC1\xC8\xA1\xB3\xA1\xBE\xB0\xCE\xC4\xBC\xFE\xA3\xA8\xCE\xC4\xBC\xFE\xB2\xBB\xB4\xE6"
    "\xD4\xDA\xA1\xA2\xCE\xAA\xBF\xD5\xA1\xA2\xD6\xBB\xB6\xC1\xBB\xF2\xB1\xBB\xC6\xE4\xCB\xFB\xB3\xCC\xD0\xF2"
    "\xD5\xBC\xD3\xC3\xA3\xA9\xA3\xAC\xCE\xDE\xB7\xA8\xB3\xB7\xCF\xFA\xA3\xBA";
// Writing the undo failed; the file keeps what it holds.
inline constexpr std::string_view kUndoWriteFailedMessage =
    "\xD0\xB4\xC8\xEB\xB3\xA1\xBE\xB0\xCE\xC4\xBC\xFE\xCA\xA7\xB0\xDC\xA3\xAC\xCE\xC4\xBC\xFE\xB1\xA3\xB3\xD6"
    "\xD4\xAD\xD1\xF9\xA3\xAC\xCE\xB4\xC4\xDC\xB3\xB7\xCF\xFA\xA3\xBA";

// The message for a refused add (to be followed by "\r\n" and the path).
std::string_view refusalMessage(AddRefusal refusal);

class ItemEditor {
public:
    explicit ItemEditor(EditorView& view) : view_(view) {}
    ItemEditor(const ItemEditor&) = delete;
    ItemEditor& operator=(const ItemEditor&) = delete;

    void start();
    void saveGameFolder();
    void chooseGameFolder();
    void loadMap();
    void fillEmptyCoordinate(Axis axis);
    void composeEntry();
    void refreshPreview();
    void addEntry();
    // Takes back the newest add of this run not yet taken back, if the file
    // still holds exactly what that add wrote.
    void undoLastAdd();
    bool canUndo() const { return !history_.empty(); }
    void release();

    const Text& sceneText() const { return sceneText_; }
    const Text& objectEntry() const { return objectEntry_; }
    int32_t objectCount() const { return objectCount_; }
    const Text& mapId() const { return mapId_; }

private:
    bool loadShowingEndsFirst(const Text& path);

    EditorView& view_;
    Text sceneText_;
    Text objectEntry_;
    int32_t objectCount_ = 0;
    Text mapId_;
    bool folderSaved_ = false;  // how the latest saveGameFolder went
    AddHistory history_;
};

}  // namespace core
