// A strong digest (SHA-256) of bytes, to tell later whether a file still
// holds exactly what was written without keeping a copy of it.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace textfile {

using Digest = std::array<unsigned char, 32>;

// Nothing when the system could not compute it.
std::optional<Digest> sha256(std::string_view bytes);

}  // namespace textfile
