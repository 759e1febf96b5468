/*
 * Reads CSV tables of objects to add, remove or change, and turns them into parallel lists. Each
 * public reader passes its bytes to readTable, which settles the encoding, rewrites the header in
 * plain form and hands the body to a row function. A bad row becomes a message with its table line
 * and reading goes on, so one run can report many faults. A table is taken whole or not at all:
 * after a problem the readers empty their row lists. Change rows share one string of cells, which
 * changeOfRow cuts up again on demand.
 */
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

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

#include "cli/commands.h"
#include "cli/output.h"
#include "core/scene/coordinate.h"
#include "core/texts/messages.h"
#include "textfile/utf8_text.h"

namespace cli {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr size_t kProblemsShown = 20;

std::string atLine(size_t line, std::string_view what) {
    return utf8(core::kTableLineOpening) + std::to_string(line) + utf8(core::kTableLineClosing) + std::string(what);
}

bool holdsChineseCharacter(std::string_view utf8) {
    for (const std::string_view c : textfile::utf8Characters(utf8)) {
        const char32_t cp = textfile::codePointOf(c);
        if ((cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF))
            return true;
    }
    return false;
}

// Holds views into the text passed in, which has to stay alive as long as they are used.
struct Lines {
    std::vector<std::string_view> all;
    explicit Lines(std::string_view text) {
        // With <= a text that ends in a line break has an empty last line: "a\n" gives "a" and "".
        // Setting from to one past the break, or one past the end, moves on or ends the loop.
        for (size_t from = 0; from <= text.size();) {
            size_t to = text.find('\n', from);
            if (to == std::string_view::npos) to = text.size();
            std::string_view line = text.substr(from, to - from);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            all.push_back(line);
            from = to + 1;
        }
    }
};

struct Decided {
    TableEncoding encoding = TableEncoding::undecided;
    std::string body;  // the table's bytes without a mark, UTF-16 made UTF-8
    std::string refusal;
    bool wrongUsage = false;
};

// Goes from the surest sign to the weakest: a mark, then the encoding given or plain ASCII, then
// whether the bytes read as UTF-8, as GBK or as both. What comes out is a body in one of the two
// encodings rows are read in, or a refusal.
Decided decideEncoding(std::string_view bytes, TableEncoding given, std::string_view shownPath) {
    Decided d;
    // A mark that disagrees with the encoding given is wrong usage.
    const auto marked = [&](TableEncoding markSays, const char* name) {
        if (given == TableEncoding::undecided || given == markSays) return false;
        d.refusal = utf8(core::kTableMarkOpening) + name + utf8(core::kTableMarkClosing) + std::string(shownPath);
        d.wrongUsage = true;
        return true;
    };
    if (bytes.substr(0, 3) == kUtf8Mark) {
        // The result is not needed: on disagreement marked has set refusal, which readTable looks
        // at before it uses the body.
        marked(TableEncoding::utf8, "UTF-8");
        d.encoding = TableEncoding::utf8;
        d.body = bytes.substr(3);
        return d;
    }
    if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
        const bool big = bytes[0] == '\xFE';
        // No option names UTF-16, so passing undecided makes whichever encoding was given a
        // disagreement with this mark.
        if (marked(TableEncoding::undecided, big ? "UTF-16 BE" : "UTF-16 LE")) return d;
        if (!textfile::utf16ToUtf8(bytes.substr(2), big, d.body)) {
            d.refusal = utf8(core::kTableNotUtf16Message) + std::string(shownPath);
            return d;
        }
        d.encoding = TableEncoding::utf8;
        return d;
    }
    d.body = std::string(bytes);
    // An encoding given is not tested against the whole text here; fieldOf reports the cells that
    // do not fit it. ASCII bytes are the same in both encodings, so UTF-8 serves for them.
    if (given != TableEncoding::undecided || textfile::isAscii(bytes)) {
        d.encoding = given == TableEncoding::undecided ? TableEncoding::utf8 : given;
        return d;
    }
    std::string gbkReading;
    const bool gbk = textfile::gbkToUtf8(bytes, gbkReading);
    if (textfile::isUtf8(bytes)) {
        // Some bytes are valid both ways: C3 A9 is an accented letter in UTF-8 and a Chinese
        // character in GBK. When Chinese appears only in the GBK reading, either could be meant
        // and a guess might put wrong names in a map, so the table is refused and a line of it
        // shown both ways.
        if (gbk && holdsChineseCharacter(gbkReading) && !holdsChineseCharacter(bytes)) {
            d.refusal = utf8(core::kTableAmbiguousMessage) + "\n" + std::string(shownPath);
            // The first line that reads differently, shown both ways.
            const Lines lines(bytes);
            for (size_t i = 0; i < lines.all.size(); ++i) {
                if (textfile::isAscii(lines.all[i])) continue;
                std::string asGbk;
                textfile::gbkToUtf8(lines.all[i], asGbk);
                d.refusal += "\n" + atLine(i + 1, "") + "\n" + utf8(core::kReadAsUtf8) + std::string(lines.all[i]) +
                             "\n" + utf8(core::kReadAsGbk) + asGbk;
                break;
            }
            return d;
        }
        d.encoding = TableEncoding::utf8;
        return d;
    }
    if (gbk) {
        d.encoding = TableEncoding::gbk;
        return d;
    }
    d.refusal = utf8(core::kTableNeitherMessage) + std::string(shownPath);
    return d;
}

