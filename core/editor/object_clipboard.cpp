/*
 * Copies selected object blocks out of a scene's text and prepares such text for pasting. Copying
 * cuts each object's byte range from the text it was read from, so `text` and `read` must belong
 * together. Pasting reads the text afresh and collects where blocks start and the middle of their
 * positions; pasteOffset then turns that middle and a point of the plan into offset texts.
 */
#include "core/editor/object_clipboard.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/scene/coordinate.h"

namespace core {

using namespace textfile;

Text copiedObjectsText(std::string_view text, const SceneObjects& read, const std::set<uint32_t>& objects) {
    Text out;
    for (const uint32_t i : objects) {
        if (i >= read.objects.size()) continue;
        const SceneObject& o = read.objects[i];
        out.append(text.substr(o.begin, o.end - o.begin));
        out += "\r\n";
    }
    return out;
}

ObjectsToPaste objectsToPaste(std::string_view text) {
    ObjectsToPaste out;
    const SceneObjects read = readSceneObjects(text);
    std::array<double, 3> low, high;
    // The bounds start inverted, so the first position sets both. With no position low stays above
    // high, and the test after the loop leaves the middle unset.
    low.fill(std::numeric_limits<double>::infinity());
    high.fill(-std::numeric_limits<double>::infinity());
    for (const SceneObject& o : read.objects) {
        out.lines.push_back(o.line);
        if (!o.hasPosition) continue;  // no part of the middle; a paste that moves it is refused
        const std::string_view at[3] = {o.x, o.y, o.z};
        for (size_t k = 0; k < 3; ++k) {
            const double v = decimalValue(at[k]);
            low[k] = std::min(low[k], v);
            high[k] = std::max(high[k], v);
        }
    }
    if (low[0] <= high[0]) out.middle = {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2};
    return out;
}

std::array<Text, 3> pasteOffset(const std::array<double, 3>& middle, int rightAxis, int upAxis, PlanPoint target) {
    std::array<Text, 3> out = {"0", "0", "0"};
    const auto whole = [](double v) {
        // Held within the coordinates' range; a sum beyond it is refused by the change.
        const double held = std::clamp(std::round(v), -2147483647.0, 2147483647.0);
        return std::to_string(static_cast<int64_t>(held));
    };
    // A middle of 10.4 and a target of 25 give round(14.6), the text 15.
    out[static_cast<size_t>(rightAxis)] = whole(target.x - middle[static_cast<size_t>(rightAxis)]);
    out[static_cast<size_t>(upAxis)] = whole(target.y - middle[static_cast<size_t>(upAxis)]);
    return out;
}

}  // namespace core
