// A map's file as list and find read it, and its objects as they print them:
// a row of the text table, of the CSV table, an object of the JSON.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "core/scene/scene_objects.h"
#include "textfile/text.h"

namespace cli {

// A scene file's whole bytes (terminator bytes and all: the reader reports
// them), or why it cannot be read.
struct SceneBytes {
    std::string bytes;
    std::string_view state;  // empty when read; else why not (GBK)
};
SceneBytes sceneBytes(const textfile::Text& path);

// name, x, y, z, model, yaw and line, joined by `separator`. For a CSV
// (`csv`) in UTF-8 (`gbk` false) an object whose name or model is not GBK (a
// damaged file) cannot be written as it is: refused, naming its line.
std::string objectFields(std::string_view text, const core::SceneObject& o, char separator, bool csv, bool gbk);

// The object as list --json gives it.
nlohmann::json objectJson(std::string_view text, const core::SceneObject& o);

}  // namespace cli
