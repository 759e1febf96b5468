// What the find window found over the maps, and the changes it makes of a
// choice of them: portable, so the window only shows and asks.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/changes/change_across_maps.h"
#include "core/history/journal.h"
#include "core/search/object_find.h"
#include "textfile/digest.h"
#include "textfile/files.h"
#include "textfile/text.h"

namespace core {

struct FoundObject {
    int32_t map = 0;    // 0 to 21
    uint32_t line = 0;  // of its "Object" line
    Text name, x, y, z, model, yaw;  // as the file holds them (GBK); yaw as the list shows it
};

// One map searched: what was found, and the digest of the text it was found
// in (a change is made only to that text).
struct MapSearched {
    int32_t map = 0;
    Text path;
    textfile::ReadOutcome outcome = textfile::ReadOutcome::absent;
    std::optional<textfile::Digest> digest;
    std::vector<FoundObject> found;
};
MapSearched searchMap(std::string_view folder, int32_t map, const FindQuery& query);

// The columns of the results, in the list's order: 地图, 行, 名称, X, Y, Z, 模型, 朝向.
enum class FoundColumn { map, line, name, x, y, z, model, yaw };
inline constexpr int kFoundColumns = 8;
// A cell as the list shows it (GBK): the map as "snNN".
Text foundCell(const FoundObject& o, FoundColumn column);
// Rows in the column's natural order (numbers by value); ties keep the order found.
void sortFound(std::vector<FoundObject>& rows, FoundColumn column, bool ascending);

// The chosen rows as one change across their maps, each map guarded by the
// digest of the text it was searched in: their model made `newModel`, or
// the objects taken out. `made` keeps what each map's rows took, alive
// while the change is made.
struct FoundChange {
    std::vector<MapEdit> edits;
    VersionNote note;  // what each map's history, and the undo, call it
    Text question;     // asked before it writes
};
FoundChange modelReplacedIn(const std::vector<FoundObject>& chosen, const std::vector<MapSearched>& maps,
                            std::string_view folder, std::string_view oldModel, std::string_view newModel,
                            std::vector<std::vector<TakenChange>>& made);
FoundChange objectsRemovedFrom(const std::vector<FoundObject>& chosen, const std::vector<MapSearched>& maps,
                               std::string_view folder);

// The chosen objects' blocks, as Ctrl+C copies them (map by map, each map's
// in its file's order), read from each map only while it holds the text it
// was searched in; nothing when one no longer does.
std::optional<Text> foundBlocks(const std::vector<FoundObject>& chosen, const std::vector<MapSearched>& maps,
                                std::string_view folder);

// The rows as find --csv writes them (UTF-8 with its mark, each map's
// digest of the text it was searched in), for 导出表格…; `notGbk` the first
// row whose name or model UTF-8 cannot hold as it is (a damaged file).
struct FoundTable {
    Text bytes;
    std::optional<FoundObject> notGbk;
};
FoundTable foundTable(const std::vector<FoundObject>& rows, const std::vector<MapSearched>& maps);

}  // namespace core
