// One change across several maps. Every map is locked (in the order of their
// paths, so two such changes can never each hold a map the other waits
// for), read, checked and edited before any is written: a map that refuses
// leaves every map as it was. Then each map is written once. When a write
// fails after others were written, those are put back to the text they
// held, through the same replace (their history shows the change and its
// taking back), so nothing is left half done.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "core/changes/scene_change.h"
#include "core/scene/object_edit.h"
#include "core/search/object_find.h"
#include "textfile/digest.h"

namespace core {

struct MapEdit {
    Text path;  // each map once, each in its own folder (a map's folder is its writer lock)
    SceneEditor edit;
    std::optional<textfile::Digest> onlyIfDigest;  // refused unless the text read has this digest
};

struct AcrossMapsOutcome {
    std::vector<SceneChangeOutcome> maps;  // in the order given
    bool refused = false;                  // nothing was written anywhere (see each map's refusal)
    std::optional<size_t> failedAt;        // the map whose write failed after others were written
    std::vector<size_t> putBack;           // written, then put back after that failure
    std::vector<size_t> notPutBack;        // written and could not be put back (changed meanwhile, or the write failed)
    Text changeId;                         // what every map's history calls this change, when written
    bool done() const { return !refused && !failedAt; }
};

// Says what the change was for map k's history once every map is ready and
// it is known how many maps it changes, from the map's own note (its edit's,
// or the options'). Without one, a map's own note says it is part of the
// whole when the change spans more than one map: "删除 lamp_2（共 3 张地图）".
using AcrossMapsNote = std::function<VersionNote(size_t mapsChanged, size_t k, const VersionNote& own)>;
AcrossMapsOutcome rewriteSceneFiles(std::vector<MapEdit> edits, SceneChangeOptions options,
                                    const AcrossMapsNote& note = nullptr);

// The model of every object `query` finds on each map becomes `newModel`
// (GBK, one line); only the model's bytes change. A map where nothing is
// found is not written. The history names it "替换模型：旧 → 新（N 张地图）"
// with `oldModel` as the user gave it. `replaced`: the lines on each map.
AcrossMapsOutcome replaceModels(const std::vector<Text>& paths, const FindQuery& query, const Text& oldModel,
                                const Text& newModel, SceneChangeOptions options,
                                std::vector<std::vector<uint32_t>>* replaced);

// The edit add makes: the entries appended as that many adds would.
SceneEditor entriesAppender(std::vector<Text> entries);
// The edit remove makes: the objects whose blocks start on `lines` taken out.
// `keepWayBack`: the change keeps the few bytes that lead back, for an undo
// of this run.
SceneEditor linesRemover(std::vector<uint32_t> lines, bool keepWayBack = false);
// The edit apply makes: each row's own change; `made` (kept alive by the
// caller) tells what each took. Its way back is its delta.
SceneEditor rowsChanger(ObjectChangeRows rows, std::vector<TakenChange>* made);
SceneEditor rowsChanger(std::vector<ObjectChangeRow> rows, std::vector<TakenChange>* made);

// Copies the objects whose blocks start on `lines` of the map at `fromPath`
// (each once) to the end of the map at `toPath`: their whole blocks byte for
// byte, moved by `change`'s offset when it has one (exact decimal sums), the
// count raised by as many, as that many adds would append them. `move`: they
// also leave the first map, as remove takes them out. `ifDigest` guards the
// first map. One change across the two maps (maps[0] the first, maps[1] the other).
AcrossMapsOutcome copyObjectsBetweenMaps(const Text& fromPath, const std::vector<uint32_t>& lines, const Text& toPath,
                                         const ObjectChange& change, bool move,
                                         std::optional<textfile::Digest> ifDigest, SceneChangeOptions options);

// Takes back the parts of a change across maps made in this run (records
// whose files must still hold exactly what each wrote), as one change across
// those maps; `what` names it in each map's history.
AcrossMapsOutcome undoAcrossMaps(const std::vector<ChangeRecord>& parts, const Text& what, SceneChangeOptions options);

// The maps (positions in `paths`) whose history holds a part of the change
// `changeId`; `mapsChanged`, how many maps those parts say the change wrote
// (more than found when a map's history no longer holds its part).
std::vector<size_t> mapsOfChange(const std::vector<Text>& paths, std::string_view changeId, uint32_t* mapsChanged);

// Takes the change `changeId` back on each map of `paths` (its maps, as
// mapsOfChange finds them), as one change across maps: each map gets back
// the version its part was made from, only while the file still holds the
// bytes its part wrote (notAsWritten otherwise; noSuchVersion when its
// history does not hold the change, versionLost when the version before
// cannot be rebuilt). `differences`, when given: what each map would get back.
AcrossMapsOutcome revertChangeAcrossMaps(const std::vector<Text>& paths, std::string_view changeId,
                                         SceneChangeOptions options,
                                         std::vector<ObjectDifference>* differences = nullptr);

}  // namespace core
