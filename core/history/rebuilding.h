// Rebuilding a version's exact bytes: forward from one kept whole through
// the differences, or backward from the file as it is now.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/history/journal.h"
#include "textfile/digest.h"
#include "textfile/text.h"

namespace core {

// The scene file as it is now, for rebuilding: its text and digest when it
// could be read whole.
struct CurrentScene {
    std::string_view text;
    std::optional<textfile::Digest> digest;
};

// The bytes of version `id`, exactly; nothing when they cannot be rebuilt
// (a file of the history missing or changed: the digest does not match).
std::optional<Text> rebuiltVersion(std::string_view scenePath, const SceneHistory& history, uint64_t id,
                                   const CurrentScene& current);
// For each version (in order), whether it can be rebuilt exactly; one pass.
std::vector<bool> versionsRebuildable(std::string_view scenePath, const SceneHistory& history,
                                      const CurrentScene& current);

}  // namespace core
