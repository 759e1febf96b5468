#include "core/scene/object_text.h"

#include "core/texts/messages.h"

namespace core {

using namespace textfile;

Text sceneProblemText(const SceneProblem& problem, const SceneObjects& read) {
    switch (problem.kind) {
    case SceneProblemKind::objectWithoutBrace: return Text(kObjectWithoutBraceProblem);
    case SceneProblemKind::unclosedBlock: return Text(kUnclosedBlockProblem);
    case SceneProblemKind::noPosition: return Text(kNoPositionProblem);
    case SceneProblemKind::badPosition: return Text(kBadPositionProblem);
    case SceneProblemKind::noModel: return Text(kNoModelProblem);
    case SceneProblemKind::noCountLine: return Text(kNoCountLineProblem);
    case SceneProblemKind::terminatorByte: return Text(kTerminatorByteProblem);
    case SceneProblemKind::countMismatch:
        return concatTexts({kCountMismatchOpening, numberToText(read.count.value_or(0)), kCountMismatchMiddle,
                            numberToText(static_cast<int32_t>(read.objects.size())), kCountMismatchClosing});
    }
    return {};
}

Text sceneLineText(uint32_t line, std::string_view what) {
    return concatTexts({kLineOpening, numberToText(static_cast<int32_t>(line)), kLineClosing, what});
}

Text sceneProblemLine(const SceneProblem& problem, const SceneObjects& read) {
    return sceneLineText(problem.line, sceneProblemText(problem, read));
}

// At most this many bytes of an object's name in the undo menu.
constexpr size_t kShownNameBytes = 24;

// An object's name as the undo menu shows it: a long one is cut at a
// character boundary and ends with "...".
Text shortObjectName(std::string_view objectName) {
    size_t keep = 0;
    while (keep < objectName.size()) {
        const size_t step = isLeadByte(static_cast<unsigned char>(objectName[keep])) && keep + 1 < objectName.size() ? 2 : 1;
        if (keep + step > kShownNameBytes) break;
        keep += step;
    }
    const Text out(objectName.substr(0, keep));
    return keep < objectName.size() ? concatTexts({out, "..."}) : out;
}

// What an undo item names for a change from the objects window: the one
// object's name, or how many objects; with the number of copies of each.
Text objectsSubject(size_t objects, std::string_view oneName, uint32_t copies) {
    Text out = objects == 1 ? shortObjectName(oneName)
                            : concatTexts({numberToText(static_cast<int32_t>(objects)), kObjectsSubjectClosing});
    if (copies > 1) out = concatTexts({out, kCopiesTimes, numberToText(static_cast<int32_t>(copies))});
    return out;
}

namespace {

// At most this many names in a list of objects in a question.
constexpr size_t kNamesShown = 10;

Text namesLine(std::string_view opening, const std::vector<Text>& names) {
    Text out = concatTexts({opening, numberToText(static_cast<int32_t>(names.size())), kDifferenceObjectsOpening});
    for (size_t k = 0; k < names.size() && k < kNamesShown; ++k)
        out = concatTexts({out, k ? std::string_view(kNamesSeparator) : "", shortObjectName(names[k])});
    if (names.size() > kNamesShown)
        out = concatTexts({out, kMoreObjectsOpening, numberToText(static_cast<int32_t>(names.size() - kNamesShown)),
                           kMoreObjectsClosing});
    return out;
}

}  // namespace

Text differenceText(const ObjectDifference& d) {
    Text out;
    const auto line = [&out](Text more) { out = out.empty() ? std::move(more) : concatTexts({out, "\r\n", more}); };
    if (!d.broughtBack.empty()) line(namesLine(kDifferenceBringsBack, d.broughtBack));
    if (!d.takenAway.empty()) line(namesLine(kDifferenceTakesAway, d.takenAway));
    if (!d.changedBack.empty()) line(namesLine(kDifferenceChangesBack, d.changedBack));
    if (out.empty()) line(Text(kDifferenceNothing));
    const auto count = [](const std::optional<int32_t>& c) { return c ? numberToText(*c) : Text(kNoCountWord); };
    line(concatTexts({kDifferenceCountNow, count(d.countNow), kDifferenceCountThen, count(d.countThen)}));
    return out;
}

Text csvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return Text(text);
    Text out = "\"";
    for (const char c : text) out += c == '"' ? Text("\"\"") : Text(1, c);
    return out + "\"";
}

}  // namespace core
