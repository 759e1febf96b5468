/*
 * Gathers the lines of the objects just written, has the core look for hints about them, and gives
 * the findings twice: as text for standard error and as a JSON array. Without findings the text
 * stays empty and the array stays [].
 */
#include "cli/written_hints.h"

#include "cli/output.h"
#include "core/checks/finding_text.h"
#include "core/checks/scene_checks.h"
#include "core/texts/messages.h"

namespace cli {

WrittenHints writtenHints(std::string_view text, const core::SceneObjects& read, std::vector<uint32_t> lines,
                          size_t appended) {
    WrittenHints out;
    // The min keeps the unsigned subtraction from wrapping. With 10 objects and 3 appended the
    // loop takes indexes 7 to 9; with 12 appended it starts at 0 and takes all ten.
    for (size_t k = read.objects.size() - std::min(appended, read.objects.size()); k < read.objects.size(); ++k)
        lines.push_back(read.objects[k].line);
    const std::vector<core::Finding> hints = core::writtenObjectHints(text, read, lines);
    if (!hints.empty()) out.said = message(core::hintLines(hints, read, false));
    for (const core::Finding& f : hints) {
        // A finding that concerns no second object has 0 as its other line, which is given as
        // null.
        out.json.push_back({{"line", f.line},
                            {"kind", std::string(core::findingKindName(f.kind))},
                            {"message", utf8(core::findingText(f, read))},
                            {"other_line", f.otherLine ? nlohmann::json(f.otherLine) : nlohmann::json()}});
    }
    return out;
}

}  // namespace cli
