/* The implementation of stb_image and stb_image_write, which the desktop takes from Debian's
   libstb; a page has no native library, so the web build compiles it from the same headers. */
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
