#include "core/scene_preview.h"

#include <array>

#include "core/scene_text.h"

namespace core {

using namespace textfile;

namespace {

// A text given as consecutive pieces, read without joining them.
class JoinedText {
public:
    explicit JoinedText(std::array<std::string_view, 5> pieces) : pieces_(pieces) {
        for (const auto p : pieces_) size_ += p.size();
    }
    size_t size() const { return size_; }

    unsigned char at(size_t i) const {
        for (const auto p : pieces_) {
            if (i < p.size()) return static_cast<unsigned char>(p[i]);
            i -= p.size();
        }
        return 0;
    }

    Text copy(size_t from, size_t to) const {
        Text out;
        out.reserve(to - from);
        size_t start = 0;
        for (const auto p : pieces_) {
            const size_t end = start + p.size();
            if (from < end && to > start) {
                const size_t a = from > start ? from - start : 0;
                const size_t b = (to < end ? to : end) - start;
                out.append(p.substr(a, b - a));
            }
            start = end;
        }
        return out;
    }

private:
    std::array<std::string_view, 5> pieces_;
    size_t size_ = 0;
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

}  // namespace

Text previewOfText(std::string_view text) { return elided(JoinedText({text, {}, {}, {}, {}})); }

Text previewOfAddedScene(std::string_view sceneText, int32_t count, std::string_view entry) {
    if (sceneText.size() + entry.size() + 16 <= kWholePreviewLimit)
        return previewOfText(withEntryAdded(sceneText, count, entry));
    // The usual case, as withEntryAdded builds it: the count line lies in the
    // scene text, and the result is five known pieces.
    const Text oldLine = concatTexts({kCountMarker, numberToText(count)});
    const Text newLine = concatTexts({kCountMarker, numberToText(static_cast<double>(count) + 1.0)});
    const TextScan s = scanFor(sceneText, 0, oldLine, false);
    if (!s.found) return previewOfText(withEntryAdded(sceneText, count, entry));
    return elided(JoinedText({sceneText.substr(0, s.at), newLine, sceneText.substr(s.at + oldLine.size()), "\r\n",
                              entry}));
}

}  // namespace core
