// A 128-bit digest of bytes (XXH3-128), to tell later whether a file still
// holds exactly what was written without keeping a copy of it. It guards
// against accidental change, not against an attacker, so a fast
// non-cryptographic hash does.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace textfile {

using Digest = std::array<unsigned char, 16>;

Digest digestOf(std::string_view bytes);

// As 32 lowercase hex digits, and back (either case); nothing for anything else.
std::string digestHex(const Digest& digest);
std::optional<Digest> digestFromHex(std::string_view hex);

}  // namespace textfile
