#include "core/messages.h"

namespace core {

using namespace textfile;

std::string_view refusalMessage(AddRefusal refusal) {
    switch (refusal) {
    case AddRefusal::cut: return kTerminatorMessage;
    case AddRefusal::unreadable: return kUnreadableSceneMessage;
    case AddRefusal::noCountLine: return kNoCountLineMessage;
    case AddRefusal::tooLarge: return kTooLargeMessage;
    case AddRefusal::busy: return kBusyMessage;
    case AddRefusal::changedMeanwhile: return kChangedMeanwhileMessage;
    case AddRefusal::notAsWritten: return kChangedSinceAddMessage;
    case AddRefusal::noBackup: return kNoBackupFileMessage;
    case AddRefusal::backupUnreadable: return kBackupUnreadableMessage;
    case AddRefusal::notAnObject:
    case AddRefusal::unusualCountLine: return kUnusualCountLineMessage;
    case AddRefusal::writeFailed: return kWriteFailedMessage;
    case AddRefusal::none: break;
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

Text removeRefusalMessage(AddRefusal refusal, uint32_t line) {
    switch (refusal) {
    case AddRefusal::cut: return Text(kTerminatorForRemoveMessage);
    case AddRefusal::unreadable: return Text(kUnreadableForRemoveMessage);
    case AddRefusal::noCountLine:
    case AddRefusal::unusualCountLine: return Text(kUnusualCountLineMessage);
    case AddRefusal::busy: return Text(kBusyForRemoveMessage);
    case AddRefusal::changedMeanwhile: return Text(kChangedMeanwhileForRemoveMessage);
    case AddRefusal::notAnObject:
        return concatTexts({kNotAnObjectOpening, numberToText(static_cast<int32_t>(line)), kNotAnObjectClosing});
    case AddRefusal::noBackup:
    case AddRefusal::backupUnreadable:
    case AddRefusal::tooLarge:
    case AddRefusal::notAsWritten:
    case AddRefusal::writeFailed: return Text(kWriteFailedForRemoveMessage);
    case AddRefusal::none: break;
    }
    return {};
}

std::string_view restoreRefusalMessage(AddRefusal refusal) {
    switch (refusal) {
    case AddRefusal::noBackup: return kNoBackupFileMessage;
    case AddRefusal::backupUnreadable: return kBackupUnreadableMessage;
    case AddRefusal::busy: return kBusyForRestoreMessage;
    case AddRefusal::changedMeanwhile: return kChangedMeanwhileForRestoreMessage;
    default: return kWriteFailedForRestoreMessage;
    }
}

bool restoreRefusalIsAboutTheBackup(AddRefusal refusal) {
    return refusal == AddRefusal::noBackup || refusal == AddRefusal::backupUnreadable;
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
    case SceneProblemKind::countMismatch:
        return concatTexts({kCountMismatchOpening, numberToText(read.count.value_or(0)), kCountMismatchMiddle,
                            numberToText(static_cast<int32_t>(read.objects.size())), kCountMismatchClosing});
    }
    return {};
}

Text sceneProblemLine(const SceneProblem& problem, const SceneObjects& read) {
    return concatTexts({kLineOpening, numberToText(static_cast<int32_t>(problem.line)), kLineClosing,
                        sceneProblemText(problem, read)});
}

}  // namespace core
