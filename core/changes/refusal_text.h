// How a refused change is said: which text for which refusal, by kind of
// change, and the system's own words where the system said no.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/changes/scene_change.h"
#include "core/scene/object_edit.h"
#include "textfile/files.h"
#include "textfile/text.h"

namespace core {

// The kinds of change that say a refusal in words of their own.
enum class RefusedChange {
    add,
    remove,
    restore,
    objects,     // edit, move, turn, duplicate, fix
    undo,        // of a change made in this run
    historyUndo, // of a change found in the history after a restart
    changeUndo   // of a change across maps, by its id
};

// What a change of that kind says when refused (to be followed by "\r\n"
// and the path); empty for none. A refused line (notAnObject,
// objectRefused) is said in full by removeRefusalMessage and
// objectChangeRefusalMessage.
std::string_view refusalMessageFor(RefusedChange change, ChangeRefusal refusal);

// The message for a refused add (to be followed by "\r\n" and the path).
std::string_view refusalMessage(ChangeRefusal refusal);

// The second line of a change's message when the backup could not be kept:
// "（未能保存备份文件 snNN.des.bak）".
textfile::Text noBackupLine(std::string_view mapId);

// A refusal's whole message: the refusal, the path, and for a failed write
// the system's own words for why on a further line.
textfile::Text refusalText(std::string_view refusal, std::string_view path, const textfile::FileError& error);

// The message for a refused removal of objects (followed by "\r\n" and the
// path); `line` is the line refused, for notAnObject.
textfile::Text removeRefusalMessage(ChangeRefusal refusal, uint32_t line);

// The message for a refused restore from the backup (followed by "\r\n"
// and the backup's path when restoreRefusalIsAboutTheBackup, else the scene's).
std::string_view restoreRefusalMessage(ChangeRefusal refusal);
bool restoreRefusalIsAboutTheBackup(ChangeRefusal refusal);

// The message for a refused change of objects (edit, duplicate), followed by
// "\r\n" and the path by refusalText.
textfile::Text objectChangeRefusalMessage(ChangeRefusal refusal, ObjectChangeRefusal why, uint32_t line);

}  // namespace core