std::string asciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The header's names as the reader matches them: ASCII letters in lower
// case, surrounding spaces and quotes gone. The header line itself keeps its
// line break, so the reader's line numbers stay the file's. The names of
// columns that are not written go to `ignored`, as the header has them.
// In place: a table may be tens of megabytes.
void makeHeaderPlain(std::string& body, std::string& hint, std::vector<std::string>& ignored) {
    const size_t end = body.find('\n');
    std::string_view header = std::string_view(body).substr(0, end);
    const bool cr = !header.empty() && header.back() == '\r';
    if (cr) header.remove_suffix(1);
    std::string plain;
    size_t columns = 0;
    // With <= a trailing comma counts as one more, empty column: "x,y," has three.
    for (size_t from = 0; from <= header.size(); ++columns) {
        size_t to = header.find(',', from);
        if (to == std::string_view::npos) to = header.size();
        std::string_view name = trimmed(header.substr(from, to - from));
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
        // The second test is for an empty first name: with ",x" plain is still empty at the second
        // column, and without the test the comma would be lost.
        if (!plain.empty() || columns > 0) plain += ',';
        const std::string lower = asciiLower(trimmed(name));
        plain += lower;
        // The names map and digest land here too; readRows takes them out again when it uses them.
        // The name goes in before lowering, as lowering would also alter a letter that is the
        // second byte of a GBK character.
        if (lower != "name" && lower != "x" && lower != "y" && lower != "z" && lower != "model")
            ignored.push_back(std::string(trimmed(name)));
        from = to + 1;
    }
    // A single column with ; or tabs in it, such as "name;x;y", suggests another separator.
    // readTable shows the hint when the reading then stops at a missing column.
    if (columns == 1 && header.find_first_of(";\t") != std::string_view::npos)
        hint = utf8(core::kTableCommaHint);
    // Replaces the text before the line break and leaves the break itself in place; a carriage
    // return taken off above is put back.
    body.replace(0, end == std::string::npos ? body.size() : end, plain + (cr ? "\r" : ""));
}

// After bad the problem is already noted and the next row can be read; end means there are no more
// rows.
enum class RowRead { row, bad, end };

