/*
 * Turns findings into the messages shown for them, joining fixed pieces of wording with line
 * numbers and spellings. Kinds without wording of their own here fall through to the scene
 * reader's problem texts. The hint list reuses the single finding's text, so a change of wording
 * reaches both.
 */
#include "core/checks/finding_text.h"

#include "core/scene/object_text.h"
#include "core/texts/messages.h"

namespace core {

using namespace textfile;

Text findingText(const Finding& f, const SceneObjects& read) {
    switch (f.kind) {
    case FindingKind::doubled:
        return concatTexts({kDoubledOpening, numberToText(static_cast<int32_t>(f.otherLine)), kDoubledClosing});
    case FindingKind::overlap:
        return concatTexts({kDoubledOpening, numberToText(static_cast<int32_t>(f.otherLine)), kOverlapClosing});
    case FindingKind::modelSpacing: return Text(kModelSpacingWarning);
    case FindingKind::modelCase: return concatTexts({kModelCaseWarning, f.spelling});
    case FindingKind::stray: return Text(kStrayWarning);
    case FindingKind::orientation: return Text(kOrientationWarning);
    case FindingKind::emptyField: return Text(kEmptyFieldWarning);
    default: break;
    }
    // The reader's own problems, said as they always were.
    const std::optional<SceneProblemKind> problem = problemKindOf(f.kind);
    // A kind with neither a case above nor a matching reader's problem gives an empty text, not an
    // error.
    return problem ? sceneProblemText({*problem, f.line}, read) : Text();
}

Text fixedFindingsText(const FixedFindings& fixed) {
    Text out;
    const auto add = [&out](size_t n, std::string_view opening, std::string_view closing) {
        // A zero count adds no part, and the separator goes in only once something precedes it:
        // counts 2, 0 and 1 give two parts with one separator between them.
        if (n == 0) return;
        if (!out.empty()) out += kFixedListSeparator;
        out += concatTexts({opening, numberToText(static_cast<int32_t>(n)), closing});
    };
    add(fixed.doubled, kFixedDoubledOpening, kFixedObjectsClosing);
    add(fixed.modelSpacing, kFixedSpacingOpening, kFixedObjectsClosing);
    add(fixed.modelCase, kFixedCaseOpening, kFixedObjectsClosing);
    // Said without a number, unlike the parts above.
    if (fixed.countLine != 0) out += out.empty() ? Text(kFixedCountLine) : concatTexts({kFixedListSeparator, kFixedCountLine});
    return out;
}

Text hintLines(const std::vector<Finding>& hints, const SceneObjects& read, bool undoable) {
    Text out;
    for (const Finding& f : hints) {
        const bool undo = undoable && f.kind == FindingKind::doubled;
        // The break goes before each line but the first, so the result never ends in one.
        out = concatTexts({out, out.empty() ? "" : "\r\n", kHintOpening, findingText(f, read),
                           undo ? std::string_view(kHintUndoClosing) : std::string_view()});
    }
    return out;
}

std::string_view severityText(FindingKind kind) { return isWarning(kind) ? kWarningSeverity : kProblemSeverity; }

}  // namespace core
