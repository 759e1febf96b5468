// Properties that hold for every input of the text routines and the scene
// functions. The input is cut into a few texts at 0xFF bytes (a byte no
// routine treats specially beyond being a lead byte).
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/scene/scene_text.h"
#include "textfile/text.h"

using namespace textfile;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// splitText members joined back with the separator give the text, except for
// the separators the rules drop: one trailing separator, and a lone lead byte
// before the end is kept only as the last member.
void splitProperties(std::string_view text, std::string_view sep) {
    const TextList all = splitText(text, sep);
    if (text.empty()) {
        check(all.empty());
        return;
    }
    if (sep.empty()) {
        check(all.size() == 1 && all[0] == text);
        return;
    }
    Text joined;
    for (size_t i = 0; i < all.size(); ++i) {
        if (i) joined += sep;
        joined += all[i];
    }
    // Either the whole text, or the text less one trailing separator.
    const bool whole = joined == text;
    const bool lessTrailing = joined.size() + sep.size() == text.size() &&
                              text.substr(0, joined.size()) == joined &&
                              text.substr(joined.size()) == sep;
    check(whole || lessTrailing);

    // A limit gives a prefix of the unlimited list.
    for (int32_t max = 0; max <= 3; ++max) {
        const TextList some = splitText(text, sep, max);
        check(some.size() <= static_cast<size_t>(max));
        for (size_t i = 0; i < some.size(); ++i) check(some[i] == all[i]);
        check(some.size() == std::min(all.size(), static_cast<size_t>(max)));
    }
}

void replaceProperties(std::string_view text, std::string_view find, std::string_view repl) {
    // Replacing a text by itself changes nothing but a dropped lone lead byte.
    const Text same = replaceText(text, find, find, kFromFirstByte, kNoLimit, true);
    check(same == text || (same.size() + 1 == text.size() && text.substr(0, same.size()) == same));
    // Without capitals on either side, letter case cannot matter.
    const auto hasCapital = [](std::string_view s) {
        for (unsigned char c : s)
            if (c >= 'A' && c <= 'Z') return true;
        return false;
    };
    if (!hasCapital(text) && !hasCapital(find))
        check(replaceText(text, find, repl, kFromFirstByte, 1, true) ==
              replaceText(text, find, repl, kFromFirstByte, 1, false));
    // Any start and count are fine.
    for (int32_t start : {-1, 0, 1, 2, 5, 1000})
        for (int32_t count : {-1, 0, 1, 2}) (void)replaceText(text, find, repl, start, count, false);
}

}  // namespace

// The terminator scan is the byte-by-byte reading of its rule.
size_t plainTextBytesBeforeTerminator(std::string_view in) {
    for (size_t i = 0; i < in.size();) {
        const auto c = static_cast<unsigned char>(in[i]);
        if (c == 0x00 || c == 0x1A) return i;
        if (!isLeadByte(c)) {
            ++i;
        } else if (i + 1 == in.size()) {
            return in.size();
        } else if (in[i + 1] == '\0') {
            return i;
        } else {
            i += 2;
        }
    }
    return in.size();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    std::string_view parts[3];
    size_t from = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t cut = in.find('\xFF', from);
        parts[i] = in.substr(from, cut == std::string_view::npos ? std::string_view::npos : cut - from);
        if (cut == std::string_view::npos) {
            from = in.size();
        } else {
            from = cut + 1;
        }
    }
    const std::string_view text = parts[0], sep = parts[1], third = parts[2];

    check(textBytesBeforeTerminator(data, size) == plainTextBytesBeforeTerminator(in));
    splitProperties(text, sep);
    replaceProperties(text, sep, third);

    const Text spaceless = removeAllSpaces(text);
    check(spaceless.size() <= text.size());
    // No space is left at the start of a character (a second byte may be 0x20).
    for (size_t i = 0; i < spaceless.size(); i += isLeadByte(spaceless[i]) ? 2 : 1) {
        check(spaceless[i] != ' ');
        check(!(spaceless.compare(i, 2, "\xA1\xA1") == 0));
    }
    (void)textToInt(text);
    check(numberToText(textToInt(numberToText(static_cast<int32_t>(size)))) ==
          numberToText(static_cast<int32_t>(size)));

    // The scene functions: the count reading never fails or overreads; the
    // result is the plain definition (replace over the joined text); and when
    // the scene itself holds the old count line, the entry lands unchanged at
    // the very end after one line break.
    const auto count = core::readObjectCount(text);
    const int32_t c = count.value_or(static_cast<int32_t>(size) - 7);
    const Text added = core::withEntryAdded(text, c, third);
    const Text oldLine = concatTexts({core::kCountMarker, numberToText(c)});
    const Text newLine = concatTexts({core::kCountMarker, numberToText(static_cast<double>(c) + 1.0)});
    check(added == replaceText(concatTexts({text, "\r\n", third}), oldLine, newLine, kFromFirstByte, 1, false));
    if (scanFor(text, 0, oldLine, false).found) {
        const Text tail = concatTexts({"\r\n", third});
        check(added.size() >= tail.size() && added.compare(added.size() - tail.size(), tail.size(), tail) == 0);
    }
    // What an undo rebuilds from the text the add wrote is the text it started from.
    const core::AddedScene withChange = core::withEntryAddedAndChange(text, c, third);
    check(withChange.text == added);
    check(core::textBeforeChange(withChange.text, withChange.change) == std::optional<Text>(text));

    // A batch is the adds one by one, each reading the count again.
    const std::vector<Text> entries = {Text(third), Text(sep), Text(third)};
    std::optional<Text> oneByOne = Text(text);
    for (const Text& e : entries) {
        const auto now = core::readObjectCount(*oneByOne);
        if (!now) {
            oneByOne.reset();
            break;
        }
        oneByOne = core::withEntryAdded(*oneByOne, *now, e);
    }
    check(core::withEntriesAdded(text, entries) == oneByOne);
    return 0;
}
