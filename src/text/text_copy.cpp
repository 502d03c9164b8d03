#include "text/text_copy.h"

#include <cstring>

size_t CopyText(char* dst, size_t size, const char* src) {
    if (!dst || size == 0) return 0;
    size_t len = src ? strnlen(src, size) : 0;
    if (len == size) {
        // Too long: step back over continuation bytes to the start of the cut character.
        len = size - 1;
        size_t start = len;
        while (start > 0 && (static_cast<unsigned char>(src[start]) & 0xC0) == 0x80) --start;
        len = start;
    }
    if (len) memcpy(dst, src, len);
    dst[len] = 0;
    return len;
}
