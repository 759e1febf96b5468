// Apart from digest.cpp, so that a program which never takes a digest in
// parts does not carry the hash's streaming code.
#include "textfile/digest_hash.h"

namespace textfile {

struct DigestInParts::State {
    XXH3_state_t xxh;
};

DigestInParts::DigestInParts() : state_(std::make_unique<State>()) { XXH3_128bits_reset(&state_->xxh); }

DigestInParts::~DigestInParts() = default;

void DigestInParts::add(std::string_view bytes) { XXH3_128bits_update(&state_->xxh, bytes.data(), bytes.size()); }

Digest DigestInParts::digest() const { return digestOfHash(XXH3_128bits_digest(&state_->xxh)); }

}  // namespace textfile
