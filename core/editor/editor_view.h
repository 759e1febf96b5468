// What the item editor needs from the window. Each operation stands for one
// control property; a window binding implements it over the real controls.
#pragma once

#include <cstdint>

#include "textfile/text.h"

namespace core {

using textfile::Text;

enum class Axis { X, Y, Z };

// The file-open dialog's file name after a run, and whether the user
// confirmed a file (false: cancelled or closed, the name is the old one).
struct ExecutablePathChoice {
    Text path;
    bool confirmed;
};

class EditorView {
public:
    virtual ~EditorView() = default;

    virtual Text folderText() = 0;
    // Like a user's edit, the write raises the folder box's content-changed
    // event, so the editor's saveGameFolder runs before this returns.
    virtual void setFolderText(const Text& text) = 0;

    // Zero-based; -1 when nothing is selected.
    virtual int32_t selectedMapIndex() = 0;
    // Raises no event.
    virtual void selectMap(int32_t index) = 0;
    virtual void clearMapList() = 0;
    virtual void addMapName(const Text& name) = 0;

    virtual Text objectName() = 0;
    // Raises that box's content-changed event, as a user's edit would.
    virtual void setObjectName(const Text& text) = 0;
    virtual Text coordinateText(Axis axis) = 0;
    // Raises that box's content-changed event once more, nested in the write.
    virtual void setCoordinateText(Axis axis, const Text& text) = 0;
    virtual Text modelName() = 0;
    virtual void setModelName(const Text& text) = 0;

    // Whether code page 936 holds every text box's text. The box filters let
    // nothing else in; should anything slip through, its text reads as empty
    // above, and nothing may be written from it.
    virtual bool boxesFitGbk() = 0;

    virtual bool fullPreview() = 0;
    virtual void setPreviewText(const Text& text) = 0;
    // How many bytes one row of the preview box holds, for cutting lines
    // too long to lay out or to leave the count line in the first screen.
    virtual size_t previewRowBytes() = 0;

    // Modal; returns when the user has closed the message.
    virtual void showMessage(const Text& text) = 0;
    // Modal, with Yes and No; true for Yes.
    virtual bool askYesNo(const Text& text) = 0;
    // The system's short warning sound, for a request with nothing to do.
    virtual void beep() = 0;
    virtual ExecutablePathChoice askExecutablePath() = 0;
};

}  // namespace core