// The next row's cells; a row the reader cannot split is a problem of its
// line, and reading goes on.
template <typename Reader, typename... Cells>
RowRead readRow(Reader& in, std::vector<std::string>& problems, Cells&... cells) {
    // These three faults belong to a single row. Others, such as a line that is too long, pass
    // through to readTable and end the reading.
    try {
        // The reader fills the cells by reference. It does not touch the cell of a column the
        // header lacks, so such a string stays empty as declared.
        return in.read_row(cells...) ? RowRead::row : RowRead::end;
    } catch (const io::error::too_few_columns& e) {
        problems.push_back(atLine(static_cast<size_t>(e.file_line), utf8(core::kTooFewColumns)));
    } catch (const io::error::too_many_columns& e) {
        problems.push_back(atLine(static_cast<size_t>(e.file_line), utf8(core::kTooManyColumns)));
    } catch (const io::error::escaped_string_not_closed& e) {
        problems.push_back(atLine(static_cast<size_t>(e.file_line), utf8(core::kQuoteNotClosed)));
    }
    return RowRead::bad;
}

// Line breaks end a row; quotes may hold commas and doubled quotes. Spaces
// belong to the field.
using Reader = io::CSVReader<7, io::trim_chars<>, io::double_quote_escape<',', '"'>, io::throw_on_overflow,
                             io::empty_line_comment>;

// A field of the table in GBK, or why not.
std::optional<Text> fieldOf(const std::string& text, TableEncoding encoding, std::string& why) {
    Text out;
    // GBK cells are kept as they are; the decoding into check only proves that they are valid.
    if (encoding == TableEncoding::gbk) {
        std::string check;
        if (textfile::gbkToUtf8(text, check)) return Text(text);
        why = utf8(core::kNotGbkField);
        return std::nullopt;
    }
    if (fieldToGbk(text, out)) return out;
    why = whyNotGbk(text);
    return std::nullopt;
}

// The map a table's "map" cell names (as --map takes it), or a problem of its line.
std::optional<int32_t> mapOfCell(const std::string& cell, TableEncoding encoding, size_t at,
                                 std::vector<std::string>& problems) {
    std::string why;
    const std::optional<Text> gbk = fieldOf(cell, encoding, why);
    const std::optional<int32_t> index = gbk ? mapIndex(utf8(*gbk)) : std::nullopt;
    if (!index) problems.push_back(atLine(at, why.empty() ? utf8(core::kNoSuchMapMessage) + utf8(*gbk) : why));
    return index;
}

// A row's "digest" cell where the table names maps: one map's rows come
// from one text of it. False, with a problem of the row's line, otherwise.
bool takeMapDigest(const std::string& cell, int32_t map, std::map<int32_t, textfile::Digest>& digestOfMap, size_t at,
                   std::vector<std::string>& problems) {
    const std::optional<textfile::Digest> d = textfile::digestFromHex(cell);
    // emplace stores the digest of a map's first row and leaves it there for later ones. If three
    // rows for one map give digests A, A and B, the third is refused. A cell that is no digest
    // stores nothing, and known is not dereferenced then.
    const auto [known, added] = d ? digestOfMap.emplace(map, *d) : std::pair{digestOfMap.end(), false};
    if (d && (added || known->second == *d)) return true;
    problems.push_back(atLine(at, utf8(core::kBadMapDigestCellMessage) + cell));
    return false;
}

