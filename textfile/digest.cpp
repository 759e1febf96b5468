#include "textfile/digest.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace textfile {

Digest digestOf(std::string_view bytes) {
    const XXH128_hash_t h = XXH3_128bits(bytes.data(), bytes.size());
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, h);
    Digest out{};
    for (size_t i = 0; i < out.size(); ++i) out[i] = canonical.digest[i];
    return out;
}

}  // namespace textfile
