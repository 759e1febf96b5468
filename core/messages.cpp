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

}  // namespace core
