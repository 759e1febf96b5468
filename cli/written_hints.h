// What a write that went through is worth a word about in the objects it
// wrote (an empty field, spaces around the model, the same object twice):
// said on standard error and given in --json as "hints"; the exit status
// stays that of a write done.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/scene/scene_objects.h"

namespace cli {

struct WrittenHints {
    std::string said;  // one line each, UTF-8
    nlohmann::json json = nlohmann::json::array();
};

// The objects written are those on `lines`, and the last `appended` objects
// of the text written (`read` its objects).
WrittenHints writtenHints(std::string_view text, const core::SceneObjects& read, std::vector<uint32_t> lines,
                          size_t appended);

}  // namespace cli
