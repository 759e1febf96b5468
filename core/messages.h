// The texts the user sees (listed in message_list.h) and how refusals and
// problems are said. Each text is written once as UTF-8 and converted to GBK
// once, when first used, by the strict converter; the command line shows
// them as UTF-8.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/object_list.h"
#include "core/scene_change.h"
#include "core/scene_checks.h"
#include "core/scene_difference.h"
#include "core/scene_objects.h"
#include "textfile/text.h"

namespace core {

// Constant-initialized and trivially destroyed, so the hundreds of texts cost
// no start-up or exit code in each file that includes this header.
class Message {
public:
    constexpr explicit Message(std::string_view utf8) : utf8_(utf8) {}
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;
    // The GBK text every routine works with; empty when GBK cannot hold one
    // of its characters (a test fails on any such text).
    std::string_view gbk() const;
    operator std::string_view() const { return gbk(); }
    std::string_view utf8() const { return utf8_; }
    bool fitsGbk() const { return !gbk().empty() || utf8_.empty(); }
    size_t size() const { return gbk().size(); }
    friend bool operator==(const Message& m, std::string_view gbk) { return m.gbk() == gbk; }

private:
    friend struct MessageConversion;
    std::string_view utf8_;
    // Set once for every text together, on the first use of any.
    mutable std::string_view gbk_;
};

#define MESSAGE(name, text) inline constinit const Message name{text};
#include "core/message_list.h"
#undef MESSAGE

// Every text in message_list.h.
std::span<const Message* const> allMessages();

// The message for a refused add (to be followed by "\r\n" and the path).
std::string_view refusalMessage(ChangeRefusal refusal);

// The second line of a change's message when the backup could not be kept:
// "（未能保存备份文件 snNN.des.bak）".
textfile::Text noBackupLine(std::string_view mapId);

// A refusal's whole message: the refusal, the path, and for a failed write
// the system's own words for why on a further line.
textfile::Text refusalText(std::string_view refusal, std::string_view path, const textfile::FileError& error);

// The message for a refused removal of objects (followed by "\r\n" and the
// path); `line` is the line refused, for notAnObject.
textfile::Text removeRefusalMessage(ChangeRefusal refusal, uint32_t line);

// The message for a refused restore from the backup (followed by "\r\n"
// and the backup's path when restoreRefusalIsAboutTheBackup, else the scene's).
std::string_view restoreRefusalMessage(ChangeRefusal refusal);
bool restoreRefusalIsAboutTheBackup(ChangeRefusal refusal);

// The message for a refused change of objects (edit, duplicate), followed by
// "\r\n" and the path by refusalText.
textfile::Text objectChangeRefusalMessage(ChangeRefusal refusal, ObjectChangeRefusal why, uint32_t line);

// A column's title (GBK), for the objects window and the command line's list.
std::string_view objectColumnTitle(ObjectColumn column);
// Every column's title in order, joined by tabs: the list's header line.
textfile::Text objectColumnTitles();

// What a problem the object reader found means, without its line.
textfile::Text sceneProblemText(const SceneProblem& problem, const SceneObjects& read);

// "Line N: " and what is said of that line of a scene file.
textfile::Text sceneLineText(uint32_t line, std::string_view what);

// "Line N: " and the problem.
textfile::Text sceneProblemLine(const SceneProblem& problem, const SceneObjects& read);

// An object's name as undo items and the history show it: a long one is cut
// at a character boundary and ends with "...".
textfile::Text shortObjectName(std::string_view objectName);

// What an undo item or the history names for a change of objects: the one
// object's name, or how many objects; with the number of copies of each.
textfile::Text objectsSubject(size_t objects, std::string_view oneName, uint32_t copies);

// The lines that say how a version differs from the file: what it brings
// back, takes away and changes back (the first ten names of each and how
// many more), and both counts.
textfile::Text differenceText(const ObjectDifference& difference);

// A finding's text (without its line): the reader's problem, or the warning.
textfile::Text findingText(const Finding& finding, const SceneObjects& read);
// "问题" or "提示".
std::string_view severityText(FindingKind kind);
// A write's hints, one line each (none: empty): "提示：模型名前后有空格或制表符".
// `undoable`: a doubled object's line says how to take the write back.
textfile::Text hintLines(const std::vector<Finding>& hints, const SceneObjects& read, bool undoable);

}  // namespace core
