/*
 * Holds both directions of the journal's text form: versionLine and doneLine build fields that
 * journalLine joins and seals with a check, and journalRecords splits a journal back into fields
 * that versionOf turns into a version. It also maps version ids to file names and back. Reading is
 * strict and drops what does not match exactly, so a change to the written form needs the same
 * change on the reading side, and records already on disk must still pass.
 */
#include "core/history/journal_format.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "textfile/digest.h"
#include "textfile/files.h"

namespace core {

using namespace textfile;

namespace {

struct KindName {
    VersionKind kind;
    std::string_view name;
};
// These names are stored on disk: once one is changed, versionOf refuses the records that carry
// the old one. A new kind needs an entry here, or versionKindName writes it as "found".
constexpr KindName kKindNames[] = {
    {VersionKind::found, "found"},   {VersionKind::add, "add"},         {VersionKind::batch, "batch"},
    {VersionKind::edit, "edit"},     {VersionKind::move, "move"},       {VersionKind::turn, "turn"},
    {VersionKind::duplicate, "duplicate"}, {VersionKind::remove, "remove"}, {VersionKind::restore, "restore"},
    {VersionKind::revert, "revert"}, {VersionKind::undo, "undo"},     {VersionKind::fix, "fix"},
    {VersionKind::replace, "replace"}, {VersionKind::paste, "paste"}, {VersionKind::cut, "cut"},
};

Text versionFileName(uint64_t id, bool whole) {
    char name[32];
    // Six digits are a least width: 42 gives "000042.diff", while an id above 999999 simply makes
    // a longer name.
    std::snprintf(name, sizeof name, "%06llu%s", static_cast<unsigned long long>(id), whole ? ".des" : ".diff");
    return name;
}

// Tabs and line breaks would split a record: a name holding one is written with spaces.
Text oneField(std::string_view text) {
    Text out(text);
    std::replace_if(out.begin(), out.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return out;
}

}  // namespace

std::string_view versionKindName(VersionKind kind) {
    for (const KindName& k : kKindNames)
        if (k.kind == kind) return k.name;
    return "found";
}

std::optional<VersionKind> kindNamed(std::string_view name) {
    for (const KindName& k : kKindNames)
        if (k.name == name) return k.kind;
    return std::nullopt;
}

Text inFolder(std::string_view scenePath, std::string_view name) {
    return concatTexts({historyFolderOf(scenePath), "\\", name});
}

Text versionPath(std::string_view scenePath, uint64_t id, bool whole) {
    return inFolder(scenePath, versionFileName(id, whole));
}

// The number must fill the whole text: from_chars stops at the first character that is not a
// digit, so "12a", "+5" and " 7" give nothing, as do an empty text and a value beyond 64 bits.
// Leading zeros are accepted.
std::optional<uint64_t> wholeNumber(std::string_view text) {
    uint64_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::optional<VersionFile> versionFileNamed(std::string_view name) {
    const size_t dot = name.find('.');
    // At least six characters must stand before the dot, matching the padding of versionFileName.
    // "000042.des" gives id 42, kept whole, while "versions.txt" falls at the suffix.
    if (dot < 6 || dot == std::string_view::npos) return std::nullopt;
    const std::string_view suffix = name.substr(dot);
    if (suffix != ".des" && suffix != ".diff") return std::nullopt;
    const std::optional<uint64_t> id = wholeNumber(name.substr(0, dot));
    if (!id || *id == 0) return std::nullopt;
    return VersionFile{*id, suffix == ".des"};
}

Text journalLine(const std::vector<Text>& fields) {
    Text body;
    for (size_t k = 0; k < fields.size(); ++k) {
        if (k) body += '\t';
        body += fields[k];
    }
    // The check is the first 8 hex digits of the digest of the body, its inner tabs included but
    // not the tab before the check. journalRecords computes it over the same bytes.
    return concatTexts({body, "\t", digestHex(digestOf(body)).substr(0, 8), "\r\n"});
}

Text versionLine(const SceneVersion& v) {
    // versionOf reads these fields by index, so their order is part of the format.
    std::vector<Text> fields = {"v", std::to_string(v.id), v.time, Text(versionKindName(v.kind)),
                                v.count ? std::to_string(*v.count) : "-", std::to_string(v.size), digestHex(v.digest),
                                std::to_string(v.from), std::to_string(v.to), v.whole ? "whole" : "diff",
                                oneField(v.objects)};
    // Only a part of a change across maps has a twelfth field, so every other
    // record stays as journals written before change ids had them.
    // It holds the id and how many maps the change wrote: "3fa2b1c9:3".
    if (!v.change.empty()) fields.push_back(concatTexts({oneField(v.change), ":", std::to_string(v.changeMaps)}));
    return journalLine(fields);
}

// Names a version as done, and readSceneHistory then counts it as one the file really held.
Text doneLine(uint64_t id) { return journalLine({"d", std::to_string(id)}); }

std::vector<TextList> journalRecords(std::string_view journal) {
    std::vector<TextList> out;
    size_t at = 0;
    for (;;) {
        const size_t lf = journal.find('\n', at);
        if (lf == std::string_view::npos) break;  // a last line without its end is torn
        std::string_view line = journal.substr(at, lf - at);
        at = lf + 1;
        // A line that fails here or below is skipped and reading goes on, so one damaged record
        // does not hide those after it.
        if (line.empty() || line.back() != '\r') continue;
        line.remove_suffix(1);
        // The check follows the last tab, so the body may hold any number of fields.
        const size_t tab = line.rfind('\t');
        if (tab == std::string_view::npos) continue;
        const std::string_view body = line.substr(0, tab);
        if (digestHex(digestOf(body)).substr(0, 8) != line.substr(tab + 1)) continue;
        TextList fields;
        size_t from = 0;
        for (;;) {
            const size_t t = body.find('\t', from);
            // An empty field is kept as an empty text, so the fields after it keep their indexes.
            fields.emplace_back(body.substr(from, t == std::string_view::npos ? std::string_view::npos : t - from));
            if (t == std::string_view::npos) break;
            from = t + 1;
        }
        out.push_back(std::move(fields));
    }
    return out;
}

std::optional<SceneVersion> versionOf(const TextList& f) {
    // A record of another kind gives nothing too, and readSceneHistory then tries it as a "d"
    // record.
    if ((f.size() != 11 && f.size() != 12) || f[0] != "v") return std::nullopt;
    SceneVersion v;
    const std::optional<uint64_t> id = wholeNumber(f[1]), size = wholeNumber(f[5]), from = wholeNumber(f[7]),
                                  to = wholeNumber(f[8]);
    const std::optional<VersionKind> kind = kindNamed(f[3]);
    const std::optional<Digest> digest = digestFromHex(f[6]);
    if (!id || *id == 0 || !size || !from || !to || !kind || !digest || (f[9] != "whole" && f[9] != "diff"))
        return std::nullopt;
    // "-" stands for a count that was not known, which stays apart from a count of 0.
    if (f[4] != "-") {
        int32_t count = 0;
        const auto [ptr, ec] = std::from_chars(f[4].data(), f[4].data() + f[4].size(), count);
        if (ec != std::errc() || ptr != f[4].data() + f[4].size()) return std::nullopt;
        v.count = count;
    }
    v.id = *id;
    v.time = f[2];
    v.kind = *kind;
    v.size = *size;
    v.digest = *digest;
    v.from = *from;
    v.to = *to;
    v.whole = f[9] == "whole";
    v.objects = f[10];
    if (f.size() == 12) {
        const size_t colon = f[11].rfind(':');
        // The last colon parts the id from the number: "3fa2b1c9:3" gives change "3fa2b1c9" and 3
        // maps. Without a colon, a number or an id before the colon, the whole record is refused.
        const std::optional<uint64_t> maps =
            colon == Text::npos ? std::nullopt : wholeNumber(std::string_view(f[11]).substr(colon + 1));
        if (!maps || colon == 0) return std::nullopt;
        v.change = f[11].substr(0, colon);
        // Capped before the cast, so a huge number becomes the largest 32-bit value and does not
        // wrap to a small one.
        v.changeMaps = static_cast<uint32_t>(std::min<uint64_t>(*maps, UINT32_MAX));
    }
    return v;
}

// The outcome of the read is dropped here. A caller that must know whether the file was refused
// calls readWholeFileShared itself, as readSceneHistory does for the journal.
Text readText(std::string_view path) {
    WholeFile file = readWholeFileShared(path);
    return Text(file.bytes.begin(), file.bytes.end());
}

}  // namespace core
