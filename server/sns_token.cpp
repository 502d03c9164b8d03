/*
 * Makes and checks signed login tokens, and reads or creates the file that holds their key. Making
 * and checking both run the same MAC function over the same "account.expiry" text, so the two must
 * change together. Checking goes from shape to signature to account to time, and the first failure
 * decides the answer. Creating a key file ends by reading it back through the ordinary reader, so
 * a new key meets the same conditions as an old one.
 */
#include "server/sns_token.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "server/protocol.h"

namespace tamble {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
// SHA-256 gives 32 bytes, written as two hex digits each.
constexpr size_t kMacHexDigits = 64;
// A key file is a line of hex; anything much longer is not one.
constexpr size_t kMaxKeyFileBytes = 4096;

// The digits must stay lower-case: CheckSnsToken refuses a MAC with upper-case ones and compares
// the text byte by byte.
std::string Hex(const unsigned char* bytes, size_t size) {
    std::string text;
    text.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        text += kHexDigits[bytes[i] >> 4];
        text += kHexDigits[bytes[i] & 0x0f];
    }
    return text;
}

// Takes both cases, because a key file may use either; -1 stands for anything that is not a hex
// digit.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Returns an empty string when HMAC fails. Both callers test for that, so a failure cannot pass
// for a signature.
std::string Mac(std::string_view key, std::string_view signedPart) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(signedPart.data()), signedPart.size(), mac,
              &size))
        return {};
    return Hex(mac, size);
}

}  // namespace

std::string MakeSnsToken(std::string_view key, std::string_view account, int64_t expiry) {
    if (account.empty() || expiry < 0) return {};
    std::string signedPart = std::string(account) + "." + std::to_string(expiry);
    const std::string mac = Mac(key, signedPart);
    if (mac.empty()) return {};
    return signedPart + "." + mac;
}

SnsTokenCheck CheckSnsToken(std::string_view key, std::string_view token, std::string_view account,
                            int64_t now) {
    // From the right: an account may hold dots, the expiry and the MAC cannot.
    const size_t macDot = token.rfind('.');
    // The test for 0 also protects the next search: macDot - 1 would wrap around to the largest
    // size_t and search the whole token again.
    if (macDot == std::string_view::npos || macDot == 0) return SnsTokenCheck::kMalformed;
    const size_t expiryDot = token.rfind('.', macDot - 1);
    if (expiryDot == std::string_view::npos || expiryDot == 0) return SnsTokenCheck::kMalformed;
    const std::string_view signedPart = token.substr(0, macDot);
    const std::string_view mac = token.substr(macDot + 1);
    int64_t expiry = 0;
    if (mac.size() != kMacHexDigits ||
        !ParseDecimal(token.substr(expiryDot + 1, macDot - expiryDot - 1), false,
                      INT64_C(999999999999), &expiry))
        return SnsTokenCheck::kMalformed;
    // Upper-case digits are turned away here as malformed; further down they would fail the
    // comparison and be reported as forged.
    for (const char c : mac)
        if (HexValue(c) < 0 || (c >= 'A' && c <= 'F')) return SnsTokenCheck::kMalformed;
    // The MAC first, so that nothing but a holder of the key learns how a token fares.
    const std::string expected = Mac(key, signedPart);
    // The size is tested first because an empty result from Mac would make the comparison read
    // past its end. A failed HMAC thus counts as forged.
    if (expected.size() != kMacHexDigits ||
        CRYPTO_memcmp(expected.data(), mac.data(), kMacHexDigits))
        return SnsTokenCheck::kForged;
    // The account and expiry are covered by the MAC, so from here on they are known to be what the
    // key's holder signed.
    if (token.substr(0, expiryDot) != account) return SnsTokenCheck::kWrongAccount;
    if (now > expiry) return SnsTokenCheck::kExpired;
    return SnsTokenCheck::kValid;
}

