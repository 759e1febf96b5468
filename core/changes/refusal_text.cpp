/*
 * Turns a refusal into the text a user reads. One constant table holds a message for each pair of
 * refusal and kind of change, and refusalMessageFor looks it up; the lookups for an add and a
 * restore are the same call with the kind fixed. Where one object's line was refused, the remove
 * and object functions build the line number into the sentence and use the table for the rest.
 * refusalText comes last: it joins such a message to the path and, when there is one, the system's
 * reason. Nothing is kept between calls.
 */
#include "core/changes/refusal_text.h"

#include "core/scene/object_text.h"
#include "core/texts/messages.h"

namespace core {

using namespace textfile;

namespace {

// What each kind of change says for each refusal, in one place. A change
// says what an add says unless its column holds its own words; the row of
// a refusal a kind of change never meets says what it would if it did.
struct RefusalRow {
    // The key of the row. It is compared, not used as an index, so the rows need not follow the
    // order of the enum. A refusal without a row compiles and is said as an empty text, so a new
    // ChangeRefusal needs its row here.
    ChangeRefusal refusal;
    // This and the columns after it are dereferenced without a test. A row with fewer entries than
    // columns would still compile, its last pointers null, so each row must fill all seven, in the
    // order declared here.
    const Message* add;
    const Message* remove;
    const Message* restore;
    const Message* objects;
    const Message* undo;         // a change made in this run
    const Message* historyUndo;  // a change found in the history after a restart
    const Message* changeUndo;   // a change across maps taken back by its id
};

// clang-format off
constexpr RefusalRow kRefusals[] = {
    //                                add                        remove                              restore                               objects                              undo                              historyUndo                       changeUndo
    {ChangeRefusal::cut,              &kTerminatorMessage,       &kTerminatorForRemoveMessage,       &kWriteFailedForRestoreMessage,       &kTerminatorForChangeMessage,        &kUndoWriteFailedMessage,         &kUndoWriteFailedMessage,         &kUndoWriteFailedMessage},
    {ChangeRefusal::unreadable,       &kUnreadableSceneMessage,  &kUnreadableForRemoveMessage,       &kWriteFailedForRestoreMessage,       &kUnreadableForChangeMessage,        &kUnreadableForUndoMessage,       &kUnreadableForUndoMessage,       &kUnreadableForUndoMessage},
    {ChangeRefusal::noCountLine,      &kNoCountLineMessage,      &kUnusualCountLineMessage,          &kWriteFailedForRestoreMessage,       &kNoCountLineForChangeMessage,       &kUndoWriteFailedMessage,         &kUndoWriteFailedMessage,         &kUndoWriteFailedMessage},
    {ChangeRefusal::tooLarge,         &kTooLargeMessage,         &kWriteFailedForRemoveMessage,      &kWriteFailedForRestoreMessage,       &kTooLargeForChangeMessage,          &kUndoWriteFailedMessage,         &kUndoWriteFailedMessage,         &kUndoWriteFailedMessage},
    {ChangeRefusal::busy,             &kBusyMessage,             &kBusyForRemoveMessage,             &kBusyForRestoreMessage,              &kBusyForChangeMessage,              &kBusyForUndoMessage,             &kBusyForUndoMessage,             &kBusyForUndoMessage},
    {ChangeRefusal::lockFailed,       &kLockFailedMessage,       &kLockFailedMessage,                &kLockFailedMessage,                  &kLockFailedMessage,                 &kLockFailedMessage,              &kLockFailedMessage,              &kLockFailedMessage},
    {ChangeRefusal::changedMeanwhile, &kChangedMeanwhileMessage, &kChangedMeanwhileForRemoveMessage, &kChangedMeanwhileForRestoreMessage, &kChangedMeanwhileForChangeMessage,  &kChangedMeanwhileForUndoMessage, &kChangedMeanwhileForUndoMessage, &kChangedMeanwhileForUndoMessage},
    {ChangeRefusal::notAsWritten,     &kChangedSinceAddMessage,  &kWriteFailedForRemoveMessage,      &kWriteFailedForRestoreMessage,       &kChangedSinceAddMessage,            &kChangedSinceAddMessage,         &kUndoWriteFailedMessage,         &kChangedSinceChangeMessage},
    {ChangeRefusal::noBackup,         &kNoBackupFileMessage,     &kWriteFailedForRemoveMessage,      &kNoBackupFileMessage,                &kNoBackupFileMessage,               &kUndoWriteFailedMessage,         &kUndoWriteFailedMessage,         &kUndoWriteFailedMessage},
    {ChangeRefusal::backupUnreadable, &kBackupUnreadableMessage, &kWriteFailedForRemoveMessage,      &kBackupUnreadableMessage,            &kBackupUnreadableMessage,           &kUndoWriteFailedMessage,         &kUndoWriteFailedMessage,         &kUndoWriteFailedMessage},
    {ChangeRefusal::notAnObject,      &kUnusualCountLineMessage, &kUnusualCountLineMessage,          &kWriteFailedForRestoreMessage,       &kUnusualCountLineMessage,           &kUndoWriteFailedMessage,         &kUndoWriteFailedMessage,         &kUndoWriteFailedMessage},
    {ChangeRefusal::unusualCountLine, &kUnusualCountLineMessage, &kUnusualCountLineMessage,          &kWriteFailedForRestoreMessage,       &kUnusualCountLineMessage,           &kUndoWriteFailedMessage,         &kUndoWriteFailedMessage,         &kUndoWriteFailedMessage},
    {ChangeRefusal::countBelowRemoved,&kCountBelowRemovedMessage,&kCountBelowRemovedMessage,         &kWriteFailedForRestoreMessage,       &kCountBelowRemovedMessage,          &kUndoWriteFailedMessage,         &kUndoWriteFailedMessage,         &kUndoWriteFailedMessage},
    {ChangeRefusal::notTheFileSeen,   &kNotTheFileSeenMessage,   &kNotTheFileSeenMessage,            &kWriteFailedForRestoreMessage,       &kNotTheFileSeenMessage,             &kUndoWriteFailedMessage,         &kHistoryUndoChangedMessage,      &kHistoryUndoChangedMessage},
    {ChangeRefusal::objectRefused,    &kWriteFailedMessage,      &kChangedMeanwhileForRemoveMessage, &kWriteFailedForRestoreMessage,       &kWriteFailedMessage,                &kUndoWriteFailedMessage,         &kUndoWriteFailedMessage,         &kUndoWriteFailedMessage},
    {ChangeRefusal::noSuchVersion,    &kNoSuchVersionMessage,    &kNoSuchVersionMessage,             &kWriteFailedForRestoreMessage,       &kNoSuchVersionMessage,              &kUndoWriteFailedMessage,         &kNoSuchVersionMessage,           &kChangeNotInHistoryMessage},
    {ChangeRefusal::versionLost,      &kVersionLostMessage,      &kVersionLostMessage,               &kWriteFailedForRestoreMessage,       &kVersionLostMessage,                &kUndoWriteFailedMessage,         &kVersionLostMessage,             &kVersionLostMessage},
    {ChangeRefusal::historyFailed,    &kHistoryFailedMessage,    &kHistoryFailedMessage,             &kHistoryFailedMessage,               &kHistoryFailedMessage,              &kUndoWriteFailedMessage,         &kHistoryFailedMessage,           &kHistoryFailedMessage},
    {ChangeRefusal::writeFailed,      &kWriteFailedMessage,      &kWriteFailedForRemoveMessage,      &kWriteFailedForRestoreMessage,       &kWriteFailedForChangeMessage,       &kUndoWriteFailedMessage,         &kUndoWriteFailedMessage,         &kUndoWriteFailedMessage},
};
// clang-format on

}  // namespace

// Finds the row by its refusal, then the column by the kind of change. For noSuchVersion, for
// example, historyUndo gives kNoSuchVersionMessage, changeUndo gives kChangeNotInHistoryMessage
// and undo gives kUndoWriteFailedMessage.
std::string_view refusalMessageFor(RefusedChange change, ChangeRefusal refusal) {
    for (const RefusalRow& row : kRefusals) {
        if (row.refusal != refusal) continue;
        // Without a default, a compiler that warns about unhandled enum values can point here when
        // a kind is added. A kind with no case leaves the switch, and the search ends in the empty
        // text.
        switch (change) {
        case RefusedChange::add: return *row.add;
        case RefusedChange::remove: return *row.remove;
        case RefusedChange::restore: return *row.restore;
        case RefusedChange::objects: return *row.objects;
        case RefusedChange::undo: return *row.undo;
        case RefusedChange::historyUndo: return *row.historyUndo;
        case RefusedChange::changeUndo: return *row.changeUndo;
        }
    }
    return {};  // none: nothing was refused
}

// A caller that does not say which kind of change was refused gets the words of an add.
std::string_view refusalMessage(ChangeRefusal refusal) { return refusalMessageFor(RefusedChange::add, refusal); }

Text noBackupLine(std::string_view mapId) { return concatTexts({kNoBackupOpening, mapId, kNoBackupClosing}); }

// The path goes on the second line and the system's words on a third. An error with code 5 gives
// three lines; a failed step with code 0 gives two. The refusal is not tested, so an empty one
// still yields a line break and the path.
Text refusalText(std::string_view refusal, std::string_view path, const FileError& error) {
    Text out = concatTexts({refusal, "\r\n", path});
    // The system's words only where the system said no: a file found changed
    // or too large is already said in full.
    if (error.failed() && error.code != 0) out = concatTexts({out, "\r\n", systemErrorText(error.code)});
    return out;
}

Text removeRefusalMessage(ChangeRefusal refusal, uint32_t line) {
    // Caught before the lookup, because the table's text for notAnObject is the one it also has
    // for unusualCountLine and names no line. For the other refusals `line` is not used.
    if (refusal == ChangeRefusal::notAnObject)
        return concatTexts({kNotAnObjectOpening, numberToText(static_cast<int32_t>(line)), kNotAnObjectClosing});
    return Text(refusalMessageFor(RefusedChange::remove, refusal));
}

// Six refusals have a text other than kWriteFailedForRestoreMessage in this column: busy,
// lockFailed, changedMeanwhile, noBackup, backupUnreadable and historyFailed.
std::string_view restoreRefusalMessage(ChangeRefusal refusal) { return refusalMessageFor(RefusedChange::restore, refusal); }

// These are the two refusals restoreSceneFromBackup sets when it cannot read the backup. A further
// refusal about that file has to be added here too, or its message would be followed by the
// scene's path.
bool restoreRefusalIsAboutTheBackup(ChangeRefusal refusal) {
    return refusal == ChangeRefusal::noBackup || refusal == ChangeRefusal::backupUnreadable;
}

// `why` counts only for objectRefused, and `line` only for that and notAnObject; any other refusal
// is answered from the table's objects column.
Text objectChangeRefusalMessage(ChangeRefusal refusal, ObjectChangeRefusal why, uint32_t line) {
    const Text lineNumber = numberToText(static_cast<int32_t>(line));
    if (refusal == ChangeRefusal::notAnObject) return concatTexts({kNotAnObjectOpening, lineNumber, kNotAnObjectForChangeClosing});
    if (refusal != ChangeRefusal::objectRefused) return Text(refusalMessageFor(RefusedChange::objects, refusal));
    std::string_view detail;
    switch (why) {
    case ObjectChangeRefusal::badText: detail = kBadTextForChange; break;
    case ObjectChangeRefusal::noModel: detail = kNoModelForChange; break;
    case ObjectChangeRefusal::badNumber: detail = kBadNumberForChange; break;
    case ObjectChangeRefusal::noPosition: detail = kNoPositionForChange; break;
    case ObjectChangeRefusal::beyondRange: detail = kBeyondRangeForChange; break;
    case ObjectChangeRefusal::noOrientation: detail = kNoOrientationForChange; break;
    case ObjectChangeRefusal::tilted: detail = kTiltedForChange; break;
    case ObjectChangeRefusal::namedTwice: detail = kNamedTwiceForChange; break;
    // refusedFor turns ObjectChangeRefusal::notAnObject into ChangeRefusal::notAnObject, which has
    // already been answered above, so no detail is chosen for it here.
    case ObjectChangeRefusal::notAnObject:
    case ObjectChangeRefusal::none: break;
    }
    return concatTexts({sceneLineText(line, detail), kObjectChangeClosing});
}

}  // namespace core
