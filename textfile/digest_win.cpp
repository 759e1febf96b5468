// The system's own SHA-256 (bcrypt.dll ships with every Windows since Vista).
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <limits>

#include "textfile/digest.h"

namespace textfile {

std::optional<Digest> sha256(std::string_view bytes) {
    Digest out{};
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    // An NTSTATUS is negative on failure. When the provider does not open, the second call is
    // skipped and hash stays null, which the cleanup tests for.
    bool ok = BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) >= 0 &&
              BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) >= 0;
    // BCryptHashData takes at most 4 GiB a call.
    for (size_t done = 0; ok && done < bytes.size();) {
        // For 5 GiB the first pass takes 4294967295 bytes and the second the remaining 1073741825.
        const ULONG n = static_cast<ULONG>(std::min<size_t>(bytes.size() - done, std::numeric_limits<ULONG>::max()));
        ok = BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data() + done)), n, 0) >= 0;
        done += n;
    }
    ok = ok && BCryptFinishHash(hash, out.data(), static_cast<ULONG>(out.size()), 0) >= 0;
    // Reached on failure too, so neither handle leaks; the hash goes before the provider it was
    // made from.
    if (hash) BCryptDestroyHash(hash);
    if (algorithm) BCryptCloseAlgorithmProvider(algorithm, 0);
    if (!ok) return std::nullopt;
    return out;
}

}  // namespace textfile
