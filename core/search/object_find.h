// Finding objects in a scene by what the user knows of them: a pattern of
// the name, of the model, a box they stand in, a kind of finding of the
// checks. Every filter given must hold.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "core/checks/scene_checks.h"
#include "core/scene/scene_objects.h"
#include "core/search/name_pattern.h"

namespace core {

// Inclusive on every axis; the corners in either order.
struct FindBox {
    std::array<double, 3> low{}, high{};
};
FindBox boxBetween(const std::array<double, 3>& a, const std::array<double, 3>& b);
// "X1,Y1,Z1,X2,Y2,Z2": two corners, whole or decimal numbers as a Position
// line holds them; nothing for any other text.
std::optional<FindBox> boxFromText(std::string_view text);
// The box as boxFromText reads it, widened to whole numbers.
textfile::Text boxText(const FindBox& box);

struct FindQuery {
    std::optional<NamePattern> name, model;
    std::optional<FindBox> box;                // an object without a position is never in it
    std::optional<FindingKind> kind;           // objects the checks find this of
    const ModelSpellings* spellings = nullptr; // for the letter-case kind: the other maps' models
};

// The objects of the scene every filter given holds for, in the file's order.
std::vector<const SceneObject*> findObjects(std::string_view text, const SceneObjects& read, const FindQuery& query);

}  // namespace core
