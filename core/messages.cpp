/*
 * Turns refusals, reader problems, findings and version differences into the texts shown to the
 * user. The message list is expanded into a table of pointers, and the first request for any text
 * converts the whole table from UTF-8 to GBK, once. The refusal functions pick a message by enum
 * value, with separate wordings for adding, removing, changing and restoring, and some fall back
 * on the general wording of refusalMessage. Longer texts are joined from messages, numbers and
 * names, with shortObjectName limiting the names and sceneLineText putting a line number in front.
 */
#include "core/messages.h"

#include <mutex>
#include <vector>

#include "textfile/utf8_text.h"

namespace core {

using namespace textfile;

namespace {
// The list that messages.h expands into definitions is expanded here into their addresses, so an
// entry added to it joins the table, and with it the conversion, with no second place to edit.
#define MESSAGE(name, text) &name,
const Message* const kAllMessages[] = {
#include "core/message_list.h"
};
#undef MESSAGE
}  // namespace

// Message names this struct as a friend, which lets it read utf8_ and set the mutable gbk_ of
// objects that are otherwise const. convertAll must run only once: a second run would overwrite
// strings that views already handed out point into.
struct MessageConversion {
    // Every text converted at once; the strings never move afterwards, so
    // each text's view into them stays valid for the program's life.
    static void convertAll() {
        // Given its full size at once and never grown: growing the vector could move the strings,
        // and the bytes of a short string can lie inside the string object itself.
        static std::vector<std::string> converted(std::size(kAllMessages));
        for (size_t i = 0; i < std::size(kAllMessages); ++i) {
            // A failed conversion leaves an empty text rather than whatever was written before the
            // failure; fitsGbk tells that from a message that is empty in UTF-8 too.
            if (!utf8ToGbk(kAllMessages[i]->utf8_, converted[i])) converted[i].clear();
            // The view is taken only after the string has its final contents, since writing to the
            // string can move its buffer.
            kAllMessages[i]->gbk_ = converted[i];
        }
    }
};

// The first call for any message converts them all. Threads that call meanwhile wait in call_once
// until the conversion is done, so none reads a gbk_ not yet set; if the conversion throws, the
// flag stays unset and the next call tries again.
std::string_view Message::gbk() const {
    static std::once_flag converted;
    std::call_once(converted, MessageConversion::convertAll);
    return gbk_;
}

std::span<const Message* const> allMessages() { return kAllMessages; }

// The views returned point at the converted texts and stay valid after the call. There is no
// default, so a compiler that checks enum switches can point out a refusal without a case; none
// yields an empty view.
std::string_view refusalMessage(ChangeRefusal refusal) {
    switch (refusal) {
    case ChangeRefusal::cut: return kTerminatorMessage;
    case ChangeRefusal::unreadable: return kUnreadableSceneMessage;
    case ChangeRefusal::noCountLine: return kNoCountLineMessage;
    case ChangeRefusal::tooLarge: return kTooLargeMessage;
    case ChangeRefusal::busy: return kBusyMessage;
    case ChangeRefusal::lockFailed: return kLockFailedMessage;
    case ChangeRefusal::changedMeanwhile: return kChangedMeanwhileMessage;
    case ChangeRefusal::notAsWritten: return kChangedSinceAddMessage;
    case ChangeRefusal::noBackup: return kNoBackupFileMessage;
    case ChangeRefusal::backupUnreadable: return kBackupUnreadableMessage;
    case ChangeRefusal::notAnObject:
    case ChangeRefusal::unusualCountLine: return kUnusualCountLineMessage;
    case ChangeRefusal::countBelowRemoved: return kCountBelowRemovedMessage;
    case ChangeRefusal::notTheFileSeen: return kNotTheFileSeenMessage;
    case ChangeRefusal::objectRefused: return kWriteFailedMessage;  // said in full by objectChangeRefusalMessage
    case ChangeRefusal::writeFailed: return kWriteFailedMessage;
    case ChangeRefusal::noSuchVersion: return kNoSuchVersionMessage;
    case ChangeRefusal::versionLost: return kVersionLostMessage;
    case ChangeRefusal::historyFailed: return kHistoryFailedMessage;
    case ChangeRefusal::none: break;
    }
    return {};
}

Text noBackupLine(std::string_view mapId) { return concatTexts({kNoBackupOpening, mapId, kNoBackupClosing}); }

Text refusalText(std::string_view refusal, std::string_view path, const FileError& error) {
    Text out = concatTexts({refusal, "\r\n", path});
    // The system's words only where the system said no: a file found changed
    // or too large is already said in full.
    if (error.failed() && error.code != 0) out = concatTexts({out, "\r\n", systemErrorText(error.code)});
    return out;
}

// Returns an owned Text, not a view as refusalMessage does, because the notAnObject message is put
// together around the line number. The other refusals ignore `line`.
Text removeRefusalMessage(ChangeRefusal refusal, uint32_t line) {
    switch (refusal) {
    case ChangeRefusal::cut: return Text(kTerminatorForRemoveMessage);
    case ChangeRefusal::unreadable: return Text(kUnreadableForRemoveMessage);
    case ChangeRefusal::noCountLine:
    case ChangeRefusal::unusualCountLine: return Text(kUnusualCountLineMessage);
    case ChangeRefusal::busy: return Text(kBusyForRemoveMessage);
    case ChangeRefusal::lockFailed: return Text(kLockFailedMessage);
    case ChangeRefusal::countBelowRemoved: return Text(kCountBelowRemovedMessage);
    case ChangeRefusal::notTheFileSeen: return Text(kNotTheFileSeenMessage);
    case ChangeRefusal::objectRefused:
    case ChangeRefusal::changedMeanwhile: return Text(kChangedMeanwhileForRemoveMessage);
    case ChangeRefusal::notAnObject:
        return concatTexts({kNotAnObjectOpening, numberToText(static_cast<int32_t>(line)), kNotAnObjectClosing});
    // Refusals with no wording of their own for a removal are told as a failed write.
    case ChangeRefusal::noBackup:
    case ChangeRefusal::backupUnreadable:
    case ChangeRefusal::tooLarge:
    case ChangeRefusal::notAsWritten:
    case ChangeRefusal::writeFailed: return Text(kWriteFailedForRemoveMessage);
    case ChangeRefusal::noSuchVersion:
    case ChangeRefusal::versionLost:
    case ChangeRefusal::historyFailed: return Text(refusalMessage(refusal));
    case ChangeRefusal::none: break;
    }
    return {};
}

// Any refusal not listed, none included, comes out as the failed-write message, so this is meant
// only for a restore that was refused.
std::string_view restoreRefusalMessage(ChangeRefusal refusal) {
    switch (refusal) {
    case ChangeRefusal::noBackup: return kNoBackupFileMessage;
    case ChangeRefusal::backupUnreadable: return kBackupUnreadableMessage;
    case ChangeRefusal::busy: return kBusyForRestoreMessage;
    case ChangeRefusal::lockFailed: return kLockFailedMessage;
    case ChangeRefusal::changedMeanwhile: return kChangedMeanwhileForRestoreMessage;
    case ChangeRefusal::historyFailed: return kHistoryFailedMessage;
    default: return kWriteFailedForRestoreMessage;
    }
}

// A new refusal about the backup has to be added here as well as in restoreRefusalMessage, or its
// message is followed by the scene's path.
bool restoreRefusalIsAboutTheBackup(ChangeRefusal refusal) {
    return refusal == ChangeRefusal::noBackup || refusal == ChangeRefusal::backupUnreadable;
}

namespace {

// What a change to placed objects says when the file would not take it: as
// an add says, but that nothing was changed (nothing was being added).
std::string_view changeRefusalMessage(ChangeRefusal refusal) {
    switch (refusal) {
    case ChangeRefusal::cut: return kTerminatorForChangeMessage;
    case ChangeRefusal::unreadable: return kUnreadableForChangeMessage;
    case ChangeRefusal::noCountLine: return kNoCountLineForChangeMessage;
    case ChangeRefusal::tooLarge: return kTooLargeForChangeMessage;
    case ChangeRefusal::busy: return kBusyForChangeMessage;
    case ChangeRefusal::changedMeanwhile: return kChangedMeanwhileForChangeMessage;
    case ChangeRefusal::writeFailed: return kWriteFailedForChangeMessage;
    // The remaining refusals, lockFailed among them, use the general text; a new one needs a case
    // here only if its general text speaks of adding.
    default: return refusalMessage(refusal);
    }
}

}  // namespace

// There are three routes: notAnObject gets a sentence built around the line number, any other
// refusal but objectRefused goes to changeRefusalMessage, and only objectRefused looks at `why`.
Text objectChangeRefusalMessage(ChangeRefusal refusal, ObjectChangeRefusal why, uint32_t line) {
    const Text lineNumber = numberToText(static_cast<int32_t>(line));
    if (refusal == ChangeRefusal::notAnObject) return concatTexts({kNotAnObjectOpening, lineNumber, kNotAnObjectForChangeClosing});
    if (refusal != ChangeRefusal::objectRefused) return Text(changeRefusalMessage(refusal));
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
    // These give no reason, so the line number is followed directly by the closing words.
    case ObjectChangeRefusal::notAnObject:
    case ObjectChangeRefusal::none: break;
    }
    return concatTexts({sceneLineText(line, detail), kObjectChangeClosing});
}