void readRows(const std::string& body, TableEncoding encoding, ObjectTable& table) {
    Reader in("", body.data(), body.data() + body.size());
    // Missing columns are let through here because map and digest are optional; the loop below
    // insists on the other five.
    in.read_header(io::ignore_extra_column | io::ignore_missing_column, "name", "x", "y", "z", "model", "map",
                   "digest");
    for (const char* column : {"name", "x", "y", "z", "model"})
        if (!in.has_column(column)) {
            // Said as the reader says a missing column (with the hint for a table split by ; or tabs).
            io::error::missing_column_in_header missing;
            missing.set_column_name(column);
            throw missing;
        }
    // A map column names each row's map, and then a digest column guards each map.
    const bool byMap = table.byMap = in.has_column("map");
    const bool guarded = byMap && in.has_column("digest");
    std::erase_if(table.ignored, [byMap, guarded](const std::string& column) {
        const std::string lower = asciiLower(trimmed(column));
        return (byMap && lower == "map") || (guarded && lower == "digest");
    });
    std::string name, x, y, z, model, map, digest;
    for (;;) {
        const RowRead r = readRow(in, table.problems, name, x, y, z, model, map, digest);
        if (r == RowRead::end) break;
        if (r == RowRead::bad) continue;
        // This is the file's own line count, since makeHeaderPlain kept the header's line break.
        const size_t line = static_cast<size_t>(in.get_file_line());
        std::optional<int32_t> mapOfRow;
        if (byMap && !(mapOfRow = mapOfCell(map, encoding, line, table.problems))) continue;
        if (guarded && !takeMapDigest(digest, *mapOfRow, table.mapDigests, line, table.problems)) continue;
        ObjectFields f;
        std::string why;
        const std::optional<Text> gbkName = fieldOf(name, encoding, why);
        const std::optional<Text> gbkModel = gbkName ? fieldOf(model, encoding, why) : std::nullopt;
        if (!gbkModel) {
            table.problems.push_back(atLine(line, why));
            continue;
        }
        f.name = *gbkName;
        f.model = *gbkModel;
        f.x = x;
        f.y = y;
        f.z = z;
        CheckedEntry checked = entryFromFields(f);
        if (!checked.problem.empty()) {
            table.problems.push_back(atLine(line, checked.problem));
            continue;
        }
        // The lists entries, rows and lines grow together, so one index finds the same object in
        // all three, and in maps when the table names maps. Nothing may be added before the last
        // check has passed.
        table.entries.push_back(std::move(checked.entry));
        table.rows.push_back(std::move(checked.written));
        table.lines.push_back(line);
        if (mapOfRow) table.maps.push_back(*mapOfRow);
    }
}

// An object's line as a table's "line" cell gives it; 0 when it is not a
// positive whole number.
uint32_t objectLineOf(const std::string& cell) {
    const bool digits = !cell.empty() && cell.size() <= 9 && cell.find_first_not_of("0123456789") == std::string::npos;
    return digits ? static_cast<uint32_t>(std::stoul(cell)) : 0;
}

using ChangeReader = io::CSVReader<9, io::trim_chars<>, io::double_quote_escape<',', '"'>, io::throw_on_overflow,
                                   io::empty_line_comment>;

