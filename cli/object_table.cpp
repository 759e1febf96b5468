#include "cli/object_table.h"

#define CSV_IO_NO_THREAD
// The library copies its (short) file name with strncpy, which GCC flags once inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-truncation"
#endif
#include <libfccp/csv.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include "cli/object_fields.h"
#include "textfile/text.h"
#include "textfile/utf8_text.h"

namespace cli {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

std::string atLine(int line, std::string_view what) {
    return "表格第 " + std::to_string(line) + " 行：" + std::string(what);
}

// Line breaks end a row; quotes may hold commas and doubled quotes. Spaces
// belong to the field.
using Reader = io::CSVReader<5, io::trim_chars<>, io::double_quote_escape<',', '"'>, io::throw_on_overflow,
                             io::empty_line_comment>;

ObjectTable readRows(std::string_view body, bool gbk) {
    ObjectTable table;
    Reader in("", body.data(), body.data() + body.size());
    in.read_header(io::ignore_extra_column, "name", "x", "y", "z", "model");
    std::string name, x, y, z, model;
    while (in.read_row(name, x, y, z, model)) {
        const int line = static_cast<int>(in.get_file_line());
        ObjectFields f;
        if (!fieldToGbk(name, gbk, f.name) || !fieldToGbk(model, gbk, f.model))
            return {{}, atLine(line, "含有 GBK 无法表示的字符")};
        f.x = x;
        f.y = y;
        f.z = z;
        CheckedEntry checked = entryFromFields(f);
        if (!checked.problem.empty()) return {{}, atLine(line, checked.problem)};
        table.entries.push_back(std::move(checked.entry));
    }
    return table;
}

}  // namespace

ObjectTable readObjectTable(std::string_view bytes) {
    // UTF-8 when marked so; unmarked, the encoding that reads the whole
    // table. Short GBK text can also be valid UTF-8 ("shi tou" is): then it
    // is GBK when its UTF-8 reading holds characters GBK cannot, which a
    // UTF-8 table meant for this tool would not.
    const bool marked = bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark;
    const std::string_view body = marked ? bytes.substr(kUtf8Mark.size()) : bytes;
    const bool utf8 = textfile::isUtf8(body);
    if (marked && !utf8) return {{}, "表格标明是 UTF-8，内容却不是有效的 UTF-8"};
    std::string converted;
    const bool gbk = !marked && !(utf8 && textfile::utf8ToGbk(body, converted)) && textfile::gbkToUtf8(body, converted);
    // The reader reports its faults by throwing; none leaves this function.
    try {
        return readRows(body, gbk);
    } catch (const io::error::header_missing&) {
        return {{}, "表格是空的：第一行应为列名 name,x,y,z,model"};
    } catch (const io::error::missing_column_in_header& e) {
        return {{}, std::string("表格第 1 行：缺少列 ") + e.column_name};
    } catch (const io::error::duplicated_column_in_header& e) {
        return {{}, std::string("表格第 1 行：列名重复 ") + e.column_name};
    } catch (const io::error::too_few_columns& e) {
        return {{}, atLine(e.file_line, "列数少于表头")};
    } catch (const io::error::too_many_columns& e) {
        return {{}, atLine(e.file_line, "列数多于表头")};
    } catch (const io::error::escaped_string_not_closed& e) {
        return {{}, atLine(e.file_line, "引号没有闭合（一个格子不能跨行）")};
    } catch (const io::error::line_length_limit_exceeded& e) {
        return {{}, atLine(e.file_line, "这一行太长")};
    } catch (const std::exception& e) {
        return {{}, std::string("表格无法读取：") + e.what()};
    }
}

}  // namespace cli
