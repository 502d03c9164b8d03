/*
 * Turns page and sound numbers into resource names.
 */
#include "core/resource_list.h"

#include <cstdio>

namespace resources {

void HelpPageName(int page, bool korean, char* out, size_t size) {
    // Page 0 in Korean gives "help1_k".
    snprintf(out, size, "help%d_%c", page + 1, korean ? 'k' : 'e');
}

const char* SoundName(int number) {
    // The music is not in kSounds.
    if (number == kMusic.number) return kMusic.name;
    for (const SoundLoad& s : kSounds)
        if (s.number == number) return s.name;
    return nullptr;
}

}  // namespace resources
