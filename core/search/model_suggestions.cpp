/*
 * Ranks the models used by a folder's scene files and narrows that ranking to what was typed.
 * modelsByUse does the reading and sorting; modelsFitting only filters its result, without
 * touching the disk.
 */
#include "core/search/model_suggestions.h"

#include <algorithm>
#include <unordered_map>

#include "core/checks/scene_checks.h"
#include "core/scene/map_catalogue.h"
#include "core/search/name_pattern.h"
#include "textfile/files.h"

namespace core {

using namespace textfile;

std::vector<ModelUse> modelsByUse(std::string_view folder, const std::atomic<bool>* stop) {
    std::unordered_map<Text, int64_t> counted;
    for (int32_t map = 0; map < kMapCount && !(stop && *stop); ++map) {
        const FileText read = readFileText(sceneFilePath(folder, mapIdForIndex(map)));
        if (read.outcome != ReadOutcome::read) continue;
        for (const auto& [model, times] : modelUses(readSceneObjects(read.text))) counted[Text(model)] += times;
    }
    std::vector<ModelUse> out;
    out.reserve(counted.size());
    for (auto& [model, uses] : counted) out.push_back({model, uses});
    // The hash map has no fixed order, so ties are broken by model to keep the result repeatable.
    std::sort(out.begin(), out.end(), [](const ModelUse& a, const ModelUse& b) {
        return a.uses != b.uses ? a.uses > b.uses : a.model < b.model;
    });
    return out;
}

std::vector<Text> modelsFitting(const std::vector<ModelUse>& models, std::string_view typed, size_t most) {
    const bool pattern = typed.find_first_of("*?") != std::string_view::npos;
    // Plain text may match anywhere: lamp becomes *lamp*, and nothing typed becomes **. Text with
    // a wildcard stays as typed and must cover the whole model.
    const NamePattern fits(pattern ? Text(typed) : "*" + Text(typed) + "*", false);
    std::vector<Text> out;
    for (const ModelUse& m : models) {
        if (out.size() == most) break;
        if (fits.matches(m.model)) out.push_back(m.model);
    }
    return out;
}

}  // namespace core
