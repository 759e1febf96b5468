// The fields of one object as the window would take them, from arguments or
// a table row: text code page 936 can hold, on one line; coordinates as the
// coordinate boxes take and normalise them.
#pragma once

#include <string>
#include <string_view>

#include "textfile/text.h"

namespace cli {

using textfile::Text;

struct ObjectFields {
    Text name, x, y, z, model;  // GBK
};

// The entry the window would add for these fields; or, in `problem` (UTF-8),
// why it would not take them, naming the field.
struct CheckedEntry {
    Text entry;
    std::string problem;
};
CheckedEntry entryFromFields(const ObjectFields& fields);

// A field's text in GBK from UTF-8 (or, when `gbk`, checked as GBK); false
// when it holds a character code page 936 cannot hold or invalid bytes.
bool fieldToGbk(std::string_view text, bool gbk, Text& out);

}  // namespace cli
