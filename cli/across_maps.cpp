/*
 * Sorts a table's rows by the map they name and turns the outcome of a change across those maps
 * into text for the console. A command builds a TableMaps first, makes its edits in that order,
 * and passes the outcome with the same paths and ids to refuseUnlessDone before it reports
 * success. Index k therefore means one map throughout: in the ids, the paths, the row lists and
 * the outcome's maps.
 */
#include "cli/across_maps.h"

#include <map>

#include "cli/output.h"
#include "core/changes/refusal_text.h"
#include "core/scene/map_catalogue.h"
#include "core/texts/messages.h"

namespace cli {

namespace {

std::string mapNames(const std::vector<textfile::Text>& ids, const std::vector<size_t>& which) {
    std::string out;
    for (const size_t k : which) out += (out.empty() ? "" : utf8(core::kNamesSeparator)) + ids[k];
    return out;
}

}  // namespace

TableMaps tableMaps(const std::vector<int32_t>& mapOfRow, const textfile::Text& folder) {
    std::map<int32_t, std::vector<size_t>> rowsOf;
    // Rows are visited in table order, so each map's list stays ascending: maps 3, 0, 3 give map 0
    // row 1, and map 3 rows 0 and 2.
    for (size_t r = 0; r < mapOfRow.size(); ++r) rowsOf[mapOfRow[r]].push_back(r);
    TableMaps out;
    for (auto& [map, rows] : rowsOf) {
        out.maps.push_back(map);
        out.rows.push_back(std::move(rows));
        out.ids.push_back(core::mapIdForIndex(map));
        out.paths.push_back(core::sceneFilePath(folder, out.ids.back()));
    }
    return out;
}

void refuseUnlessDone(const core::AcrossMapsOutcome& done, const std::vector<textfile::Text>& paths,
                      const std::vector<textfile::Text>& ids, const SayRefused& say) {
    const auto said = [&](size_t k) {
        const core::SceneChangeOutcome& m = done.maps[k];
        if (say) return say(k, m);
        return refusalText(core::objectChangeRefusalMessage(m.refusal, m.objectRefusal, m.refusedLine), paths[k],
                           m.error);
    };
    if (done.refused) {
        std::string all;
        for (size_t k = 0; k < paths.size(); ++k)
            if (done.maps[k].refusal != core::ChangeRefusal::none) all += said(k);
        throw Refused(all + utf8(core::kNoMapChangedMessage) + "\n");
    }
    // Reached only when no map was refused; a failed write concerns the one map at failedAt, so
    // only that one is described.
    if (done.failedAt) {
        std::string all = said(*done.failedAt);
        if (!done.putBack.empty()) all += utf8(core::kPutBackOpening) + mapNames(ids, done.putBack) + "\n";
        if (!done.notPutBack.empty()) all += utf8(core::kNotPutBackOpening) + mapNames(ids, done.notPutBack) + "\n";
        throw Refused(all);
    }
}

std::string changeIdLine(const core::AcrossMapsOutcome& done) {
    if (done.changeId.empty()) return {};
    return utf8(core::kChangeIdOpening) + done.changeId + utf8(core::kChangeIdMiddle) + done.changeId +
           utf8(core::kChangeIdClosing) + "\n";
}

std::string tableLineOfRefused(const TableMaps& table, size_t k, const core::SceneChangeOutcome& outcome,
                               const std::vector<uint32_t>& objectLines, const std::vector<size_t>& tableLines) {
    if (outcome.refusedLine == 0) return {};
    // Only map k's rows are searched, since another map's row may hold the same object line
    // number. If two rows match, the earlier one is named.
    for (const size_t r : table.rows[k])
        if (objectLines[r] == outcome.refusedLine)
            return utf8(core::kTableLineOpening) + std::to_string(tableLines[r]) + utf8(core::kTableLineClosing);
    return {};
}

}  // namespace cli
