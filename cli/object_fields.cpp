#include "cli/object_fields.h"

#include "core/coordinate.h"
#include "core/entry_template.h"
#include "textfile/utf8_text.h"

namespace cli {

namespace {

bool isAscii(std::string_view s) {
    for (const unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

// One-line boxes hold no line breaks or other control characters.
bool oneLine(std::string_view s) {
    for (const unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

// The length of the UTF-8 character starting with this byte.
size_t utf8Length(unsigned char lead) {
    return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
}

}  // namespace

bool fieldToGbk(std::string_view utf8, Text& out) {
    if (isAscii(utf8)) {  // the same bytes either way
        out.assign(utf8);
        return true;
    }
    return textfile::utf8ToGbk(utf8, out);
}

std::string whyNotGbk(std::string_view utf8) {
    if (!textfile::isUtf8(utf8)) return "不是有效的 UTF-8 文本";
    for (size_t i = 0; i < utf8.size();) {
        const size_t n = utf8Length(static_cast<unsigned char>(utf8[i]));
        const std::string_view one = utf8.substr(i, n);
        std::string gbk;
        if (!textfile::utf8ToGbk(one, gbk)) return "含有 GBK 无法表示的字符“" + std::string(one) + "”";
        i += n;
    }
    return "含有 GBK 无法表示的字符";
}

CheckedEntry entryFromFields(const ObjectFields& f) {
    CheckedEntry out;
    out.written = f;
    const struct {
        const char* field;
        const Text& value;
        Text& written;
    } coordinates[] = {{"x", f.x, out.written.x}, {"y", f.y, out.written.y}, {"z", f.z, out.written.z}};
    for (const auto& c : coordinates) {
        const std::optional<std::string> taken = core::coordinateFromText(c.value);
        if (!taken) {
            out.problem = std::string(c.field) + " 不是坐标（整数或小数，可带前导“-”）";
            return out;
        }
        c.written = *taken;
    }
    if (!oneLine(f.name)) out.problem = "name 含有换行或控制字符";
    else if (!oneLine(f.model)) out.problem = "model 含有换行或控制字符";
    else out.entry = core::composeObjectEntry(f.name, out.written.x, out.written.y, out.written.z, f.model);
    return out;
}

}  // namespace cli