const char* SnsTokenCheckName(SnsTokenCheck check) {
    switch (check) {
        case SnsTokenCheck::kValid:
            return "valid";
        case SnsTokenCheck::kMalformed:
            return "malformed";
        case SnsTokenCheck::kWrongAccount:
            return "for another account";
        case SnsTokenCheck::kExpired:
            return "expired";
        case SnsTokenCheck::kForged:
            return "forged";
    }
    return "?";
}

bool ReadSnsKeyFile(const std::string& path, std::string* key, std::string* error) {
    // The file is opened first and examined through the descriptor, so the type and mode checked
    // below belong to the very file that is read. O_NOFOLLOW refuses a path whose last part is a
    // symbolic link.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        *error = "cannot open the key file " + path + ": " + strerror(errno);
        return false;
    }
    struct stat st;
    std::string text;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok) {
        *error = "the key file " + path + " is not a regular file";
    } else if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        ok = false;
        *error = "the key file " + path + " is open to group or others (chmod 600 it)";
    } else {
        // One byte more than the limit, so that a file that is too long shows as such instead of
        // looking like one that just fits.
        char buffer[kMaxKeyFileBytes + 1];
        ssize_t n = 0;
        while (ok && text.size() <= kMaxKeyFileBytes &&
               (n = ::read(fd, buffer, sizeof buffer)) != 0) {
            // An interrupted read is simply tried again; the condition of the loop repeats the
            // call.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0)
                ok = false;
            else
                text.append(buffer, static_cast<size_t>(n));
        }
        if (!ok) *error = "cannot read the key file " + path;
    }
    ::close(fd);
    if (!ok) return false;

    std::string bytes;
    // The first digit of a pair while it waits for the second, or -1 when none is waiting. "4f"
    // sets it to 4, then adds the byte 0x4f. Blanks are skipped even inside a pair.
    int high = -1;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        const int value = HexValue(c);
        // The length test sits here so that an overlong file is refused at its first non-blank
        // character. One that holds nothing but blanks yields no bytes and fails the minimum
        // below.
        if (value < 0 || text.size() > kMaxKeyFileBytes) {
            *error = "the key file " + path + " does not hold a key in hex";
            OPENSSL_cleanse(text.data(), text.size());
            return false;
        }
        if (high < 0) {
            high = value;
        } else {
            bytes += static_cast<char>(high << 4 | value);
            high = -1;
        }
    }
    OPENSSL_cleanse(text.data(), text.size());
    // A digit still waiting means that their number was odd.
    if (high >= 0 || bytes.size() < kMinSnsKeyBytes) {
        *error = "the key in " + path + " must be an even number of hex digits, at least " +
                 std::to_string(kMinSnsKeyBytes * 2);
        return false;
    }
    *key = std::move(bytes);
    return true;
}

bool ReadOrMakeSnsKeyFile(const std::string& path, std::string* key, std::string* error) {
    unsigned char bytes[kNewSnsKeyBytes];
    // Drawn before it is known whether a file is needed; when one exists already, these bytes are
    // wiped unused.
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        *error = "no random bytes for a new key";
        return false;
    }
    // O_EXCL: a file made meanwhile by another process is read, never overwritten.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        const std::string text = Hex(bytes, sizeof bytes) + "\n";
        // A short write counts as a failure, and fsync makes sure the key is on the disk before
        // anyone signs with it.
        const bool written =
            ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
            ::fsync(fd) == 0;
        ::close(fd);
        OPENSSL_cleanse(bytes, sizeof bytes);
        // The partial file is removed, since the next start would find it and try to read it as
        // the key.
        if (!written) {
            ::unlink(path.c_str());
            *error = "cannot write the key file " + path;
            return false;
        }
    } else {
        OPENSSL_cleanse(bytes, sizeof bytes);
        // EEXIST is the ordinary case of a key made earlier and falls through to the reader.
        if (errno != EEXIST) {
            *error = "cannot make the key file " + path + ": " + strerror(errno);
            return false;
        }
    }
    return ReadSnsKeyFile(path, key, error);
}

}  // namespace tamble
