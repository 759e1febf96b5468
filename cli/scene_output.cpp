/*
 * Turns a scene file and its objects into what the commands print. sceneBytes yields either the
 * bytes or a GBK message saying why there are none. objectFields and objectJson then describe one
 * object of that text, as a joined row or as a JSON object. Both take the whole text beside the
 * object because the yaw is worked out from the two together.
 */
#include "cli/scene_output.h"

#include "cli/output.h"
#include "core/scene/object_edit.h"
#include "core/scene/object_text.h"
#include "core/texts/messages.h"
#include "textfile/files.h"

namespace cli {

SceneBytes sceneBytes(const textfile::Text& path) {
    textfile::WholeFile f = textfile::readWholeFile(path);
    if (f.outcome == textfile::ReadOutcome::absent) return {{}, core::kFileMissingState};
    if (f.outcome == textfile::ReadOutcome::refused) return {{}, core::kFileUnreadableState};
    // An empty file counts as a state of its own, so an empty state always comes with at least one
    // byte.
    if (f.bytes.empty()) return {{}, core::kFileEmptyState};
    // Building from the iterator range keeps zero bytes inside the file, where a C string would
    // end at the first.
    return {std::string(f.bytes.begin(), f.bytes.end()), {}};
}

std::string objectFields(std::string_view text, const core::SceneObject& o, char separator, bool csv, bool gbk) {
    if (csv && !gbk && !(isGbk(o.name) && isGbk(o.model)))
        throw Refused(message(core::sceneLineText(o.line, core::kNotGbkForCsvMessage)));
    // Conversion to UTF-8 comes before the CSV quoting, so the quoting sees the field as it will
    // be printed.
    const auto field = [csv, gbk](std::string_view f) {
        const std::string shown = gbk ? std::string(f) : utf8(f);
        return csv ? core::csvField(shown) : shown;
    };
    const std::string sep(1, separator);
    return field(o.name) + sep + std::string(o.x) + sep + std::string(o.y) + sep + std::string(o.z) + sep +
           field(o.model) + sep + core::yawText(core::shownYaw(text, o)) + sep + std::to_string(o.line);
}

nlohmann::json objectJson(std::string_view text, const core::SceneObject& o) {
    // JSON null keeps a field the object lacks apart from one that is there but empty.
    const auto orNull = [](bool has, std::string_view gbk) { return has ? nlohmann::json(utf8(gbk)) : nlohmann::json(); };
    const std::optional<double> yaw = core::shownYaw(text, o);
    return {{"line", o.line},
            {"name", utf8(o.name)},
            {"x", orNull(o.hasPosition, o.x)},
            {"y", orNull(o.hasPosition, o.y)},
            {"z", orNull(o.hasPosition, o.z)},
            {"model", orNull(o.hasModel, o.model)},
            {"yaw", yaw ? nlohmann::json(*yaw) : nlohmann::json()}};
}

}  // namespace cli
