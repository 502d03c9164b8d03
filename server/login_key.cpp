/*
 * Makes the random keys that logins and match sessions use, and hashes and compares them for the
 * side that keeps only a hash.
 */
#include "server/login_key.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace tamble {

std::string NewLoginKey() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
    static const char kHex[] = "0123456789abcdef";
    std::string key;
    key.reserve(2 * sizeof bytes);
    for (const unsigned char b : bytes) {
        key += kHex[b >> 4];
        key += kHex[b & 15];
    }
    return key;
}

std::string HashLoginKey(std::string_view key) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(key.data(), key.size(), digest, &length, EVP_sha256(), nullptr) != 1) return {};
    return std::string(reinterpret_cast<const char*>(digest), length);
}

bool SameKeyHash(std::string_view a, std::string_view b) {
    // HashLoginKey returns an empty text on failure, so two failures must not match. Equal sizes
    // keep the comparison within both views.
    return !a.empty() && a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace tamble
