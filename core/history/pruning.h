// Old versions leave the history in batches, the newest always kept, the
// oldest kept one made whole where it needs to be; and files no version
// names are taken out. Run by recording after each write.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/history/journal.h"
#include "textfile/digest.h"

namespace core {

// When each version was made, as far as its stamp can be trusted (see the source).
std::vector<int64_t> trustedMinutes(const std::vector<SceneVersion>& all, int64_t now);
// Versions past the limit go; gives the history as it is afterwards.
SceneHistory pruneOldVersions(std::string_view scenePath, std::string_view currentText, const textfile::Digest& currentDigest);
// Takes out the version files no version kept names.
void removeUnnamedFiles(std::string_view scenePath, const SceneHistory& history);

}  // namespace core
