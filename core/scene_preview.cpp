#include "core/scene_preview.h"

#include <initializer_list>
#include <vector>

#include "core/scene_text.h"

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

// The end of the beginning shown: just after the last line break in the
// first kPreviewPartBytes bytes; without one, the last character start there.
size_t headEnd(const JoinedText& text) {
    for (size_t p = kPreviewPartBytes; p >= 2; --p)
        if (text.at(p - 1) == '\n' && text.at(p - 2) == '\r') return p;
    size_t p = kPreviewPartBytes;
    while (p > 0 && !characterStartsAt(text, p)) --p;
    return p;
}

// The start of the end shown: just after the first line break in the last
// kPreviewPartBytes bytes; without one, the first character start there.
size_t tailStart(const JoinedText& text) {
    const size_t from = text.size() - kPreviewPartBytes;
    for (size_t p = from + 2; p <= text.size(); ++p)
        if (text.at(p - 1) == '\n' && text.at(p - 2) == '\r') return p;
    size_t p = from;
    while (p < text.size() && !characterStartsAt(text, p)) ++p;
    return p;
}

Text elided(const JoinedText& text) {
    if (text.size() <= kWholePreviewLimit) return text.copy(0, text.size());
    const size_t head = headEnd(text), tail = tailStart(text);
    Text out = text.copy(0, head);
    // The marker stands on a line of its own.
    if (head > 0 && text.at(head - 1) != '\n') out += "\r\n";
    out += concatTexts({kElisionOpening, numberToText(static_cast<int32_t>(tail - head)), kElisionClosing, "\r\n"});
    out += text.copy(tail, text.size());
    return out;
}

// The shown form of a text already composed.
Text previewOfText(std::string_view text) { return elided(JoinedText({{text}})); }

}  // namespace

Text previewOfAddedScene(std::string_view sceneText, int32_t count, std::string_view entry) {
    if (sceneText.size() + entry.size() + 16 <= kWholePreviewLimit)
        return previewOfText(withEntryAdded(sceneText, count, entry));
    // The usual case, as withEntryAdded builds it: the count line lies in the
    // scene text, and the result is five known pieces.
    const Text oldLine = concatTexts({kCountMarker, numberToText(count)});
    const Text newLine = concatTexts({kCountMarker, numberToText(static_cast<double>(count) + 1.0)});
    const TextScan s = scanFor(sceneText, 0, oldLine, false);
    if (!s.found) return previewOfText(withEntryAdded(sceneText, count, entry));
    return elided(JoinedText({{sceneText.substr(0, s.at)}, {newLine}, {sceneText.substr(s.at + oldLine.size())},
                              {"\r\n"}, {entry}}));
}

std::optional<Text> previewOfSceneEnds(std::string_view head, std::string_view tail, uint64_t size,
                                       std::string_view entry) {
    // Only a large scene, whose ends are apart and hold all that is shown.
    if (size <= kWholePreviewLimit || head.size() + tail.size() > size || head.size() <= kPreviewPartBytes + 64 ||
        tail.size() < kPreviewPartBytes)
        return std::nullopt;
    // The count line, as the whole text's reading finds it, must end inside the head.
    const TextScan marker = scanFor(head, 0, kCountMarker, true);
    if (!marker.found || head.find("\r\n", marker.at) == std::string_view::npos) return std::nullopt;
    const std::optional<int32_t> count = readObjectCount(head);
    if (!count) return std::nullopt;
    const Text oldLine = concatTexts({kCountMarker, numberToText(*count)});
    const Text newLine = concatTexts({kCountMarker, numberToText(static_cast<double>(*count) + 1.0)});
    const TextScan s = scanFor(head, 0, oldLine, false);
    if (!s.found || s.at + oldLine.size() > head.size()) return std::nullopt;
    const JoinedText text({{head.substr(0, s.at)}, {newLine}, {head.substr(s.at + oldLine.size())},
                           {{}, static_cast<size_t>(size) - head.size() - tail.size()}, {tail}, {"\r\n"}, {entry}});
    Text shown = elided(text);
    if (text.readGap()) return std::nullopt;
    return shown;
}

}  // namespace core
