#include "core/resource_list.h"

#include <cstdio>

namespace resources {

void HelpPageName(int page, bool korean, char* out, size_t size) {
    snprintf(out, size, "help%d_%c", page + 1, korean ? 'k' : 'e');
}

}  // namespace resources
