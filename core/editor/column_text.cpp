/*
 * Maps each object list column to its title, and builds a header line by walking the column values
 * upward from a given one.
 */
#include "core/editor/column_text.h"

#include "core/texts/messages.h"

namespace core {

using namespace textfile;

std::string_view objectColumnTitle(ObjectColumn column) {
    switch (column) {
    case ObjectColumn::number: return kNumberColumn;
    case ObjectColumn::name: return kNameColumn;
    case ObjectColumn::x: return "X";
    case ObjectColumn::y: return "Y";
    case ObjectColumn::z: return "Z";
    case ObjectColumn::model: return kModelColumn;
    case ObjectColumn::yaw: return kYawColumn;
    case ObjectColumn::line: return kLineColumn;
    }
    return {};
}

Text objectColumnTitles(ObjectColumn first) {
    Text out;
    // Relies on ObjectColumn's values running without gaps below kObjectColumns. The tab goes in
    // only once out holds text, so none leads or trails.
    for (int i = static_cast<int>(first); i < kObjectColumns; ++i)
        out = concatTexts({out, out.empty() ? "" : "\t", objectColumnTitle(static_cast<ObjectColumn>(i))});
    return out;
}

}  // namespace core
