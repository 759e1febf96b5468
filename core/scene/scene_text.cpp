#include "core/scene/scene_text.h"

#include "core/scene/scene_delta.h"

#include <algorithm>
#include <climits>

namespace core {

using namespace textfile;

namespace {
constexpr std::string_view kLineBreak = "\r\n";
}

std::optional<int32_t> readObjectCount(std::string_view sceneText) {
    // Reads what splitting at the marker and then at the line break would give
    // as the first line of the second piece, but stops at the end of that line:
    // the cost follows where the count line stands, not the size of the file.
    const TextScan marker = scanFor(sceneText, 0, kCountMarker, true);
    if (!marker.found) return std::nullopt;
    const size_t lineStart = marker.at + kCountMarker.size();
    size_t pos = lineStart;
    const size_t size = sceneText.size();
    while (pos < size) {
        if (size - pos >= kCountMarker.size() &&
            sceneText.compare(pos, kCountMarker.size(), kCountMarker) == 0)
            break;
        if (size - pos >= kLineBreak.size() &&
            sceneText.compare(pos, kLineBreak.size(), kLineBreak) == 0)
            break;
        const size_t step = isLeadByte(static_cast<unsigned char>(sceneText[pos])) ? 2 : 1;
        if (pos + step > size) {  // lone lead byte ends the text
            pos = size;
            break;
        }
        pos += step;
    }
    // An empty second piece (end of text, or a second marker right away) has
    // no first line at all.
    const bool secondPieceEmpty =
        lineStart == size ||
        (pos == lineStart && sceneText.compare(pos, kCountMarker.size(), kCountMarker) == 0);
    if (secondPieceEmpty) return std::nullopt;
    return textToInt(removeAllSpaces(sceneText.substr(lineStart, pos - lineStart)));
}

namespace {
// Where an add finds "DummeyObjects <count>" to raise: the first, in any letter case.
TextScan raisedLineIn(std::string_view text, const Text& oldLine) { return scanFor(text, 0, oldLine, false); }
}  // namespace

CountLine findCountLine(std::string_view sceneText) {
    CountLine out;
    out.count = readObjectCount(sceneText);
    if (!out.count) return out;
    out.markerAt = scanFor(sceneText, 0, kCountMarker, true).at;
    const Text number = numberToText(*out.count);
    const TextScan raised = raisedLineIn(sceneText, concatTexts({kCountMarker, number}));
    out.raisable = raised.found;
    out.numberAt = raised.at + kCountMarker.size();
    out.numberSize = number.size();
    return out;
}

Text withEntryAdded(std::string_view sceneText, int32_t count, std::string_view entry) {
    return withEntryAddedAndChange(sceneText, count, entry).text;
}

AddedScene withEntryAddedAndChange(std::string_view sceneText, int32_t count, std::string_view entry) {
    const Text oldLine = concatTexts({kCountMarker, numberToText(count)});
    const Text newLine = concatTexts({kCountMarker, numberToText(static_cast<double>(count) + 1.0)});
    AddedScene out;
    out.change.oldSize = sceneText.size();

    // The first match in sceneText + "\r\n" + entry lies inside sceneText
    // whenever sceneText holds one at all, and the walk by characters is the
    // same there; so the usual case is built in one exact-size copy.
    const TextScan s = raisedLineIn(sceneText, oldLine);
    if (s.found) {
        out.text.reserve(sceneText.size() - oldLine.size() + newLine.size() + kLineBreak.size() + entry.size());
        out.text.append(sceneText.substr(0, s.at));
        out.text.append(newLine);
        out.text.append(sceneText.substr(s.at + oldLine.size()));
        out.text.append(kLineBreak);
        out.text.append(entry);
        out.change.at = s.at;
        out.change.replaced = Text(sceneText.substr(s.at, oldLine.size()));
        out.change.replacementSize = newLine.size();
        return out;
    }
    // The match may straddle the seam or lie in the entry.
    out.text = concatTexts({sceneText, kLineBreak, entry});
    const TextScan joined = raisedLineIn(out.text, oldLine);
    if (joined.found) {
        out.change.at = joined.at;
        out.change.replaced = out.text.substr(joined.at, oldLine.size());
        out.change.replacementSize = newLine.size();
        out.text.replace(joined.at, oldLine.size(), newLine);
    }
    return out;
}

std::optional<Text> withEntriesAdded(std::string_view sceneText, const std::vector<Text>& entries) {
    std::optional<AddedScene> added = withEntriesAddedAndChange(sceneText, entries);
    if (!added) return std::nullopt;
    return std::move(added->text);
}

SceneChange changeBetween(std::string_view before, std::string_view after) {
    const size_t common = static_cast<size_t>(
        std::mismatch(before.begin(), before.begin() + static_cast<ptrdiff_t>(std::min(before.size(), after.size())),
                      after.begin())
            .first -
        before.begin());
    return {before.size(), common, Text(before.substr(common)), after.size() - common, {}};
}

std::optional<AddedScene> withEntriesAddedAndChange(std::string_view sceneText, const std::vector<Text>& entries) {
    if (entries.empty()) return AddedScene{Text(sceneText), changeBetween(sceneText, sceneText)};
    const std::optional<int32_t> count = readObjectCount(sceneText);
    if (!count) return std::nullopt;
    // The usual case: the first marker (as the count reading finds it) starts
    // the line "DummeyObjects <count>" and no marker in any letter case comes
    // before it. Every add then reads its count there and replaces it there,
    // so the result is the scene with the final count and the entries after it.
    const TextScan marker = scanFor(sceneText, 0, kCountMarker, true);
    const Text oldLine = concatTexts({kCountMarker, numberToText(*count)});
    const size_t lineEnd = marker.at + oldLine.size();
    const bool usual =
        sceneText.compare(marker.at, oldLine.size(), oldLine) == 0 &&
        sceneText.compare(lineEnd, kLineBreak.size(), kLineBreak) == 0 &&
        !scanFor(sceneText.substr(0, marker.at), 0, kCountMarker, false).found &&
        static_cast<int64_t>(*count) + static_cast<int64_t>(entries.size()) < INT32_MAX;
    if (usual) {
        const Text newLine =
            concatTexts({kCountMarker, numberToText(static_cast<int32_t>(*count + static_cast<int64_t>(entries.size())))});
        size_t size = sceneText.size() - oldLine.size() + newLine.size();
        for (const Text& e : entries) size += kLineBreak.size() + e.size();
        AddedScene out;
        Text& text = out.text;
        text.reserve(size);
        text.append(sceneText.substr(0, marker.at));
        text.append(newLine);
        text.append(sceneText.substr(lineEnd));
        for (const Text& e : entries) {
            text.append(kLineBreak);
            text.append(e);
        }
        out.change = {sceneText.size(), marker.at, oldLine, newLine.size(), {}};
        return out;
    }
    // Anything else: the adds one by one, exactly as defined.
    Text text(sceneText);
    std::optional<int32_t> now = count;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0 && !(now = readObjectCount(text))) return std::nullopt;
        text = withEntryAdded(text, *now, entries[i]);
    }
    SceneChange change = changeBetween(sceneText, text);
    return AddedScene{std::move(text), std::move(change)};
}

std::optional<Text> textBeforeChange(std::string_view text, const SceneChange& change) {
    if (!change.hunks.empty()) {
        const std::optional<SceneDelta> delta = deltaFromFileText(change.hunks);
        if (!delta) return std::nullopt;
        return appliedBackward(Text(text), *delta);
    }
    if (text.size() < change.at + change.replacementSize) return std::nullopt;
    const size_t afterSize = text.size() - change.at - change.replacementSize;
    if (change.at + change.replaced.size() + afterSize < change.oldSize) return std::nullopt;
    Text out;
    out.reserve(change.oldSize);
    out.append(text.substr(0, std::min(change.at, change.oldSize)));
    if (out.size() < change.oldSize)
        out.append(std::string_view(change.replaced).substr(0, change.oldSize - out.size()));
    if (out.size() < change.oldSize)
        out.append(text.substr(change.at + change.replacementSize, change.oldSize - out.size()));
    return out;
}

}  // namespace core
