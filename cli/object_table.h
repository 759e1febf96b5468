// A table of objects to add: a CSV file (RFC 4180 quoting) whose first line
// names the columns name, x, y, z and model in any order (others are
// ignored), in UTF-8 with or without a byte-order mark, or in GBK.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "textfile/text.h"

namespace cli {

struct ObjectTable {
    std::vector<textfile::Text> entries;  // GBK, in table order
    std::string problem;                  // UTF-8, with the line; empty when every row is good
};

// Every row is checked; the first bad one is reported and no entries are given.
ObjectTable readObjectTable(std::string_view bytes);

}  // namespace cli