// Reads rows that change objects already in a map. Only the line column is required; an empty
// cell, like a missing column, is not marked as given. Each row is built up in table.rows and
// table.cells and taken back if one of its cells proves bad.
void readChangeRows(const std::string& body, TableEncoding encoding, ChangeTable& table) {
    ChangeReader in("", body.data(), body.data() + body.size());
    in.read_header(io::ignore_extra_column | io::ignore_missing_column, "line", "name", "x", "y", "z", "model", "yaw",
                   "digest", "map");
    if (!in.has_column("line")) {
        table.problems.push_back(utf8(core::kMissingColumn) + "line");
        return;
    }
    std::string line, name, x, y, z, model, yaw, digest, map;
    // Each object (its map, when the table names maps, and its line) with the table line that named it.
    std::unordered_map<uint64_t, size_t> seen;
    // Line breaks plus one is the most rows there can be, so the lists need no regrowing.
    const size_t rows = static_cast<size_t>(std::count(body.begin(), body.end(), '\n')) + 1;
    seen.reserve(rows);
    table.rows.reserve(rows);
    table.cells.reserve(body.size());  // never more than the cells as the table holds them
    table.tableLines.reserve(rows);
    const bool byMap = in.has_column("map");
    for (;;) {
        const RowRead r = readRow(in, table.problems, line, name, x, y, z, model, yaw, digest, map);
        if (r == RowRead::end) break;
        if (r == RowRead::bad) continue;
        const size_t at = static_cast<size_t>(in.get_file_line());
        // Stays -1 for each row of a table without maps, so the key below then differs by line
        // alone.
        int32_t mapOfRow = -1;
        if (byMap) {
            const std::optional<int32_t> index = mapOfCell(map, encoding, at, table.problems);
            if (!index) continue;
            mapOfRow = *index;
        }
        if (in.has_column("digest") && byMap) {
            if (!takeMapDigest(digest, mapOfRow, table.mapDigests, at, table.problems)) continue;
        } else if (in.has_column("digest")) {
            // One file's rows: a digest that is not one, or another file's, is refused.
            const std::optional<textfile::Digest> d = textfile::digestFromHex(digest);
            // The first valid digest becomes the table's own; the rest have to match it.
            if (!d || (table.digest && *table.digest != *d)) {
                table.problems.push_back(atLine(at, utf8(core::kBadDigestCellMessage) + digest));
                continue;
            }
            table.digest = d;
        }
        const uint32_t object = objectLineOf(line);
        if (object == 0) {
            table.problems.push_back(atLine(at, utf8(core::kBadLineMessage) + line));
            continue;
        }
        const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(mapOfRow)) << 32) | object;
        // A line counts as named even if its row fails further down, so a repeat is reported
        // either way, with the table line of the first.
        if (const auto [first, added] = seen.emplace(key, at); !added) {
            table.problems.push_back(atLine(at, utf8(core::kLineTwiceMessage) + line + utf8(core::kLineTwiceAlsoOpening) +
                                                    std::to_string(first->second) + utf8(core::kLineTwiceAlsoClosing)));
            continue;
        }
        // Its cells kept one after another: a table may have a million rows.
        ChangeRow& row = table.rows.emplace_back();
        row.line = object;
        row.begin = static_cast<uint32_t>(table.cells.size());
        std::string why;
        const auto keep = [&table, &row](ChangeRow::Cell c, std::string_view text) {
            table.cells += text;
            row.given |= static_cast<uint8_t>(1u << c);
        };
        // The order here has to be that of the Cell values, beginning with the one that is 0:
        // changeOfRow takes a cell to start where the cell numbered one below it ends.
        const struct {
            ChangeRow::Cell cell;
            const char* column;
            const std::string& text;
        } cells[] = {{ChangeRow::name, "name", name}, {ChangeRow::model, "model", model},
                     {ChangeRow::x, "x", x},          {ChangeRow::y, "y", y},
                     {ChangeRow::z, "z", z}};
        for (const auto& c : cells) {
            const bool text = c.cell == ChangeRow::name || c.cell == ChangeRow::model;
            // Names and models are each tried (the last reason is said); coordinates after them.
            if (!c.text.empty() && (text || why.empty())) {
                if (text) {
                    if (const std::optional<Text> gbk = fieldOf(c.text, encoding, why)) keep(c.cell, *gbk);
                } else if (!core::coordinateFromText(c.text)) {
                    why = whyNotACoordinate(c.column, c.text);
                } else {
                    keep(c.cell, c.text);
                }
            }
            // Set for empty cells as well, or the next cell would start at a wrong place. With
            // begin 10, name "ab", no model and x "5", the ends are 12, 12 and 13, so x is one
            // character from 12.
            row.end[c.cell] = static_cast<uint32_t>(table.cells.size());
        }
        if (!yaw.empty() && why.empty()) {
            row.yaw = core::angleFromText(yaw);
            if (!row.yaw) why = utf8(core::kBadAngleMessage) + "yaw " + yaw;
        }
        if (!why.empty()) {
            // Undoes the half-made row. The cells go first, as row refers into table.rows and is
            // gone after pop_back.
            table.cells.resize(row.begin);
            table.rows.pop_back();
            table.problems.push_back(atLine(at, why));
            continue;
        }
        // Added only for rows that are kept, so that these lists stay in step with table.rows.
        table.tableLines.push_back(at);
        if (byMap) table.maps.push_back(mapOfRow);
    }
}

using RemoveReader = io::CSVReader<3, io::trim_chars<>, io::double_quote_escape<',', '"'>, io::throw_on_overflow,
                                   io::empty_line_comment>;

