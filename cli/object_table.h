// A table of objects to add: a CSV file (RFC 4180 quoting, a quoted field on
// one line) whose first line names the columns name, x, y, z and model in any
// order and letter case, and may name each row's map in a "map" column (with
// a "digest" column, as find --csv writes it, guarding each map); others are
// ignored.
//
// Its encoding is decided once, never guessed twice: a byte-order mark
// (UTF-8, UTF-16 LE or BE) decides; else the encoding the user gave; else
// plain ASCII reads either way, valid UTF-8 is UTF-8 unless it is also valid
// GBK whose GBK reading holds Chinese characters while its UTF-8 reading holds
// none (then it is refused as ambiguous, naming the way out), and anything
// else is GBK when valid GBK.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/object_fields.h"
#include "core/scene/object_edit.h"
#include "textfile/digest.h"
#include "textfile/text.h"

namespace cli {

enum class TableEncoding { undecided, utf8, gbk };

struct ObjectTable {
    std::vector<ObjectFields> rows;     // GBK, coordinates as they will be written, in table order
    std::vector<textfile::Text> entries;  // the entries for those rows
    std::vector<size_t> lines;            // each row's line in the table
    bool byMap = false;                   // the table has a "map" column
    std::vector<int32_t> maps;            // then each row's map
    std::map<int32_t, textfile::Digest> mapDigests;  // with a map column: each map's digest, when the table says
    std::vector<std::string> ignored;     // columns not written (UTF-8), as the header names them
    std::vector<std::string> problems;  // UTF-8, each naming its line; empty when the table is good
    bool wrongUsage = false;            // a byte-order mark that disagrees with the encoding given
};

// Every row is checked and every bad one reported; no entries are given
// when any is bad. `shownPath` names the table in messages.
ObjectTable readObjectTable(std::string_view bytes, TableEncoding given, std::string_view shownPath);

// One row of a change table: its object's line and the cells it gives, kept
// in the table's `cells` (a table of every object of a map holds 400,000 rows).
struct ChangeRow {
    enum Cell { name, model, x, y, z, cellCount };
    uint32_t line = 0;
    uint32_t begin = 0;                     // where its first cell starts in `cells`
    std::array<uint32_t, cellCount> end{};  // where each cell ends; the next starts there
    uint8_t given = 0;                      // the cells given, as bits (1 << Cell)
    std::optional<double> yaw;
};

// A table of changes for apply: a "line" column naming each object by the
// line its "Object" line is on, and any of name, x, y, z, model and yaw; an
// empty cell leaves its field. A "digest" column (as list --csv writes it)
// names the file the lines were read from: every row must name the same one.
// Same header and encoding rules as above.
struct ChangeTable {
    std::vector<ChangeRow> rows;              // in table order
    std::string cells;                        // the rows' cells one after another: names and models GBK
    std::vector<size_t> tableLines;           // each row's line in the table
    std::optional<textfile::Digest> digest;   // the file the rows came from, when the table says (no map column)
    std::vector<int32_t> maps;                // each row's map, when the table has a "map" column
    std::map<int32_t, textfile::Digest> mapDigests;  // with a map column: each map's digest, when the table says
    std::vector<std::string> problems;        // UTF-8, each naming its table line
    bool wrongUsage = false;
    std::vector<std::string> ignored;         // columns not used (UTF-8)
};
ChangeTable readChangeTable(std::string_view bytes, TableEncoding given, std::string_view shownPath);
// Row k's change.
core::ObjectChange changeOfRow(const ChangeTable& table, size_t k);
// Every row, each change made as it is taken; the table is kept alive by the caller.
core::ObjectChangeRows changeRows(const ChangeTable& table);
// The rows given, the same way.
core::ObjectChangeRows changeRows(const ChangeTable& table, std::vector<size_t> rows);

// A table of objects to take out, as find --csv writes it: a "map" column
// (the map's number, id or name, as --map takes it) and a "line" column; a
// "digest" column, when there, guards each map (every row of one map must
// name the same digest). Other columns are ignored. Same header and encoding
// rules as above.
struct RemoveTable {
    std::vector<int32_t> maps;                           // each row's map (0 to 21)
    std::vector<uint32_t> lines;                         // each row's object line
    std::vector<size_t> tableLines;                      // each row's line in the table
    std::vector<std::optional<textfile::Digest>> digests;  // each row's digest, when the table has them
    std::vector<std::string> problems;
    bool wrongUsage = false;
    std::vector<std::string> ignored;
};
RemoveTable readRemoveTable(std::string_view bytes, TableEncoding given, std::string_view shownPath);

// The problems as the user reads them: the first 20, then how many more.
std::string problemsText(const std::vector<std::string>& problems);

}  // namespace cli