// X, Y and Z can be plain literals because ASCII letters have the same bytes in GBK; the other
// titles go through the conversion.
std::string_view objectColumnTitle(ObjectColumn column) {
    switch (column) {
    case ObjectColumn::number: return kNumberColumn;
    case ObjectColumn::name: return kNameColumn;
    case ObjectColumn::x: return "X";
    case ObjectColumn::y: return "Y";
    case ObjectColumn::z: return "Z";
    case ObjectColumn::model: return kModelColumn;
    case ObjectColumn::yaw: return kYawColumn;
    case ObjectColumn::line: return kLineColumn;
    }
    return {};
}

Text objectColumnTitles() {
    Text out;
    // Titles follow the numeric order of ObjectColumn, so its values must run from 0 to
    // kObjectColumns - 1 without gaps for each column to get its title.
    for (int i = 0; i < kObjectColumns; ++i)
        out = concatTexts({out, i ? "\t" : "", objectColumnTitle(static_cast<ObjectColumn>(i))});
    return out;
}

Text sceneProblemText(const SceneProblem& problem, const SceneObjects& read) {
    switch (problem.kind) {
    case SceneProblemKind::objectWithoutBrace: return Text(kObjectWithoutBraceProblem);
    case SceneProblemKind::unclosedBlock: return Text(kUnclosedBlockProblem);
    case SceneProblemKind::noPosition: return Text(kNoPositionProblem);
    case SceneProblemKind::badPosition: return Text(kBadPositionProblem);
    case SceneProblemKind::noModel: return Text(kNoModelProblem);
    case SceneProblemKind::noCountLine: return Text(kNoCountLineProblem);
    case SceneProblemKind::terminatorByte: return Text(kTerminatorByteProblem);
    // The only problem whose text needs `read`. A count of 12 with 10 objects read puts 12 first
    // and 10 second; a missing count is shown as 0.
    case SceneProblemKind::countMismatch:
        return concatTexts({kCountMismatchOpening, numberToText(read.count.value_or(0)), kCountMismatchMiddle,
                            numberToText(static_cast<int32_t>(read.objects.size())), kCountMismatchClosing});
    }
    return {};
}

