// The scene-object reader over any bytes: it never fails, every object's
// block lies inside the text and starts with its "Object" line, blocks come in
// order without overlapping, and every problem names a line of the text.
// Taking out every object it found lowers the count line by as many, read
// back as the add reads it. Moving and renaming an object changes only the
// bytes of those fields, and the reader reads the new values back.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/coordinate.h"
#include "core/object_edit.h"
#include "core/scene_objects.h"
#include "core/scene_text.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const core::SceneObjects read = core::readSceneObjects(text);
    const uint32_t lines = 1 + static_cast<uint32_t>(std::count(text.begin(), text.end(), '\n'));
    size_t after = 0;
    uint32_t lastLine = 0;
    for (const core::SceneObject& o : read.objects) {
        check(o.begin >= after && o.begin < o.end && o.end <= text.size());
        check(o.begin == 0 || text[o.begin - 1] == '\n');
        const std::string_view block = text.substr(o.begin, o.end - o.begin);
        const size_t object = block.find_first_not_of(" \t");
        check(object != std::string_view::npos && block.compare(object, 6, "Object") == 0);
        // Its last line is its closing brace (with any spaces and tabs around it).
        const std::string_view last = block.substr(block.rfind('\n') + 1);
        check(last.find_first_not_of(" \t\r") != std::string_view::npos &&
              last.substr(last.find_first_not_of(" \t")).substr(0, 1) == "}" &&
              last.find_first_not_of(" \t}") == std::string_view::npos);
        check(o.line > lastLine && o.line <= lines);
        // The name is a view into the object's own line.
        check(o.name.data() >= text.data() + o.begin && o.name.data() + o.name.size() <= text.data() + o.end);
        after = o.end;
        lastLine = o.line;
    }
    for (const core::SceneProblem& p : read.problems) check(p.line >= 1 && p.line <= lines);

    std::vector<uint32_t> all;
    for (const core::SceneObject& o : read.objects) all.push_back(o.line);
    const core::RemovedObjects removed = core::withObjectsRemoved(text, all);
    if (removed.refusal == core::RemoveRefusal::none) {
        check(removed.count == static_cast<int32_t>(*read.count - static_cast<int64_t>(all.size())));
        check(core::readObjectCount(removed.text) == removed.count);
        check(removed.text.size() <= text.size() + 11);  // at most a longer number (digits and a sign)
    }
    // The first object with a position, moved along X and renamed.
    for (const core::SceneObject& o : read.objects) {
        if (!o.hasPosition) continue;
        core::ObjectChange change;
        change.by = {{"1", "0", "0"}};
        change.name = "moved";
        const core::ChangedObjects changed = core::withObjectsChanged(text, {o.line}, change);
        if (changed.refusal != core::ChangedObjects{}.refusal) break;  // beyond the range
        // Each number is the exact sum ("-0" plus 0 is "0"); every other byte as it was.
        const std::string_view old[3] = {o.x, o.y, o.z};
        const char* by[3] = {"1", "0", "0"};
        std::string sums[3];
        for (int k = 0; k < 3; ++k) {
            const std::optional<std::string> sum = core::coordinateSum(old[k], by[k]);
            check(sum.has_value());
            sums[k] = *sum;
        }
        std::string want(text);
        for (int k = 2; k >= 0; --k) want.replace(static_cast<size_t>(old[k].data() - text.data()), old[k].size(), sums[k]);
        want.replace(static_cast<size_t>(o.name.data() - text.data()), o.name.size(), "moved");
        check(changed.text == want);
        const core::SceneObjects again = core::readSceneObjects(changed.text);
        check(again.objects.size() == read.objects.size());
        for (const core::SceneObject& a : again.objects)
            if (a.line == o.line) check(a.name == "moved" && a.x == sums[0] && a.y == sums[1] && a.z == sums[2]);
        break;
    }
    return 0;
}
