/*
 * Searches one map's scene file at a time and turns chosen results into copied blocks, planned
 * changes or a CSV table. Row line numbers mean something only in the text that was searched, so
 * searchMap keeps that text's digest and later steps look it up by map. foundBlocks compares the
 * digest itself, while the two change builders write nothing and hand it on in each MapEdit. All
 * three group their rows through linesByMap, so maps come out in ascending order however the
 * results were sorted.
 */
#include "core/editor/found_objects.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/editor/object_clipboard.h"
#include "core/editor/object_list.h"
#include "core/scene/map_catalogue.h"
#include "core/scene/object_edit.h"
#include "core/scene/object_text.h"
#include "core/scene/scene_objects.h"
#include "core/texts/messages.h"
#include "textfile/utf8_text.h"

namespace core {

using namespace textfile;

MapSearched searchMap(std::string_view folder, int32_t map, const FindQuery& query) {
    MapSearched out;
    out.map = map;
    out.path = sceneFilePath(folder, mapIdForIndex(map));
    const FileText read = readFileText(out.path);
    out.outcome = read.outcome;
    // A failed read leaves digest unset and found empty; the outcome tells this apart from a
    // search without matches.
    if (read.outcome != ReadOutcome::read) return out;
    out.digest = digestOf(read.text);
    const SceneObjects objects = readSceneObjects(read.text);
    // Each row takes its own copies of the texts, since read and objects are gone once this
    // returns.
    for (const SceneObject* o : findObjects(read.text, objects, query))
        out.found.push_back({map, o->line, Text(o->name), Text(o->x), Text(o->y), Text(o->z), Text(o->model),
                             yawText(shownYaw(read.text, *o))});
    return out;
}

Text foundCell(const FoundObject& o, FoundColumn column) {
    switch (column) {
    case FoundColumn::map: return mapIdForIndex(o.map);
    case FoundColumn::line: return std::to_string(o.line);
    case FoundColumn::name: return o.name;
    case FoundColumn::x: return o.x;
    case FoundColumn::y: return o.y;
    case FoundColumn::z: return o.z;
    case FoundColumn::model: return o.model;
    case FoundColumn::yaw: return o.yaw;
    }
    return {};
}

void sortFound(std::vector<FoundObject>& rows, FoundColumn column, bool ascending) {
    std::stable_sort(rows.begin(), rows.end(), [column, ascending](const FoundObject& a, const FoundObject& b) {
        // Line numbers are compared directly only within one map; lines on different maps, like
        // the other columns, compare by their cell text.
        const int order = column == FoundColumn::line && a.map == b.map
                              ? (a.line < b.line ? -1 : a.line > b.line ? 1 : 0)
                              : naturalCompare(foundCell(a, column), foundCell(b, column));
        // Descending flips the test instead of reversing the rows: equal cells give false either
        // way, so the stable sort keeps their order.
        return ascending ? order < 0 : order > 0;
    });
}

namespace {

// The chosen rows by map, in map order, with each map's searched text.
std::map<int32_t, std::vector<uint32_t>> linesByMap(const std::vector<FoundObject>& chosen) {
    std::map<int32_t, std::vector<uint32_t>> out;
    // Lines stay in the order chosen, repeats included: rows (3, 40), (1, 7), (3, 12) give 1: {7}
    // and 3: {40, 12}.
    for (const FoundObject& o : chosen) out[o.map].push_back(o.line);
    return out;
}

// Empty both for a map that is not in the list and for one whose read failed.
std::optional<Digest> digestOfMap(const std::vector<MapSearched>& maps, int32_t map) {
    for (const MapSearched& m : maps)
        if (m.map == map) return m.digest;
    return std::nullopt;
}

Text countOnMaps(size_t objects, size_t maps) {
    return concatTexts({numberToText(static_cast<int32_t>(objects)), kObjectsSubjectClosing, kReplaceModelMapsOpening,
                        numberToText(static_cast<int32_t>(maps)), kReplaceModelMapsClosing});
}

}  // namespace

std::optional<Text> foundBlocks(const std::vector<FoundObject>& chosen, const std::vector<MapSearched>& maps,
                                std::string_view folder) {
    Text out;
    for (const auto& [map, lines] : linesByMap(chosen)) {
        const FileText read = readFileText(sceneFilePath(folder, mapIdForIndex(map)));
        const std::optional<Digest> searched = digestOfMap(maps, map);
        // One map that fails gives up the whole result, even after earlier maps were added to out,
        // so a partial copy is never returned.
        if (read.outcome != ReadOutcome::read || !searched || digestOf(read.text) != *searched) return std::nullopt;
        const SceneObjects objects = readSceneObjects(read.text);
        // The set drops repeated lines and puts the indexes in ascending order, whatever order the
        // rows were chosen in.
        std::set<uint32_t> indexes;
        // A line with no object on it is skipped. The index is the object's distance from the
        // start of the vector, so the pointer must point into this same objects.
        for (const uint32_t line : lines)
            if (const SceneObject* o = objectOnLine(objects, line))
                indexes.insert(static_cast<uint32_t>(o - objects.objects.data()));
        out += copiedObjectsText(read.text, objects, indexes);
    }
    return out;
}

FoundChange modelReplacedIn(const std::vector<FoundObject>& chosen, const std::vector<MapSearched>& maps,
                            std::string_view folder, std::string_view oldModel, std::string_view newModel,
                            std::vector<std::vector<TakenChange>>& made) {
    FoundChange out;
    const auto byMap = linesByMap(chosen);
    // Sized in full before the loop, because each changer gets the address of its slot and a later
    // resize could move the slots. Slots follow byMap's order, and whatever an earlier call left
    // is dropped.
    made.assign(byMap.size(), {});
    size_t k = 0;
    for (const auto& [map, lines] : byMap) {
        ObjectChange change;
        change.model = Text(newModel);
        std::vector<ObjectChangeRow> rows;
        for (const uint32_t line : lines) rows.push_back({line, change});
        out.edits.push_back({sceneFilePath(folder, mapIdForIndex(map)), rowsChanger(std::move(rows), &made[k++]),
                             digestOfMap(maps, map)});
    }
    out.note = {VersionKind::replace,
                concatTexts({oldModel, kReplaceModelArrow, newModel, kReplaceModelMapsOpening,
                             numberToText(static_cast<int32_t>(byMap.size())), kReplaceModelMapsClosing})};
    // Maps are counted first, then rows: five rows on two maps put 2 and then 5 into the question.
    out.question = concatTexts({kReplaceQuestionOpening, numberToText(static_cast<int32_t>(byMap.size())),
                                kReplaceQuestionMiddle, numberToText(static_cast<int32_t>(chosen.size())),
                                kReplaceQuestionClosing});
    return out;
}

FoundChange objectsRemovedFrom(const std::vector<FoundObject>& chosen, const std::vector<MapSearched>& maps,
                               std::string_view folder) {
    FoundChange out;
    const auto byMap = linesByMap(chosen);
    out.question = Text(kRemoveFoundQuestion);
    for (const auto& [map, lines] : byMap) {
        out.edits.push_back({sceneFilePath(folder, mapIdForIndex(map)), linesRemover(lines, true), digestOfMap(maps, map)});
        // Adds one line per map under the question: three rows on one map and one on another give
        // counts of 3 and 1, and the note below then counts 4 objects on 2 maps.
        out.question = concatTexts({out.question, "\r\n", mapIdForIndex(map), kColonClosing,
                                    numberToText(static_cast<int32_t>(lines.size())), kObjectsSubjectClosing});
    }
    out.note = {VersionKind::remove, countOnMaps(chosen.size(), byMap.size())};
    return out;
}

FoundTable foundTable(const std::vector<FoundObject>& rows, const std::vector<MapSearched>& maps) {
    FoundTable out;
    out.bytes = "\xEF\xBB\xBF" + Text(kFoundTableTitles) + "\r\n";
    for (const FoundObject& o : rows) {
        std::string name, model;
        // The first row that does not convert ends the table. bytes then holds just the titles and
        // the rows before it, so check notGbk before using them.
        if (!gbkToUtf8(o.name, name) || !gbkToUtf8(o.model, model)) {
            out.notGbk = o;
            return out;
        }
        const auto searched = std::find_if(maps.begin(), maps.end(), [&](const MapSearched& m) { return m.map == o.map; });
        // A row whose map has no digest is still written, with its last cell empty.
        const Text digest = searched != maps.end() && searched->digest ? digestHex(*searched->digest) : Text();
        out.bytes += mapIdForIndex(o.map) + "," + csvField(name) + "," + o.x + "," + o.y + "," + o.z + "," +
                     csvField(model) + "," + o.yaw + "," + std::to_string(o.line) + "," + digest + "\r\n";
    }
    return out;
}

}  // namespace core
