/*
 * Takes SHA-256 with nettle and keeps the first 16 of its 32 bytes, as many as Digest holds.
 */
#include <nettle/sha2.h>

#include "textfile/digest.h"

namespace textfile {

std::optional<Digest> sha256(std::string_view bytes) {
    sha256_ctx ctx;
    sha256_init(&ctx);
    sha256_update(&ctx, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
    Digest out{};
    sha256_digest(&ctx, out.size(), out.data());
    return out;
}

}  // namespace textfile
