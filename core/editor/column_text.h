// The titles of the object list's columns, for the window and the command line.
#pragma once

#include <string_view>

#include "core/editor/object_list.h"
#include "textfile/text.h"

namespace core {

// A column's title (GBK), for the objects window and the command line's list.
std::string_view objectColumnTitle(ObjectColumn column);
// Every column's title in order from `first`, joined by tabs: the list's header line.
textfile::Text objectColumnTitles(ObjectColumn first = ObjectColumn::number);

}  // namespace core
