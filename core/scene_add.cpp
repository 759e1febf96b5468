#include "core/scene_add.h"

#include "textfile/files.h"

namespace core {

using namespace textfile;

SceneAddOutcome addEntriesToSceneFile(std::string_view path, const std::vector<Text>& entries,
                                      SceneAddOptions options) {
    SceneAddOutcome out;
    // The file as it is now, at the path about to be written: another
    // program's edits since it was shown are kept.
    FileText current = readFileText(path);
    if (current.cut) {
        out.refusal = AddRefusal::cut;
    } else if (current.text.empty()) {
        out.refusal = AddRefusal::unreadable;
    } else if (!readObjectCount(current.text)) {
        out.refusal = AddRefusal::noCountLine;
    }
    if (out.refusal != AddRefusal::none) return out;
    if (entries.empty()) {
        out.count = readObjectCount(current.text);
        return out;
    }

    // At most two copies of a large scene at once: the file read and the new text.
    Text added;
    if (entries.size() == 1) {
        AddedScene one = withEntryAddedAndChange(current.text, *readObjectCount(current.text), entries.front());
        added = std::move(one.text);
        out.change = std::move(one.change);
    } else {
        std::optional<Text> all = withEntriesAdded(current.text, entries);
        if (!all) {
            out.refusal = AddRefusal::noCountLine;
            return out;
        }
        added = std::move(*all);
    }
    releaseText(current.text);
    out.count = readObjectCount(added);
    if (!options.write) return out;

    const ReplaceResult result = writeWholeFileKeepingBackup(path, added, concatTexts({path, kBackupSuffix}));
    if (!result.written) {
        out.refusal = AddRefusal::writeFailed;
        return out;
    }
    out.backedUp = result.backedUp;
    if (options.digest) {
        out.written = sha256(added);
        out.writtenSize = added.size();
    }
    return out;
}

}  // namespace core