Text sceneLineText(uint32_t line, std::string_view what) {
    return concatTexts({kLineOpening, numberToText(static_cast<int32_t>(line)), kLineClosing, what});
}

Text sceneProblemLine(const SceneProblem& problem, const SceneObjects& read) {
    return sceneLineText(problem.line, sceneProblemText(problem, read));
}

// At most this many bytes of an object's name in the undo menu.
constexpr size_t kShownNameBytes = 24;

// An object's name as the undo menu shows it: a long one is cut at a
// character boundary and ends with "...".
Text shortObjectName(std::string_view objectName) {
    // keep grows by whole characters. A name of 30 bytes in two-byte characters stops at 24; with
    // one ASCII letter in front the steps run 1, 3 and so on to 23, and 25 would be too much, so
    // 23 bytes are kept. The dots come on top of the limit.
    size_t keep = 0;
    while (keep < objectName.size()) {
        // A lead byte at the very end counts as one byte, so keep cannot pass the end of the name.
        const size_t step = isLeadByte(static_cast<unsigned char>(objectName[keep])) && keep + 1 < objectName.size() ? 2 : 1;
        if (keep + step > kShownNameBytes) break;
        keep += step;
    }
    const Text out(objectName.substr(0, keep));
    return keep < objectName.size() ? concatTexts({out, "..."}) : out;
}

