/* One copy of stb_image_write's PNG encoder for the encoder benchmark of
 * shots_bench: bench/CMakeLists.txt compiles this file once per variant,
 * straight with the compiler and exactly the flags the variant names, so
 * that none of the project's own flags reach it. REF_ENCODE names the
 * variant's function. The same header and the same defaults as the toolkit's
 * encoder (src/gl/codec/picture_encode.cpp): compression level 8, the filter
 * chosen per row. */
#include <stdlib.h>

#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#ifdef __cplusplus
extern "C"
#endif
    unsigned char*
    REF_ENCODE(const unsigned char* rgba, int width, int height, int* length)
{
    return stbi_write_png_to_mem(rgba, width * 4, width, height, 4, length);
}
