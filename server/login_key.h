// Login keys: handed to the game at each login, kept by the server only as a hash.
#pragma once

#include <string>
#include <string_view>

namespace tamble {

// 128 random bits from OpenSSL as 32 lower-case hex digits (the game keeps 39 characters).
// Empty when the generator fails.
std::string NewLoginKey();

// SHA-256 of the key, 32 raw bytes. A hash without salt is enough: the keys are random.
std::string HashLoginKey(std::string_view key);

// Compares two hashes in constant time.
bool SameKeyHash(std::string_view a, std::string_view b);

}  // namespace tamble
