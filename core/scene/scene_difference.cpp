/*
 * Matches the object blocks of two scene texts by their bytes, wherever they stand, so a mere
 * reordering shows no difference. Equal blocks cancel one for one; what is left on each side is
 * paired by name, and names without a partner are brought back or taken away. Map keys and names
 * are views into both texts, which must stay alive throughout.
 */
#include "core/scene/scene_difference.h"

#include <map>
#include <unordered_map>

#include "core/scene/scene_objects.h"
#include "core/scene/scene_text.h"

namespace core {

ObjectDifference objectDifference(std::string_view now, std::string_view then) {
    const SceneObjects inNow = readSceneObjects(now), inThen = readSceneObjects(then);
    const auto blockOf = [](std::string_view text, const SceneObject& o) { return text.substr(o.begin, o.end - o.begin); };
    // How many of each block the file holds now, taken off by those `then` holds.
    std::unordered_map<std::string_view, int64_t> blocks;
    for (const SceneObject& o : inNow.objects) ++blocks[blockOf(now, o)];
    std::vector<const SceneObject*> onlyThen, onlyNow;
    for (const SceneObject& o : inThen.objects) {
        // A block `now` lacks is entered here as zero, so it goes to `onlyThen`.
        int64_t& left = blocks[blockOf(then, o)];
        if (left > 0) --left;
        else onlyThen.push_back(&o);
    }
    for (const SceneObject& o : inNow.objects) {
        int64_t& left = blocks[blockOf(now, o)];
        // With three equal blocks now and one then, 2 are left: the first two are listed, the
        // third counts as matched.
        if (left > 0) {
            --left;
            onlyNow.push_back(&o);
        }
    }
    // A name on both sides is an object changed, once per pair.
    std::map<std::string_view, int64_t> namesNow;
    for (const SceneObject* o : onlyNow) ++namesNow[o->name];
    std::map<std::string_view, int64_t> changed;
    ObjectDifference out;
    for (const SceneObject* o : onlyThen) {
        auto it = namesNow.find(o->name);
        if (it != namesNow.end() && it->second > 0) {
            // Uses up one partner: a name left twice in `then` and once now gives one changed, one
            // brought back.
            --it->second;
            ++changed[o->name];
            out.changedBack.emplace_back(o->name);
        } else {
            out.broughtBack.emplace_back(o->name);
        }
    }
    for (const SceneObject* o : onlyNow) {
        auto it = changed.find(o->name);
        if (it != changed.end() && it->second > 0) --it->second;
        else out.takenAway.emplace_back(o->name);
    }
    out.countNow = readObjectCount(now);
    out.countThen = readObjectCount(then);
    return out;
}

}  // namespace core
