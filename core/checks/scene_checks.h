// The checks a map maker can act on, beside the reader's problems of form:
// objects doubled, a model with spaces around it or in another letter case
// than the rest of the game writes it, an object far outside the map, an
// orientation that is no rotation, an empty name or model. Plain functions
// from a read scene (and, for the letter case, the models of all the maps)
// to findings, for the command line, the window and the tests alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/scene/scene_objects.h"
#include "textfile/text.h"

namespace core {

enum class FindingKind {
    // Warnings.
    doubled,       // the same object twice: the later one (see checkScene)
    overlap,       // same model within 0.01 of a kept object, but turned or otherwise other
    modelSpacing,  // spaces or tabs before or after the model
    modelCase,     // the model differs only in ASCII letter case from one used more often
    stray,         // a coordinate far outside the box of all the other objects
    orientation,   // a Quaternion line that is not four numbers, or not a rotation
    emptyField,    // an empty name or model
    // Problems of form, as the reader finds them.
    objectWithoutBrace,
    unclosedBlock,
    noPosition,
    badPosition,
    noModel,
    noCountLine,
    terminatorByte,
    countMismatch,
};

// Its name in adder-cli's JSON and --fix: "doubled", "model-spacing", ...
std::string_view findingKindName(FindingKind kind);
std::optional<FindingKind> findingKindNamed(std::string_view name);
bool isWarning(FindingKind kind);
// The reader's problem a finding of form is; nothing for a warning.
std::optional<SceneProblemKind> problemKindOf(FindingKind kind);
// A fix exists for doubled, model spacing, model case and the count line.
bool hasFix(FindingKind kind);

// What one fix did, by kind, for the history and the undo to name.
struct FixedFindings {
    size_t doubled = 0;       // objects taken out
    size_t modelSpacing = 0;  // models trimmed
    size_t modelCase = 0;     // models respelled
    size_t countLine = 0;     // the count line made right (0 or 1)
    size_t total() const { return doubled + modelSpacing + modelCase + countLine; }
};

struct Finding {
    FindingKind kind;
    uint32_t line = 0;       // the object's line (or the problem's)
    uint32_t otherLine = 0;  // doubled, overlap: the earlier object's line
    textfile::Text spelling; // model case: the spelling used more often
};

// How many objects use each model, by its own bytes (empty ones left out).
std::unordered_map<std::string_view, int64_t> modelUses(const SceneObjects& read);

// The lines of a scene's objects by model: the letter case is judged once a
// model, however many objects use it.
using ModelLines = std::unordered_map<textfile::Text, std::vector<uint32_t>>;

// How often each model is written each way, over the maps of a game folder.
class ModelSpellings {
public:
    void count(const SceneObjects& read);
    void count(const ModelLines& models);  // as checkScene gives them: one pass less
    void add(std::string_view model, int64_t times);
    // The spelling of this model's letters used most, when it is used more
    // often than this one; nothing otherwise.
    std::optional<std::string_view> moreCommon(std::string_view model) const;

private:
    std::unordered_map<textfile::Text, std::unordered_map<textfile::Text, int64_t>> byFolded_;
};

// A model with its ASCII letters in lower case; GBK characters (and their
// second bytes, which may look like letters) stay as they are.
textfile::Text foldedModel(std::string_view model);

// The letter-case findings of a scene's objects by their model lines (unsorted).
std::vector<Finding> modelCaseFindings(const ModelLines& models, const ModelSpellings& spellings);

// The findings of one scene, in the order of their lines.
// Doubled means the same object twice, since its fix deletes: two objects
// agree when their blocks are byte for byte the same but for the Object line
// and the three Position numbers, and the positions are within 0.01 on every
// axis. Going down the file, an object is doubled when it agrees with an
// earlier object that is kept (not itself doubled), and names the earliest
// such: taking out every doubled object leaves no two that agree, and never
// one whose only partner went too. `spellings` counts
// the models of all the maps (this one included); none: no letter-case check.
// `models`, when given, receives the scene's model lines from the same pass
// (to judge the letter case once every map is counted).
std::vector<Finding> checkScene(std::string_view text, const SceneObjects& read, const ModelSpellings* spellings,
                                ModelLines* models = nullptr);

// The same findings for one map when the others' models are counted in
// `otherMaps`: this map's are added to it from the checks' own pass (so it
// then counts every map, as a fix of the letter case needs).
std::vector<Finding> checkSceneAmong(std::string_view text, const SceneObjects& read, ModelSpellings& otherMaps);

// The same object twice, as the doubled check takes it: blocks alike but for
// the Object line and the Position numbers, positions within 0.01 on every axis.
bool sameObjectTwice(std::string_view text, const SceneObject& a, const SceneObject& b);

// What a write is worth a word about in the objects it wrote (those on
// `lines`): an empty name or model, spaces around the model, the same object
// as another one on the map (naming the other's line). In the order of their lines.
std::vector<Finding> writtenObjectHints(std::string_view text, const SceneObjects& read,
                                        const std::vector<uint32_t>& lines);

// Fewer than this many objects with positions: no object is taken as a stray.
inline constexpr size_t kStrayMinimumObjects = 20;

}  // namespace core
