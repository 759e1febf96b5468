#include "core/scene/settings.h"

#include "textfile/files.h"

namespace core {

using namespace textfile;

Text settingsFilePath() { return concatTexts({programFolder(), "\\", kSettingsFileName}); }

LoadedGameFolder loadGameFolder() {
    const WholeFile file = readWholeFile(settingsFilePath());
    Text folder = bytesToText(file.bytes);
    // Editors add a line break on saving; no Windows path ends in CR or LF.
    while (!folder.empty() && (folder.back() == '\r' || folder.back() == '\n')) folder.pop_back();
    return {std::move(folder), file.outcome == ReadOutcome::refused};
}

bool storeGameFolder(std::string_view folder) {
    return writeWholeFile(settingsFilePath(), textToBytes(folder));
}

Text gameFolderFromPath(std::string_view path) {
    const TextList pieces = splitText(path, "\\");
    const int32_t n = memberCount(pieces);
    // n - 1 members are kept, counted as a real and truncated back.
    const auto keep = static_cast<int32_t>(realToInt(static_cast<double>(n) - 1.0));
    Text result;
    for (int32_t i = 1; i <= keep; ++i) result = concatTexts({result, member(pieces, i), "\\"});
    return result;
}

}  // namespace core
