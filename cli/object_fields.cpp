#include "cli/object_fields.h"

#include "core/entry_template.h"
#include "textfile/utf8_text.h"
#include "ui/coordinate_text.h"

namespace cli {

namespace {

bool isAscii(std::string_view s) {
    for (const unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

// A whole number with an optional leading '-': what the coordinate boxes'
// key filter lets through, in the one form that reads as a number.
bool isWholeNumber(std::string_view s) {
    if (!s.empty() && s.front() == '-') s.remove_prefix(1);
    if (s.empty()) return false;
    for (const char c : s)
        if (!ui::coordinateBoxTakes(static_cast<unsigned char>(c)) || c == '-') return false;
    return true;
}

// As the box shows it after losing the focus: normalised, and an emptied box
// filled with "0" again.
Text normalised(std::string_view coordinate) {
    Text n = ui::normaliseCoordinate(coordinate);
    return n.empty() ? Text("0") : n;
}

// One-line boxes hold no line breaks or other control characters.
bool oneLine(std::string_view s) {
    for (const unsigned char c : s)
        if (c < 0x20) return false;
    return true;
}

}  // namespace

bool fieldToGbk(std::string_view text, bool gbk, Text& out) {
    if (isAscii(text)) {  // the same bytes either way
        out.assign(text);
        return true;
    }
    if (!gbk) return textfile::utf8ToGbk(text, out);
    std::string check;
    if (!textfile::gbkToUtf8(text, check)) return false;
    out.assign(text);
    return true;
}

CheckedEntry entryFromFields(const ObjectFields& f) {
    const struct {
        const char* field;
        const Text& value;
    } coordinates[] = {{"x", f.x}, {"y", f.y}, {"z", f.z}};
    for (const auto& c : coordinates)
        if (!isWholeNumber(c.value))
            return {{}, std::string(c.field) + " 不是整数（可带前导“-”）"};
    if (!oneLine(f.name)) return {{}, "name 含有换行或控制字符"};
    if (!oneLine(f.model)) return {{}, "model 含有换行或控制字符"};
    return {core::composeObjectEntry(f.name, normalised(f.x), normalised(f.y), normalised(f.z), f.model), {}};
}

}  // namespace cli
