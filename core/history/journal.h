// A map's history on disk, beside its scene file in snNN.des.history\: every
// version this tool wrote and every version it found before writing over it.
//   versions.txt   the journal: one record a line, each with its own check,
//                  appended and flushed before the scene file is replaced;
//   NNNNNN.des     a version kept whole (one the tool found: a second name
//                  for the old file where links work, else a copy);
//   NNNNNN.diff    a version the tool wrote, as its difference from the
//                  version it was made from (scene_delta.h);
//   keep-days.txt  how many days old versions are kept (90 when absent).
// A record torn by a kill is not there; a version the tool was about to write
// when it stopped counts only if the file came to hold it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/scene/scene_text.h"
#include "textfile/digest.h"

namespace core {

enum class VersionKind { found, add, batch, edit, move, turn, duplicate, remove, restore, revert, undo, fix, replace, paste, cut };

// Its name in the journal and in adder-cli's JSON: "found", "add", ...
std::string_view versionKindName(VersionKind kind);

// What a change says of itself for the history.
struct VersionNote {
    VersionNote() = default;
    VersionNote(VersionKind k, Text what = {}, uint64_t writtenBack = 0)
        : kind(k), objects(std::move(what)), to(writtenBack) {}

    VersionKind kind = VersionKind::add;
    Text objects;     // GBK, what it concerns: "lamp_2", "3 个物品"; for a revert the version's id
    uint64_t to = 0;  // revert and undo: the version whose bytes are written back
    Text change;      // a change across maps: the id every map's part shares
    uint32_t changeMaps = 0;  // and how many maps it changed
};

struct SceneVersion {
    uint64_t id = 0;
    Text time;  // the user's clock with its offset: "2026-12-13T14:03:05+08:00"
    VersionKind kind = VersionKind::found;
    Text objects;
    std::optional<int32_t> count;
    uint64_t size = 0;
    textfile::Digest digest{};
    uint64_t from = 0;  // the version it was made from; 0 for one found
    uint64_t to = 0;    // revert and undo: the version written back
    bool whole = false; // kept whole rather than as a difference
    Text change;        // the id of the change across maps it was part of, or empty
    uint32_t changeMaps = 0;  // how many maps that change wrote
};

inline constexpr uint32_t kDefaultKeepDays = 90;
// However old, the newest this many versions are kept.
inline constexpr size_t kVersionsAlwaysKept = 20;
inline constexpr std::string_view kHistorySuffix = ".history";

struct SceneHistory {
    std::vector<SceneVersion> versions;  // oldest first: each was the file at some time
    uint64_t nextId = 1;
    uint32_t keepDays = kDefaultKeepDays;
    // False when the journal is there but could not be read (held by another
    // program, no permission, a folder of that name): then nothing may be
    // recorded, lest new versions take the numbers of the unread ones.
    bool readable = true;
};

// The scene's path and ".history".
Text historyFolderOf(std::string_view scenePath);

// The history as the journal holds it. `current`: the digest of the file as
// it is now, when known (a version written by a writer that stopped right
// after the replace counts then).
SceneHistory readSceneHistory(std::string_view scenePath, const std::optional<textfile::Digest>& current);

const SceneVersion* versionWithId(const SceneHistory& history, uint64_t id);
// The newest version the file holds now; nothing when it holds none.
const SceneVersion* currentVersion(const SceneHistory& history, const std::optional<textfile::Digest>& current);

// A new id for a change across maps: 8 lowercase hex digits, drawn afresh
// each time, so the same edit made twice (after a revert) is two changes.
Text newChangeId();
// Whether `text` has the form newChangeId gives.
bool isChangeId(std::string_view text);

// Stores how many days old versions are kept (at least 1).
bool storeKeepDays(std::string_view scenePath, uint32_t days);

// The change an undo after a restart takes back: the version the file holds
// (an undo's own version stands for the one it went back to), and the version
// before it, to write back. Nothing when the file is not the newest version
// or that version has nothing before it.
struct HistoryUndo {
    SceneVersion change;  // what is taken back
    uint64_t backTo = 0;  // the version written back
};
std::optional<HistoryUndo> historyUndoOffer(const SceneHistory& history, const std::optional<textfile::Digest>& current);


// An undo stands for the version it went back to: the next undo goes
// further back, never forward again.
const SceneVersion* standsFor(const SceneHistory& history, const SceneVersion* v);

}  // namespace core
