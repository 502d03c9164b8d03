/*
 * Hands the same bytes, zero bytes included, to the font description parser and the UTF-8 decoder,
 * ignoring their results.
 */
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/label_bmfont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    pf::BMFontInfo info;
    pf::ParseBMFont(text, &info);
    std::vector<uint32_t> codes;
    pf::DecodeUtf8(text, &codes);
    return 0;
}
