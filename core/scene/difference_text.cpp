/*
 * Puts the findings of a scene comparison into words by joining fixed message pieces with the
 * recorded values; three independent functions say what changed, where it stands and how the
 * object count went.
 */
#include "core/scene/difference_text.h"

#include "core/texts/messages.h"

namespace core {

using textfile::Text;
using textfile::concatTexts;

Text differenceText(const ObjectDifferenceEntry& e) {
    using Kind = ObjectDifferenceEntry::Kind;
    if (e.kind == Kind::outside) return Text(kDiffOutside);
    std::vector<Text> parts;
    if (e.kind == Kind::added) parts.emplace_back(kDiffAdded);
    if (e.kind == Kind::removed) parts.emplace_back(kDiffRemoved);
    const ObjectFieldChanges& f = e.fields;
    if (f.renamed) parts.push_back(concatTexts({kDiffRenamed, (*f.renamed)[0], kDiffArrow, (*f.renamed)[1]}));
    if (f.moved)
        parts.push_back(concatTexts({kDiffMoved, (*f.moved)[0], kDiffMovedY, (*f.moved)[1], kDiffMovedZ, (*f.moved)[2]}));
    if (f.turned) parts.push_back(concatTexts({kDiffTurned, (*f.turned)[0], kDiffArrow, (*f.turned)[1]}));
    if (f.model) parts.push_back(concatTexts({kDiffModel, (*f.model)[0], kDiffArrow, (*f.model)[1]}));
    if (f.otherLines) parts.emplace_back(kDiffOtherLines);
    Text out;
    // The separator goes before each part but the first, so a single change has none and no parts
    // give an empty text.
    for (size_t k = 0; k < parts.size(); ++k) out += (k ? Text(kDiffSeparator) : Text()) + parts[k];
    return out;
}

Text differenceLineText(const ObjectDifferenceEntry& e) {
    // A newLine of 0 means the new text has no such place, as diffSceneObjects records for a
    // removed object.
    return e.newLine ? concatTexts({kDiffLineOpening, std::to_string(e.newLine), kDiffLineClosing})
                     : concatTexts({kDiffOldLineOpening, std::to_string(e.oldLine), kDiffLineClosing});
}

Text countChangeText(const SceneObjectDiff& d) {
    if (d.oldCount == d.newCount) return {};
    // A side without a count is shown as "-".
    const auto count = [](const std::optional<int32_t>& c) { return c ? std::to_string(*c) : std::string("-"); };
    return concatTexts({kDiffCount, count(d.oldCount), kDiffArrow, count(d.newCount)});
}

}  // namespace core
