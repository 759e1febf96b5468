// How two versions of a scene differ in their objects, for the question
// before a restore or a revert: which objects it would bring back, take
// away or change back, by name, and the counts of both.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "textfile/text.h"

namespace core {

struct ObjectDifference {
    std::vector<textfile::Text> broughtBack;  // in `then` and not now, in then's order
    std::vector<textfile::Text> takenAway;    // now and not in `then`, in now's order
    std::vector<textfile::Text> changedBack;  // in both by name, with other bytes in their blocks
    std::optional<int32_t> countNow, countThen;
};

// Objects are the same when their blocks hold the same bytes; of those that
// are not, one on each side with the same name is one object changed.
ObjectDifference objectDifference(std::string_view now, std::string_view then);

}  // namespace core
