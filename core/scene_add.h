// Adding entries to a scene file on disk: the one operation behind the
// window's add and the command line's, with the same reading, refusals and
// safe replace for both.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/scene_text.h"
#include "textfile/digest.h"

namespace core {

// The backup beside a replaced scene file: its name plus this.
inline constexpr std::string_view kBackupSuffix = ".bak";

enum class AddRefusal {
    none,
    cut,           // a 0x00 or 0x1A byte: writing back would lose what follows
    unreadable,    // missing, empty, read-only or held by another program
    noCountLine,   // no DummeyObjects count line (for one of the adds, in a batch)
    writeFailed,   // the file keeps its old content
};

struct SceneAddOutcome {
    AddRefusal refusal = AddRefusal::none;
    std::optional<int32_t> count;  // the count line's number after the adds (written or not)
    bool backedUp = false;          // the previous content is in the backup file
    // Of the bytes written, when asked for (to undo the add later); for a
    // single entry, also what the add changed. Empty when nothing was written
    // or the digest could not be computed.
    std::optional<textfile::Digest> written;
    uint64_t writtenSize = 0;
    SceneChange change;
};

// Adds the entries to the scene file at `path` as that many adds in a row
// would, reading the file as it is now and writing it once, keeping the
// previous content under path + ".bak". All or nothing. No entries: nothing
// is written.
struct SceneAddOptions {
    bool write = true;    // false: everything is checked, nothing written
    bool digest = false;  // keep a digest of what is written, for undo
};
SceneAddOutcome addEntriesToSceneFile(std::string_view path, const std::vector<Text>& entries,
                                      SceneAddOptions options);

}  // namespace core
