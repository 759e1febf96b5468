/*
 * Filters a scene's objects by name, model, box and kind of finding, and turns boxes into text and
 * back. boxFromText goes through boxBetween, so low never exceeds high on an axis, which inBox
 * relies on.
 */
#include "core/search/object_find.h"

#include <algorithm>
#include <cmath>

#include "core/scene/coordinate.h"

namespace core {

FindBox boxBetween(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    FindBox box;
    for (size_t k = 0; k < 3; ++k) {
        box.low[k] = std::min(a[k], b[k]);
        box.high[k] = std::max(a[k], b[k]);
    }
    return box;
}

std::optional<FindBox> boxFromText(std::string_view text) {
    std::array<double, 6> v{};
    size_t at = 0;
    for (size_t k = 0; k < v.size(); ++k) {
        // The sixth number takes the rest of the text, further commas included, and
        // isDecimalNumber judges it whole.
        const size_t comma = k + 1 < v.size() ? text.find(',', at) : text.size();
        if (comma == std::string_view::npos) return std::nullopt;
        const std::string_view number = text.substr(at, comma - at);
        if (!isDecimalNumber(number)) return std::nullopt;
        v[k] = decimalValue(number);
        if (std::isnan(v[k])) return std::nullopt;
        at = comma + 1;
    }
    return boxBetween({v[0], v[1], v[2]}, {v[3], v[4], v[5]});
}

textfile::Text boxText(const FindBox& box) {
    // Low bounds round down and high bounds up, so 1.5 to 2.1 becomes 1 to 3 and loses nothing
    // inside. Clamping before the cast keeps a huge or infinite bound within what int64_t holds.
    const auto whole = [](double v, bool up) {
        const double held = std::clamp(up ? std::ceil(v) : std::floor(v), -2147483647.0, 2147483647.0);
        return std::to_string(static_cast<int64_t>(held));
    };
    return textfile::concatTexts({whole(box.low[0], false), ",", whole(box.low[1], false), ",", whole(box.low[2], false),
                                  ",", whole(box.high[0], true), ",", whole(box.high[1], true), ",",
                                  whole(box.high[2], true)});
}

namespace {

bool inBox(const SceneObject& o, const FindBox& box) {
    if (!o.hasPosition) return false;
    const std::string_view axes[3] = {o.x, o.y, o.z};
    for (size_t k = 0; k < 3; ++k) {
        const double v = decimalValue(axes[k]);
        if (!(v >= box.low[k] && v <= box.high[k])) return false;  // NaN is in no box
    }
    return true;
}

}  // namespace

std::vector<const SceneObject*> findObjects(std::string_view text, const SceneObjects& read, const FindQuery& query) {
    // The checks run only when asked for, and once: their lines, in order.
    std::vector<uint32_t> kindLines;
    if (query.kind) {
        for (const Finding& f : checkScene(text, read, query.spellings))
            if (f.kind == *query.kind) kindLines.push_back(f.line);
        // binary_search below needs the lines in ascending order.
        std::sort(kindLines.begin(), kindLines.end());
    }
    // The pointers lead into read.objects, so they hold only while read lives and that vector is
    // unchanged.
    std::vector<const SceneObject*> found;
    for (const SceneObject& o : read.objects) {
        if (query.name && !query.name->matches(o.name)) continue;
        // An object without a model fails any model filter, even the pattern *.
        if (query.model && !(o.hasModel && query.model->matches(o.model))) continue;
        if (query.box && !inBox(o, *query.box)) continue;
        // A finding is tied to its object by line number alone.
        if (query.kind && !std::binary_search(kindLines.begin(), kindLines.end(), o.line)) continue;
        found.push_back(&o);
    }
    return found;
}

}  // namespace core