// Needs both map and line, unlike the change table, where map may be missing; digest is optional.
// Only the map cell is decoded, as the other two hold plain digits or a digest in hex.
void readRemoveRows(const std::string& body, TableEncoding encoding, RemoveTable& table) {
    RemoveReader in("", body.data(), body.data() + body.size());
    in.read_header(io::ignore_extra_column | io::ignore_missing_column, "map", "line", "digest");
    for (const char* column : {"map", "line"})
        if (!in.has_column(column)) {
            table.problems.push_back(utf8(core::kMissingColumn) + column);
            return;
        }
    std::string map, line, digest;
    std::map<std::pair<int32_t, uint32_t>, size_t> seen;    // each object with the table line that named it
    std::map<int32_t, textfile::Digest> digestOfMap;        // each map's digest, from its first row
    for (;;) {
        const RowRead r = readRow(in, table.problems, map, line, digest);
        if (r == RowRead::end) break;
        if (r == RowRead::bad) continue;
        const size_t at = static_cast<size_t>(in.get_file_line());
        const std::optional<int32_t> index = mapOfCell(map, encoding, at, table.problems);
        if (!index) continue;
        const uint32_t object = objectLineOf(line);
        if (object == 0) {
            table.problems.push_back(atLine(at, utf8(core::kBadLineMessage) + line));
            continue;
        }
        if (const auto [first, added] = seen.emplace(std::pair{*index, object}, at); !added) {
            table.problems.push_back(atLine(at, utf8(core::kLineTwiceMessage) + line + utf8(core::kLineTwiceAlsoOpening) +
                                                    std::to_string(first->second) + utf8(core::kLineTwiceAlsoClosing)));
            continue;
        }
        std::optional<textfile::Digest> d;
        if (in.has_column("digest")) {
            if (!takeMapDigest(digest, *index, digestOfMap, at, table.problems)) continue;
            // takeMapDigest has just stored or matched this map's digest, so at() finds it.
            d = digestOfMap.at(*index);
        }
        table.maps.push_back(*index);
        table.lines.push_back(object);
        table.tableLines.push_back(at);
        // Pushed even when empty, so that digests has one item per row like the other three lists.
        table.digests.push_back(d);
    }
}

// The encoding decided once, the header made plain, then the rows read; the
// reader's faults (it reports them by throwing) become problems, and none
// leaves this function.
template <typename Table, typename ReadRows>
void readTable(std::string_view bytes, TableEncoding given, std::string_view shownPath, Table& table,
               ReadRows readRowsOf) {
    // Owns the bytes the reader points into, so it has to live until readRowsOf returns.
    Decided decided = decideEncoding(bytes, given, shownPath);
    if (!decided.refusal.empty()) {
        table.problems.push_back(decided.refusal);
        table.wrongUsage = decided.wrongUsage;
        return;
    }
    std::string hint;
    std::vector<std::string> ignored;
    makeHeaderPlain(decided.body, hint, ignored);
    const std::string& body = decided.body;
    for (std::string& name : ignored)
        if (decided.encoding == TableEncoding::gbk) name = utf8(name);
    table.ignored = std::move(ignored);
    try {
        // Rows read before a throw stay in the table; the public readers drop them, since each
        // catch below adds a problem.
        readRowsOf(body, decided.encoding);
    } catch (const io::error::header_missing&) {
        table.problems.push_back(utf8(core::kTableEmptyMessage));
    } catch (const io::error::missing_column_in_header& e) {
        table.problems.push_back(utf8(core::kMissingColumn) + e.column_name);
        if (!hint.empty()) table.problems.push_back(hint);
    } catch (const io::error::duplicated_column_in_header& e) {
        table.problems.push_back(utf8(core::kDuplicatedColumn) + e.column_name);
    } catch (const io::error::line_length_limit_exceeded& e) {
        table.problems.push_back(atLine(static_cast<size_t>(e.file_line), utf8(core::kLineTooLong)));
    } catch (const std::exception& e) {
        // This handler comes last because the reader's own errors derive from std::exception and
        // would otherwise be caught here first.
        table.problems.push_back(utf8(core::kTableBrokenMessage) + e.what());
    }
}

}  // namespace

