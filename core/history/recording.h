// Recording a change in the history, by the one locked replace under the
// writer lock: before the write, after it, and after a write that did not happen.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/history/journal.h"
#include "core/scene/scene_delta.h"
#include "textfile/digest.h"
#include "textfile/files.h"

namespace core {

// Recording, by the one locked replace, under the writer lock. Before the
// write: the file as found (when it is not the newest version known) and the
// version about to be written, both flushed; gives the new version's id, or
// the error that stopped it (then nothing may be written). `delta`, when the
// change knows it, is the file text of a delta from the text read to the new one.
struct VersionRecording {
    uint64_t id = 0;
    uint64_t foundId = 0;  // the file as found, when it was kept (as a second name where links work)
    textfile::FileError error;
};
VersionRecording recordVersionBeforeWrite(std::string_view scenePath, const textfile::FileText& read,
                                          const std::optional<textfile::Digest>& readDigest, std::string_view newText,
                                          const textfile::Digest& newDigest, std::optional<int32_t> newCount,
                                          const VersionNote& note, std::string_view delta = {});
// After the write: the version is marked done, old versions are pruned
// (kept whole where the oldest kept one needs it), and files of the folder
// that no version kept names (left by a refused write or a stopped prune)
// are removed. Best effort: the write has happened.
void recordVersionWritten(std::string_view scenePath, uint64_t id, std::string_view newText,
                          const textfile::Digest& newDigest);
// After a write that did not happen: a found version kept as a second name
// of the file, which another program may still write in place, becomes a
// copy of its own (or, failing that, is taken out of the history).
void recordVersionNotWritten(std::string_view scenePath, const VersionRecording& recorded);

}  // namespace core
