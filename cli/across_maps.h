// What the commands that change several maps at once share: the maps a table
// names, and how a change across maps that did not happen is said.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/changes/change_across_maps.h"
#include "textfile/text.h"

namespace cli {

// The maps a table names, in map order, each with the rows naming it.
struct TableMaps {
    std::vector<int32_t> maps;
    std::vector<std::vector<size_t>> rows;
    std::vector<textfile::Text> ids, paths;
};
TableMaps tableMaps(const std::vector<int32_t>& mapOfRow, const textfile::Text& folder);

// What is said of map k's refusal, or of its failed write.
using SayRefused = std::function<std::string(size_t k, const core::SceneChangeOutcome& outcome)>;

// A change across maps that did not happen, as Refused: each map's refusal
// and that no map was changed, or the write that failed and the maps put
// back. `say` speaks of a map (by default as a change of objects says it).
void refuseUnlessDone(const core::AcrossMapsOutcome& done, const std::vector<textfile::Text>& paths,
                      const std::vector<textfile::Text>& ids, const SayRefused& say = nullptr);

// "更改编号 3fa2b1c9（…）" and a line break, for a change across maps that
// was written; nothing for a dry run.
std::string changeIdLine(const core::AcrossMapsOutcome& done);

// "表格第 N 行：" for the row of map k that named the object refused there,
// or nothing; `objectLines` and `tableLines` are each row's.
std::string tableLineOfRefused(const TableMaps& table, size_t k, const core::SceneChangeOutcome& outcome,
                               const std::vector<uint32_t>& objectLines, const std::vector<size_t>& tableLines);

}  // namespace cli