// Prints at most kProblemsShown problems and then the number left over: with 25 problems, 20 are
// shown and a closing line says 5.
std::string problemsText(const std::vector<std::string>& problems) {
    std::string out;
    for (size_t i = 0; i < problems.size() && i < kProblemsShown; ++i) out += problems[i] + "\n";
    if (problems.size() > kProblemsShown)
        out += utf8(core::kMoreBadRowsOpening) + std::to_string(problems.size() - kProblemsShown) +
               utf8(core::kMoreBadRowsClosing) + "\n";
    return out;
}

ObjectTable readObjectTable(std::string_view bytes, TableEncoding given, std::string_view shownPath) {
    ObjectTable table;
    readTable(bytes, given, shownPath, table, [&table](const std::string& body, TableEncoding encoding) {
        readRows(body, encoding, table);
    });
    // One bad row empties the row lists, so a command cannot act on part of a table. The problems
    // and the ignored column names are left in place.
    if (!table.problems.empty()) {
        table.entries.clear();
        table.rows.clear();
        table.lines.clear();
        table.maps.clear();
    }
    return table;
}

RemoveTable readRemoveTable(std::string_view bytes, TableEncoding given, std::string_view shownPath) {
    RemoveTable table;
    readTable(bytes, given, shownPath, table, [&table](const std::string& body, TableEncoding encoding) {
        readRemoveRows(body, encoding, table);
    });
    if (!table.problems.empty()) {
        table.maps.clear();
        table.lines.clear();
        table.tableLines.clear();
        table.digests.clear();
    }
    return table;
}

ChangeTable readChangeTable(std::string_view bytes, TableEncoding given, std::string_view shownPath) {
    ChangeTable table;
    readTable(bytes, given, shownPath, table, [&table](const std::string& body, TableEncoding encoding) {
        readChangeRows(body, encoding, table);
    });
    if (!table.problems.empty()) {
        table.rows.clear();
        table.cells.clear();
        table.tableLines.clear();
        table.maps.clear();
    }
    return table;
}

core::ObjectChange changeOfRow(const ChangeTable& table, size_t k) {
    const ChangeRow& row = table.rows[k];
    const auto cell = [&](ChangeRow::Cell c) -> std::optional<std::string> {
        // An absent value is different from an empty one: the bit says whether the cell was given.
        if (!(row.given & (1u << c))) return std::nullopt;
        const uint32_t begin = c == 0 ? row.begin : row.end[c - 1];
        return table.cells.substr(begin, row.end[c] - begin);
    };
    core::ObjectChange change;
    change.name = cell(ChangeRow::name);
    change.model = cell(ChangeRow::model);
    change.x = cell(ChangeRow::x);
    change.y = cell(ChangeRow::y);
    change.z = cell(ChangeRow::z);
    change.yaw = row.yaw;
    return change;
}

// Both functions hold a reference to table, so it has to outlive the result and keep its rows
// meanwhile. A row's strings are made when asked for, not all at once.
core::ObjectChangeRows changeRows(const ChangeTable& table) {
    return {table.rows.size(), [&table](size_t k) { return table.rows[k].line; },
            [&table](size_t k) { return changeOfRow(table, k); }};
}

// Here k counts within the chosen rows: with rows {4, 9}, k = 1 gives table row 9. Both functions
// share one copy of that list, which lives as long as either does, while table is still held by
// reference.
core::ObjectChangeRows changeRows(const ChangeTable& table, std::vector<size_t> rows) {
    auto chosen = std::make_shared<const std::vector<size_t>>(std::move(rows));
    return {chosen->size(), [&table, chosen](size_t k) { return table.rows[(*chosen)[k]].line; },
            [&table, chosen](size_t k) { return changeOfRow(table, (*chosen)[k]); }};
}

}  // namespace cli
