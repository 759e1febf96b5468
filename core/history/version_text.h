// How the lists name a version: what it was and when.
#pragma once

#include <string_view>

#include "core/history/journal.h"
#include "textfile/files.h"
#include "textfile/text.h"

namespace core {

// What a version was, as the lists show it: "添加 lamp_2", "移动 3 个物品".
Text versionWhat(const SceneVersion& version);
// When, for the lists: "今天 14:03", "昨天 14:03", "12月3日 14:03", "2025-12-03 14:03".
Text versionWhen(std::string_view time, const textfile::LocalTime& now);

}  // namespace core