// What an undo item names for a change from the objects window: the one
// object's name, or how many objects; with the number of copies of each.
Text objectsSubject(size_t objects, std::string_view oneName, uint32_t copies) {
    // oneName is read only when objects is 1; zero or several give the number instead. Copies are
    // mentioned from 2 up.
    Text out = objects == 1 ? shortObjectName(oneName)
                            : concatTexts({numberToText(static_cast<int32_t>(objects)), kObjectsSubjectClosing});
    if (copies > 1) out = concatTexts({out, kCopiesTimes, numberToText(static_cast<int32_t>(copies))});
    return out;
}

namespace {

// At most this many names in a list of objects in a question.
constexpr size_t kNamesShown = 10;

// The number in front counts all the names, not just those shown: for 13 names it says 13, lists
// ten and ends with 3 more.
Text namesLine(std::string_view opening, const std::vector<Text>& names) {
    Text out = concatTexts({opening, numberToText(static_cast<int32_t>(names.size())), kDifferenceObjectsOpening});
    // string_view is spelled out because a Message and a literal have no common type for the
    // conditional operator.
    for (size_t k = 0; k < names.size() && k < kNamesShown; ++k)
        out = concatTexts({out, k ? std::string_view(kNamesSeparator) : "", shortObjectName(names[k])});
    if (names.size() > kNamesShown)
        out = concatTexts({out, kMoreObjectsOpening, numberToText(static_cast<int32_t>(names.size() - kNamesShown)),
                           kMoreObjectsClosing});
    return out;
}

}  // namespace

Text differenceText(const ObjectDifference& d) {
    Text out;
    // Adds a line, with a break in front only if something is already there.
    const auto line = [&out](Text more) { out = out.empty() ? std::move(more) : concatTexts({out, "\r\n", more}); };
    if (!d.broughtBack.empty()) line(namesLine(kDifferenceBringsBack, d.broughtBack));
    if (!d.takenAway.empty()) line(namesLine(kDifferenceTakesAway, d.takenAway));
    if (!d.changedBack.empty()) line(namesLine(kDifferenceChangesBack, d.changedBack));
    // Has to be tested before the counts are added, since out is no longer empty after that. A
    // version that differs only in its count gets this line and then both counts.
    if (out.empty()) line(Text(kDifferenceNothing));
    // An absent count is said in words, so that it is not mistaken for a count of 0.
    const auto count = [](const std::optional<int32_t>& c) { return c ? numberToText(*c) : Text(kNoCountWord); };
    line(concatTexts({kDifferenceCountNow, count(d.countNow), kDifferenceCountThen, count(d.countThen)}));
    return out;
}

// The switch answers the warnings; what falls through is looked up with problemKindOf and worded
// by sceneProblemText, so a problem reads the same as a finding and straight from the reader. A
// kind that is neither gives an empty text.
Text findingText(const Finding& f, const SceneObjects& read) {
    switch (f.kind) {
    case FindingKind::doubled:
        return concatTexts({kDoubledOpening, numberToText(static_cast<int32_t>(f.otherLine)), kDoubledClosing});
    case FindingKind::overlap:
        return concatTexts({kDoubledOpening, numberToText(static_cast<int32_t>(f.otherLine)), kOverlapClosing});
    case FindingKind::modelSpacing: return Text(kModelSpacingWarning);
    case FindingKind::modelCase: return concatTexts({kModelCaseWarning, f.spelling});
    case FindingKind::stray: return Text(kStrayWarning);
    case FindingKind::orientation: return Text(kOrientationWarning);
    case FindingKind::emptyField: return Text(kEmptyFieldWarning);
    default: break;
    }
    // The reader's own problems, said as they always were.
    const std::optional<SceneProblemKind> problem = problemKindOf(f.kind);
    return problem ? sceneProblemText({*problem, f.line}, read) : Text();
}

// A break goes in front of every hint but the first. The line of the finding itself is not shown,
// only what findingText says.
Text hintLines(const std::vector<Finding>& hints, const SceneObjects& read, bool undoable) {
    Text out;
    for (const Finding& f : hints) {
        const bool undo = undoable && f.kind == FindingKind::doubled;
        out = concatTexts({out, out.empty() ? "" : "\r\n", kHintOpening, findingText(f, read),
                           undo ? std::string_view(kHintUndoClosing) : std::string_view()});
    }
    return out;
}

// Both choices are Message objects, so the conditional yields a reference and not a copy, and the
// view returned is of the lasting converted text.
std::string_view severityText(FindingKind kind) { return isWarning(kind) ? kWarningSeverity : kProblemSeverity; }

}  // namespace core
