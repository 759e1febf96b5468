// The controller: one operation per window event, over an EditorView.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/changes/change_across_maps.h"
#include "core/changes/change_history.h"
#include "core/changes/refusal_text.h"
#include "core/changes/scene_change.h"
#include "core/checks/game_models.h"
#include "core/editor/editor_view.h"
#include "core/history/journal.h"
#include "core/texts/messages.h"

namespace core {

// What a load found, for saying why a map cannot be added to.
struct FileTextSummary {
    textfile::ReadOutcome outcome;
    bool cut;
    textfile::FileError error;
};

// One row of the history window: a version of the map shown, newest first.
struct HistoryRow {
    uint64_t id = 0;               // 0: the file as another program left it, not yet a version
    Text when, what, count, size;  // as shown (GBK)
    bool current = false;          // the file holds it now
    bool lost = false;             // it cannot be rebuilt exactly
};

struct MapHistory {
    std::vector<HistoryRow> rows;
    uint32_t keepDays = kDefaultKeepDays;
};

// How a change from the objects window went.
enum class WindowChange {
    done,
    unchanged,    // nothing to change, or nothing differed: nothing written
    fileChanged,  // the file is no longer the one the window read: said, nothing written
    refused,      // said, nothing written
};

class ItemEditor {
public:
    explicit ItemEditor(EditorView& view) : view_(view) {}
    ItemEditor(const ItemEditor&) = delete;
    ItemEditor& operator=(const ItemEditor&) = delete;

    void start();
    void saveGameFolder();
    void chooseGameFolder();
    void loadMap();
    void fillEmptyCoordinate(Axis axis);
    void composeEntry();
    void refreshPreview();
    void addEntry();
    // Takes back the newest change of this run not yet taken back, if the
    // file still holds exactly what that change wrote. Refused, it asks
    // whether to drop that change from the history (the file stays as it is).
    // With nothing of this run to take back on the map shown, it takes back
    // the newest change the map's history holds, while the file holds it.
    void undoLastChange();
    bool canUndo() const;
    // The window read the file at `path` and found these bytes: an undo of a
    // step on it that another program wrote over is greyed from now on.
    // True when that changed what the undo item shows.
    bool noteFileSeen(const Text& path, const textfile::Digest& seen);
    // How many adds have gone through this run.
    uint64_t addsMade() const { return addsMade_; }
    // Where the entry the last add wrote begins in its scene file, byte for
    // byte (an object's block starts there unless the file ended inside an
    // unclosed block).
    uint64_t lastAddedEntryAt() const { return lastAddedEntryAt_; }
    // The undo menu item's caption: what it takes back (GBK); greyed, why not.
    Text undoCaption() const;
    // The versions of the map shown, newest first.
    MapHistory mapHistory() const;
    // Asks, naming the version's time and what it undoes, and how the objects
    // differ, then writes that version back through the safe replace with the
    // backup; the revert can itself be undone. False when nothing was written.
    bool revertToVersion(uint64_t id);
    // A version of the map shown, rebuilt from its history; when it cannot
    // be, said why.
    std::optional<Text> versionText(uint64_t id) const;
    // How many days the map's history keeps old versions.
    bool setKeepDays(uint32_t days);
    // Whether the map shown has a backup to restore from.
    bool canRestore() const;
    // Asks, naming the file and the backup's time, then puts the backup's
    // bytes back through the safe replace; the restore can itself be undone.
    void restoreFromBackup();

