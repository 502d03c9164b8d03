// Whole decimal numbers read from text that a person wrote (options, hand-made stage maps).
#pragma once

#include <cerrno>
#include <cstdlib>
#include <string>

// True, with the value in `out`, when `text` is a whole decimal integer within [lo, hi].
inline bool ParseWholeNumber(const std::string& text, long lo, long hi, long* out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long v = strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    *out = v;
    return true;
}

// The same over long long, for ranges past 32 bits where long has only 32 (WebAssembly).
inline bool ParseWholeNumber(const std::string& text, long long lo, long long hi, long long* out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    *out = v;
    return true;
}
