/*
 * Hashes bytes in one call with XXH3, and turns digests into hex text and back.
 */
#include "textfile/digest.h"

#include "textfile/digest_hash.h"

namespace textfile {

Digest digestOf(std::string_view bytes) {
    return digestOfHash(XXH3_128bits(bytes.data(), bytes.size()));
}

uint64_t hashOf(std::string_view bytes) { return XXH3_64bits(bytes.data(), bytes.size()); }

std::string digestHex(const Digest& digest) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char b : digest) {
        // The high half goes first, so byte 0x3f becomes "3f"; digestFromHex relies on the same
        // order.
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

std::optional<Digest> digestFromHex(std::string_view hex) {
    const auto value = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    Digest out{};
    // Checking the length first keeps both indexes below inside the text.
    if (hex.size() != 2 * out.size()) return std::nullopt;
    for (size_t i = 0; i < out.size(); ++i) {
        const int high = value(hex[2 * i]), low = value(hex[2 * i + 1]);
        // One bad digit rejects the whole text, so no partly filled digest gets out.
        if (high < 0 || low < 0) return std::nullopt;
        out[i] = static_cast<unsigned char>(high << 4 | low);
    }
    return out;
}

}  // namespace textfile
