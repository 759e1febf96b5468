/*
 * Totals how often each model is used across a folder's scene files, keeping counts per map so
 * that a later call reads again only files whose path or stamp changed.
 */
#include "core/checks/game_models.h"

namespace core {

using namespace textfile;

ModelSpellings GameModels::spellings(std::string_view folder, int32_t leftOut) {
    ModelSpellings out;
    for (int32_t map = 0; map < kMapCount; ++map) {
        if (map == leftOut) continue;
        Counted& counted = maps_[static_cast<size_t>(map)];
        const Text path = sceneFilePath(folder, mapIdForIndex(map));
        const std::optional<FileStamp> stamp = stampOfFile(path);
        if (path != counted.path || stamp != counted.stamp) {
            // The stamp was taken before the read, so a write in between can still show as a
            // change next time.
            counted = {path, stamp, {}};
            if (stamp) {
                const FileText read = readFileText(path);
                for (const auto& [model, times] : modelUses(readSceneObjects(read.text)))
                    counted.models[Text(model)] += times;
            }
        }
        for (const auto& [model, times] : counted.models) out.add(model, times);
    }
    return out;
}

}  // namespace core
