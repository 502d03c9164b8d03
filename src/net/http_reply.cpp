// Reading reply members, and the small text and number tools of the client.
#include <json/json.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "net/http_ctrl.h"

namespace {

// The span of the member's value in text, per the scan of ParseFromString.
bool FindValue(const char* text, const char* name, const char** begin, const char** end) {
    if (!text || !name || !*name) return false;
    const size_t nameLen = strlen(name);
    for (const char* p = text; *p; ++p) {
        if (p != text && p[-1] != '"') continue;
        if (strncmp(p, name, nameLen) != 0) continue;
        if (p[nameLen] != '"' || p[nameLen + 1] != ':') continue;
        const char* open = p + nameLen + 2;
        if (*open == '\0') return false;
        const char* close = strchr(open + 1, '"');
        if (!close) return false;
        *begin = open + 1;
        *end = close;
        return true;
    }
    return false;
}

// Whole UTF-8 characters of [begin, end) into dest of `size` bytes, zero-terminated.
void CopySpan(char* dest, size_t size, const char* begin, const char* end) {
    size_t n = static_cast<size_t>(end - begin);
    if (n > size - 1) {
        n = size - 1;
        // Back off to the lead byte of a character that would cross the end.
        while (n > 0 && (static_cast<unsigned char>(begin[n]) & 0xC0) == 0x80) --n;
    }
    memcpy(dest, begin, n);
    dest[n] = '\0';
}

// atoi without its undefined overflow: out-of-range values stop at the int limits.
int ToInt(const char* text) {
    errno = 0;
    const long value = strtol(text, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

int CHttpCtrl::ParseFromString(char* dest, size_t destSize, const char* text, const char* name) {
    if (!dest || destSize == 0) return 0;
    dest[0] = '\0';
    const char* begin = nullptr;
    const char* end = nullptr;
    if (!FindValue(text, name, &begin, &end)) return 0;
    CopySpan(dest, destSize, begin, end);
    return static_cast<int>(begin - 1 - text);
}

int CHttpCtrl::ParseFromInt(const char* text, const char* name) {
    const char* begin = nullptr;
    const char* end = nullptr;
    // The value ends at a '"', which stops the number.
    return FindValue(text, name, &begin, &end) ? ToInt(begin) : 0;
}

std::string CHttpCtrl::Convert_JsontoChar(const Json::Value& root, const char* name,
                                          const char* fallback) {
    const std::string otherwise = fallback ? fallback : "";
    if (!name || !root.isObject() || !root.isMember(name)) return otherwise;
    const Json::Value& value = root[name];
    switch (value.type()) {
        case Json::stringValue:
        case Json::intValue:
        case Json::uintValue:
        case Json::realValue:
        case Json::booleanValue:
            return value.asString();
        default:
            return otherwise;
    }
}

int CHttpCtrl::Convert_JsontoInt(const Json::Value& root, const char* name, const char* fallback) {
    return ToInt(Convert_JsontoChar(root, name, fallback).c_str());
}

std::string CHttpCtrl::urlencode(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char c : text) {
        const unsigned char b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
            b == '-' || b == '.' || b == '_' || b == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0x0F];
        }
    }
    return out;
}

int CHttpCtrl::GetRand(int upper, int lower) {
    const int r = randTable[randPt];
    randPt = randPt + 1 >= kRandTableSize ? 0 : randPt + 1;
    // An empty or upside-down range has only its lower bound.
    const long long span = static_cast<long long>(upper) - lower;
    if (span <= 0) return lower;
    return static_cast<int>(lower + r % span);
}
