// A 128-bit digest of bytes (XXH3-128), to tell later whether a file still
// holds exactly what was written without keeping a copy of it. It guards
// against accidental change, not against an attacker, so a fast
// non-cryptographic hash does.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace textfile {

using Digest = std::array<unsigned char, 16>;

Digest digestOf(std::string_view bytes);

// The same digest taken a piece at a time as the bytes arrive, each piece
// while it is still in the cache: a large file read is not gone over again.
class DigestInParts {
public:
    DigestInParts();
    ~DigestInParts();
    DigestInParts(const DigestInParts&) = delete;
    DigestInParts& operator=(const DigestInParts&) = delete;
    void add(std::string_view bytes);
    Digest digest() const;  // of every piece added so far, in order

private:
    struct State;
    std::unique_ptr<State> state_;
};

// A 64-bit hash of bytes (XXH3-64), for telling apart many short texts
// quickly; equal hashes still need their bytes compared.
uint64_t hashOf(std::string_view bytes);

// As 32 lowercase hex digits, and back (either case); nothing for anything else.
std::string digestHex(const Digest& digest);
std::optional<Digest> digestFromHex(std::string_view hex);

}  // namespace textfile
