// Flipping a picture's rows (on the toolkit's one flip,
// gl/internal/row_flip.h) and encoding PNG files in memory, on
// stb_image_write: what the screenshots need, apart from the decoders of
// picture_codec.cpp. No OpenGL and no Windows.
#include "gl/picture_codec.h"

#include "gl/internal/row_flip.h"

#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

void FlipPictureRows(PictureImage* image)
{
    FlipRows(image->texels, static_cast<size_t>(image->width) * 4,
             image->height > 0 ? static_cast<size_t>(image->height) : 0);
}

unsigned char* EncodePicturePng(const PictureImage* image, size_t* byteCount)
{
    *byteCount = 0;
    int length = 0;
    unsigned char* png = stbi_write_png_to_mem(image->texels, image->width * 4, image->width, image->height, 4, &length);
    if (png != NULL)
        *byteCount = static_cast<size_t>(length);
    return png;
}

void FreeEncodedPicture(unsigned char* bytes)
{
    STBIW_FREE(bytes);
}
