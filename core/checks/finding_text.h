// How a finding of the checks is said: its text, its severity, and a
// write's hints.
#pragma once

#include <string_view>
#include <vector>

#include "core/checks/scene_checks.h"
#include "core/scene/scene_objects.h"
#include "textfile/text.h"

namespace core {

// A finding's text (without its line): the reader's problem, or the warning.
textfile::Text findingText(const Finding& finding, const SceneObjects& read);
// "问题" or "提示".
std::string_view severityText(FindingKind kind);
// What a fix did, kind by kind: "删除重合 2 个、模型大小写 1 个".
textfile::Text fixedFindingsText(const FixedFindings& fixed);
// A write's hints, one line each (none: empty): "提示：模型名前后有空格或制表符".
// `undoable`: a doubled object's line says how to take the write back.
textfile::Text hintLines(const std::vector<Finding>& hints, const SceneObjects& read, bool undoable);

}  // namespace core
