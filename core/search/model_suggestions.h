// The models the game uses, most used first, as the find window offers them
// while one types in its 模型 box.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

#include "textfile/text.h"

namespace core {

struct ModelUse {
    textfile::Text model;  // as the files spell it (GBK)
    int64_t uses = 0;
};

// Every map of the folder read in turn and its models counted, each spelling
// on its own; most used first, ties in byte order. A map that cannot be read
// adds nothing. Once `stop` is set, the maps not yet read are left out.
std::vector<ModelUse> modelsByUse(std::string_view folder, const std::atomic<bool>* stop = nullptr);

// At most `most` of the models, in their order, that what was typed fits:
// a pattern when it holds "*" or "?", else anywhere in the model; ASCII
// letters in either case. Nothing typed fits every model.
std::vector<textfile::Text> modelsFitting(const std::vector<ModelUse>& models, std::string_view typed, size_t most);

}  // namespace core
