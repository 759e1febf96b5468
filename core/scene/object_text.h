// How the reader's problems, objects and a difference between two texts are
// said to the user.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/scene/scene_difference.h"
#include "core/scene/scene_objects.h"
#include "textfile/text.h"

namespace core {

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

// A field of the CSV tables the tool writes and reads, quoted where it must be.
textfile::Text csvField(std::string_view text);

// The titles of the table of objects found over maps (find --csv, the find
// window's export): what add, apply and remove --from read back.
inline constexpr std::string_view kFoundTableTitles = "map,name,x,y,z,model,yaw,line,digest";

// The lines that say how a version differs from the file: what it brings
// back, takes away and changes back (the first ten names of each and how
// many more), and both counts.
textfile::Text differenceText(const ObjectDifference& difference);

}  // namespace core
