// The fields of one object, from arguments or a table row: text code page
// 936 can hold, on one line; coordinates as the command line takes them.
#pragma once

#include <string>
#include <string_view>

#include "textfile/text.h"

namespace cli {

using textfile::Text;

struct ObjectFields {
    Text name, x, y, z, model;  // GBK
};

// The entry to add for these fields, and the fields as written (whole
// coordinates normalised); or, in `problem` (UTF-8), why they cannot be
// taken, naming the field.
struct CheckedEntry {
    Text entry;
    ObjectFields written;
    std::string problem;
};
CheckedEntry entryFromFields(const ObjectFields& fields);

// Why a value given for a coordinate field is not one, naming the field (and
// the value, when it is a number beyond the range).
std::string whyNotACoordinate(std::string_view field, std::string_view value);

// A field's text in GBK from UTF-8; false when it is not UTF-8 or holds a
// character code page 936 cannot hold.
bool fieldToGbk(std::string_view utf8, Text& out);

// Why UTF-8 text cannot become GBK, for a message: "not UTF-8", or the
// first character GBK lacks, quoted.
std::string whyNotGbk(std::string_view text);

}  // namespace cli
