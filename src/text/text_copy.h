// Bounded copies of UTF-8 text into fixed buffers.
#pragma once

#include <cstddef>

// Copies src into dst of `size` bytes (size >= 1), always zero-terminated. Text that does not
// fit is cut before the character that would cross the end, so no partial UTF-8 sequence is
// left behind. Returns the bytes copied. A null src gives an empty text.
size_t CopyText(char* dst, size_t size, const char* src);