    // From the objects window. The map shown and its path.
    Text mapName() const;
    // The map picked (0 to 21) and the game folder, as the main window has them.
    int32_t mapIndex() const { return view_.selectedMapIndex(); }
    Text gameFolder() const { return view_.folderText(); }
    Text scenePath() const { return currentPath(); }
    // The five boxes take an object's values (decimals rounded: the boxes
    // hold whole numbers).
    void useAsTemplate(std::string_view name, std::string_view x, std::string_view y, std::string_view z,
                       std::string_view model);
    // Two coordinate boxes take a point of the plan (rounded); the third stays.
    void placeAt(Axis first, std::string_view firstValue, Axis second, std::string_view secondValue);
    // Asks, listing the objects (the first ten and how many more), then takes
    // out the objects whose blocks start on these lines in one write with
    // the backup; the removal can be undone.
    void removeObjects(const std::vector<uint32_t>& lines);
    // Changes to objects the objects window read, named by line, from the
    // text whose digest is `seen` (refused otherwise). One write with the
    // backup, one undo step named by `kind` and the one object's name (or how
    // many). Nothing is said when it goes through.
    WindowChange changeObjects(const std::vector<uint32_t>& lines, const ObjectChange& change, ChangeKind kind,
                               const textfile::Digest& seen, std::string_view oneName);
    // Each object's own change, keeping only what differs from the file.
    WindowChange changeEachObject(const std::vector<ObjectChangeRow>& rows, const textfile::Digest& seen,
                                  std::string_view oneName);
    // `copies` copies of each object, appended; lastAddedEntryAt() is then
    // where the first copy begins.
    WindowChange duplicateObjects(const std::vector<uint32_t>& lines, uint32_t copies, const ObjectChange& change,
                                  const textfile::Digest& seen, std::string_view oneName, bool numbered = false);
    // Appends the objects whose blocks start on `lines` of `source` (the
    // clipboard's text), moved by `change`'s offset, to the map shown,
    // whatever it holds now (as an add does); lastAddedEntryAt() is then
    // where the first begins. One undo step "粘贴". A refusal is said.
    WindowChange pasteObjects(std::string_view source, const std::vector<uint32_t>& lines, const ObjectChange& change,
                              std::string_view oneName, uint32_t copies = 1);
    // Takes the objects out without asking (they are on the clipboard), from
    // the text whose digest is `seen`: one undo step "剪切".
    WindowChange cutObjects(const std::vector<uint32_t>& lines, const textfile::Digest& seen, std::string_view oneName);
    // A change across maps (the find window's): every map checked before
    // any is written, one undo step that takes it back on every map or on
    // none, named as `note` names it in each map's history ("撤销替换模型：a →
    // b（3 张地图）"). A refusal is said.
    WindowChange changeAcrossMaps(std::vector<MapEdit> edits, const VersionNote& note);
    // The models of every other map of the game folder than the one shown
    // (which the checks count from what they read): what the letter-case
    // check compares with. Maps are read again only when their files change.
    ModelSpellings otherMapsSpellings();
    // Fixes what the checks find of these kinds (on `line` alone when given)
    // in the text whose digest is `seen`: one write with the backup, one undo
    // step. Nothing is said when it goes through.
    WindowChange fixFindings(const std::vector<FindingKind>& kinds, std::optional<uint32_t> line,
                             const ModelSpellings& spellings, const textfile::Digest& seen);
    void release();

    const Text& sceneText() const { return sceneText_; }
    const Text& objectEntry() const { return objectEntry_; }
    int32_t objectCount() const { return objectCount_; }
    const Text& mapId() const { return mapId_; }

private:
    bool loadShowingEndsFirst(const Text& path);
    // Why the map just loaded cannot be added to, or nothing; shown in the preview.
    void noteLoadProblem(const Text& path, const FileTextSummary& read);
    Text currentPath() const;
    WindowChange afterWindowChange(const Text& path, SceneChangeOutcome& outcome, ChangeKind kind, const Text& subject);
    // After a load: what an undo from the map's history would take back.
    void findHistoryUndo();
    // Whether an undo takes back a change of this run (else one from the history).
    bool undoesThisRun() const;
    // The step of this run an undo would take back is on a file seen changed since.
    bool lastStepSeenChanged() const;
    void undoFromHistory();
    void undoAcrossMapsThisRun();
    void undoChangeAcrossMapsFromHistory(const SceneVersion& change);
    Text acrossMapsRefusal(const AcrossMapsOutcome& outcome, const std::vector<Text>& paths, RefusedChange kind) const;

    EditorView& view_;
    Text sceneText_;
    Text objectEntry_;
    int32_t objectCount_ = 0;
    Text mapId_;
    Text loadProblem_;          // why the map shown cannot be added to (GBK), or empty
    bool folderSaved_ = false;  // how the latest saveGameFolder went
    ChangeHistory history_;
    uint64_t addsMade_ = 0;
    uint64_t lastAddedEntryAt_ = 0;
    std::optional<HistoryUndo> historyUndo_;
    GameModels gameModels_;
    bool historyChangedElsewhere_ = false;  // the history's newest version is not the file
};

}  // namespace core
