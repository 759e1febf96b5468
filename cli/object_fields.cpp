/*
 * Turns the fields of one object into the entry to add, or into a message that says why they
 * cannot be taken. Text in UTF-8 is first brought to GBK with fieldToGbk, and whyNotGbk gives the
 * reason when that fails. entryFromFields then works on GBK fields, normalises the coordinates and
 * composes the entry; on failure the reason is in problem and entry stays empty.
 */
#include "cli/object_fields.h"

#include "cli/output.h"
#include "core/scene/coordinate.h"
#include "core/scene/entry_template.h"
#include "core/texts/messages.h"
#include "textfile/utf8_text.h"

namespace cli {

namespace {

// One-line boxes hold no line breaks or other control characters.
bool oneLine(std::string_view s) {
    // A byte test is enough for GBK: the second byte of a character is 0x40 or above and is not
    // 0x7F.
    for (const unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

}  // namespace

bool fieldToGbk(std::string_view utf8, Text& out) {
    if (textfile::isAscii(utf8)) {  // the same bytes either way
        out.assign(utf8);
        return true;
    }
    return textfile::utf8ToGbk(utf8, out);
}

std::string whyNotGbk(std::string_view text) {
    if (!textfile::isUtf8(text)) return utf8(core::kNotUtf8Field);
    for (const std::string_view one : textfile::utf8Characters(text)) {
        std::string gbk;
        if (!textfile::utf8ToGbk(one, gbk))
            return utf8(core::kNotInGbkOpening) + std::string(one) + utf8(core::kNotInGbkClosing);
    }
    // Reached when each character converts on its own, so there is none to quote.
    return utf8(core::kNotInGbkOpening) + utf8(core::kNotInGbkClosing);
}

std::string whyNotACoordinate(std::string_view field, std::string_view value) {
    // A number of the right form is named with its value: it is too large.
    if (core::coordinateBeyondRange(value))
        return std::string(field) + " " + std::string(value) + utf8(core::kCoordinateBeyondRange);
    return std::string(field) + utf8(core::kNotACoordinate);
}

CheckedEntry entryFromFields(const ObjectFields& f) {
    CheckedEntry out;
    out.written = f;
    const struct {
        const char* field;
        const Text& value;
        Text& written;
    } coordinates[] = {{"x", f.x, out.written.x}, {"y", f.y, out.written.y}, {"z", f.z, out.written.z}};
    // Stops at the first bad coordinate, in the order x, y, z. Each c.written refers into
    // out.written, so the normalised text replaces the field there.
    for (const auto& c : coordinates) {
        const std::optional<std::string> taken = core::coordinateFromText(c.value);
        if (!taken) {
            out.problem = whyNotACoordinate(c.field, c.value);
            return out;
        }
        c.written = *taken;
    }
    if (!oneLine(f.name)) out.problem = utf8(core::kNameNotOneLine);
    else if (!oneLine(f.model)) out.problem = utf8(core::kModelNotOneLine);
    else out.entry = core::composeObjectEntry(f.name, out.written.x, out.written.y, out.written.z, f.model);
    return out;
}

}  // namespace cli
