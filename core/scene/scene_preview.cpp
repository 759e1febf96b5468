#include "core/scene/scene_preview.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "core/scene/scene_text.h"

namespace core {

using namespace textfile;

namespace {

// A text given as consecutive pieces, read without joining them. A piece may
// be a gap: bytes known only by their number, which reading marks.
struct Piece {
    std::string_view text;
    size_t gap = 0;  // used when text is empty
    size_t size() const { return text.empty() ? gap : text.size(); }
};

class JoinedText {
public:
    explicit JoinedText(std::initializer_list<Piece> pieces) : pieces_(pieces) {
        for (const Piece& p : pieces_) size_ += p.size();
    }
    size_t size() const { return size_; }
    // Whether a byte of a gap was asked for: what was made from it is unknown.
    bool readGap() const { return readGap_; }

    unsigned char at(size_t i) const {
        for (const Piece& p : pieces_) {
            if (i < p.size()) {
                if (p.text.empty()) readGap_ = true;
                return p.text.empty() ? 0 : static_cast<unsigned char>(p.text[i]);
            }
            i -= p.size();
        }
        return 0;
    }

    Text copy(size_t from, size_t to) const {
        Text out;
        out.reserve(to - from);
        size_t start = 0;
        for (const Piece& p : pieces_) {
            const size_t end = start + p.size();
            if (from < end && to > start) {
                if (p.text.empty()) readGap_ = true;
                const size_t a = from > start ? from - start : 0;
                const size_t b = (to < end ? to : end) - start;
                if (!p.text.empty()) out.append(p.text.substr(a, b - a));
            }
            start = end;
        }
        return out;
    }

private:
    std::vector<Piece> pieces_;
    size_t size_ = 0;
    mutable bool readGap_ = false;
};

// Whether a character begins at `at`. A byte below 0x80 always ends a
// character, so only the run of lead-range bytes just before `at` matters.
bool characterStartsAt(const JoinedText& text, size_t at) {
    size_t run = 0;
    while (run < at && isLeadByte(text.at(at - 1 - run))) ++run;
    return run % 2 == 0;
}

// Lines end at "\n", as the object reader reads them; a "\r" before it is
// part of the line break.

// The end of the beginning shown: just after the last line break in the
// first kPreviewPartBytes bytes; without one, the last character start there.
size_t headEnd(const JoinedText& text) {
    for (size_t p = kPreviewPartBytes; p >= 1; --p)
        if (text.at(p - 1) == '\n') return p;
    size_t p = kPreviewPartBytes;
    while (p > 0 && !characterStartsAt(text, p)) --p;
    return p;
}

// The start of the end shown: just after the first line break in the last
// kPreviewPartBytes bytes; without one, the first character start there.
size_t tailStart(const JoinedText& text) {
    const size_t from = text.size() - kPreviewPartBytes;
    for (size_t p = from + 1; p <= text.size(); ++p)
        if (text.at(p - 1) == '\n') return p;
    size_t p = from;
    while (p < text.size() && !characterStartsAt(text, p)) ++p;
    return p;
}

// Each line longer than three rows (and than kLongLineBytes) cut to one row
// at a character boundary, with the marker saying how much of it is not
// shown: a cut line takes at most three rows.
Text withLongLinesCut(Text text, size_t rowBytes) {
    const size_t longest = std::min(kLongLineBytes, 3 * rowBytes), kept = std::min(kLongLineBytes, rowBytes);
    Text out;
    size_t from = 0;
    bool cut = false;
    while (from < text.size()) {
        size_t next = text.find('\n', from);
        next = next == Text::npos ? text.size() : next + 1;  // where the next line starts
        size_t end = next;                                   // where this line's text ends
        if (end > from && text[end - 1] == '\n') --end;
        if (end > from && text[end - 1] == '\r' && next != end) --end;
        if (end - from > longest) {
            if (!cut) out.assign(text, 0, from);
            cut = true;
            size_t keep = from;
            while (keep < end) {
                const size_t step = isLeadByte(static_cast<unsigned char>(text[keep])) && keep + 1 < end ? 2 : 1;
                if (keep + step - from > kept) break;
                keep += step;
            }
            out.append(text, from, keep - from);
            out += concatTexts({kLongLineOpening, numberToText(static_cast<int32_t>(end - keep)), kLongLineClosing});
            out.append(text, end, next - end);  // the line break as it was
        } else if (cut) {
            out.append(text, from, next - from);
        }
        from = next;
    }
    return cut ? out : text;
}

// The line holding `at`, its line break included.
struct Span {
    size_t from = 0, to = 0;
};
Span lineHolding(const JoinedText& text, size_t at) {
    Span line{at, text.size()};
    while (line.from >= 1 && text.at(line.from - 1) != '\n') --line.from;
    for (size_t p = at; p < text.size(); ++p)
        if (text.at(p) == '\n') {
            line.to = p + 1;
            break;
        }
    return line;
}

// The parts shown, in order, each followed by a marker line saying how many
// bytes were left out before the next.
Text elidedWhole(const JoinedText& text, std::optional<Span> alsoShown) {
    if (text.size() <= kWholePreviewLimit) return text.copy(0, text.size());
    std::vector<Span> parts{{0, headEnd(text)}};
    // The count line stays in view wherever it stands.
    if (alsoShown && alsoShown->from >= parts.back().to && alsoShown->to <= tailStart(text)) parts.push_back(*alsoShown);
    parts.push_back({std::max(parts.back().to, tailStart(text)), text.size()});
    Text out;
    for (size_t i = 0; i < parts.size(); ++i) {
        out += text.copy(parts[i].from, parts[i].to);
        if (i + 1 == parts.size()) break;
        // The marker stands on a line of its own.
        if (!out.empty() && out.back() != '\n') out += "\r\n";
        out += concatTexts({kElisionOpening, numberToText(static_cast<int32_t>(parts[i + 1].from - parts[i].to)),
                            kElisionClosing, "\r\n"});
    }
    return out;
}

// What is shown of a text: its parts, each line cut to a length an edit box
// lays out quickly.
Text elided(const JoinedText& text, std::optional<size_t> countAt, size_t rowBytes) {
    std::optional<Span> countLine;
    if (countAt && text.size() > kWholePreviewLimit) countLine = lineHolding(text, *countAt);
    return withLongLinesCut(elidedWhole(text, countLine), std::max<size_t>(rowBytes, 1));
}

// The shown form of a text already composed, the count line kept in view.
Text previewOfText(std::string_view text, size_t rowBytes) {
    const JoinedText joined({{text}});
    const TextScan marker = scanFor(text, 0, kCountMarker, true);
    return elided(joined, marker.found ? std::optional<size_t>(marker.at) : std::nullopt, rowBytes);
}

}  // namespace

Text previewOfAddedScene(std::string_view sceneText, int32_t count, std::string_view entry, size_t rowBytes) {
    if (sceneText.size() + entry.size() + 16 <= kWholePreviewLimit)
        return previewOfText(withEntryAdded(sceneText, count, entry), rowBytes);
    // The usual case, as withEntryAdded builds it: the count line lies in the
    // scene text, and the result is five known pieces.
    const Text oldLine = concatTexts({kCountMarker, numberToText(count)});
    const Text newLine = concatTexts({kCountMarker, numberToText(static_cast<double>(count) + 1.0)});
    const TextScan s = scanFor(sceneText, 0, oldLine, false);
    if (!s.found) return previewOfText(withEntryAdded(sceneText, count, entry), rowBytes);
    const JoinedText joined({{sceneText.substr(0, s.at)}, {newLine}, {sceneText.substr(s.at + oldLine.size())},
                             {"\r\n"}, {entry}});
    return elided(joined, s.at, rowBytes);
}

std::optional<Text> previewOfSceneEnds(std::string_view head, std::string_view tail, uint64_t size,
                                       std::string_view entry, size_t rowBytes) {
    // Only a large scene, whose ends are apart and hold all that is shown.
    if (size <= kWholePreviewLimit || head.size() + tail.size() > size || head.size() <= kPreviewPartBytes + 64 ||
        tail.size() < kPreviewPartBytes)
        return std::nullopt;
    // The count line, as the whole text's reading finds it, must end inside the head.
    const TextScan marker = scanFor(head, 0, kCountMarker, true);
    if (!marker.found || head.find('\n', marker.at) == std::string_view::npos) return std::nullopt;
    const std::optional<int32_t> count = readObjectCount(head);
    if (!count) return std::nullopt;
    const Text oldLine = concatTexts({kCountMarker, numberToText(*count)});
    const Text newLine = concatTexts({kCountMarker, numberToText(static_cast<double>(*count) + 1.0)});
    const TextScan s = scanFor(head, 0, oldLine, false);
    if (!s.found || s.at + oldLine.size() > head.size()) return std::nullopt;
    const JoinedText text({{head.substr(0, s.at)}, {newLine}, {head.substr(s.at + oldLine.size())},
                           {{}, static_cast<size_t>(size) - head.size() - tail.size()}, {tail}, {"\r\n"}, {entry}});
    Text shown = elided(text, s.at, rowBytes);
    if (text.readGap()) return std::nullopt;
    return shown;
}

}  // namespace core
