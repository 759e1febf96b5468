// The history folder's own files: the journal's lines, each with its check,
// and the names of the version files. Only the history's files use these.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/history/journal.h"
#include "textfile/text.h"

namespace core {

inline constexpr std::string_view kJournalName = "versions.txt";
inline constexpr std::string_view kKeepDaysName = "keep-days.txt";

// A file of the scene's history folder.
Text inFolder(std::string_view scenePath, std::string_view name);
// "000012.des" for a version kept whole, "000012.diff" for a difference.
Text versionPath(std::string_view scenePath, uint64_t id, bool whole);

// Digits only, nothing else.
std::optional<uint64_t> wholeNumber(std::string_view text);

// The version a file of the folder holds, by its name ("000012.des" whole,
// "000012.diff" a difference); nothing for any other file.
struct VersionFile {
    uint64_t id;
    bool whole;
};
std::optional<VersionFile> versionFileNamed(std::string_view name);

// A journal line: the fields, a tab, and the first 8 hex digits of the
// fields' digest, so a line half written (or half overwritten) is not read.
Text journalLine(const std::vector<Text>& fields);
Text versionLine(const SceneVersion& v);
Text doneLine(uint64_t id);
// The records of the journal that are whole and checked, in order.
std::vector<textfile::TextList> journalRecords(std::string_view journal);
// A version record's version; nothing for another record or a bad one.
std::optional<SceneVersion> versionOf(const textfile::TextList& record);
std::optional<VersionKind> kindNamed(std::string_view name);

// A file's bytes read shared; empty when it cannot be read.
Text readText(std::string_view path);

}  // namespace core
