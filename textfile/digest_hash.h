// The hash behind a digest (XXH3-128) and the digest's bytes from it, for
// digest.cpp and digest_in_parts.cpp. Internal to textfile/.
#pragma once

#define XXH_INLINE_ALL
#include <xxhash.h>

#include "textfile/digest.h"

namespace textfile {

// The hash's bytes in its canonical (big-endian) order.
inline Digest digestOfHash(XXH128_hash_t h) {
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, h);
    Digest out{};
    for (size_t i = 0; i < out.size(); ++i) out[i] = canonical.digest[i];
    return out;
}

}  // namespace textfile
