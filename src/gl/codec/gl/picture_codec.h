/// @file
/// Pictures in memory, with no OpenGL and no Windows: decoding PNG, JPEG, BMP
/// and TGA files (by their content, whatever their name says) into RGBA
/// texels, with the checks that turn a truncated, corrupt or oversized file
/// into a reason instead of a crash; scaling to another size; flipping the
/// rows; and encoding RGBA texels as PNG. The picture loader (gl/picture.h)
/// and the screenshots (gl/screenshot.h) build on it, and a host build runs
/// it under AddressSanitizer against mutated files.
///
/// Buffers made here come from the C heap and are freed with
/// FreePictureBytes (texels) or FreeEncodedPicture (PNG bytes).
#pragma once

#include <stddef.h>
#include <stdint.h>

/// The largest side, in texels, of a picture DecodePicture accepts.
enum { kMaxPictureSide = 16384 };

/// The reason "out of memory", the one text of every picture and screenshot
/// call whose buffer the heap refused.
inline constexpr char kPictureOutOfMemory[] = "out of memory";

/// Decoded texels: width x height RGBA texels of 4 bytes, rows without gaps.
struct PictureImage {
    unsigned char* texels;  ///< width * height * 4 bytes, or null
    int width;              ///< in texels
    int height;             ///< in texels
};

/// Decodes a whole PNG, JPEG, BMP or TGA file held in bytes[0..byteCount)
/// into image, rows top first; the format is told by the content, the TGA
/// (which has no signature) by stb's own test. 1 on success (free
/// image->texels with FreePictureBytes). 0 with image zeroed and *reason one
/// fixed English text: "the file is empty", "not a PNG, JPEG, BMP or TGA
/// picture", "the picture has no pixels (zero width or height)", "the
/// picture is larger than 16384 pixels on a side", "the picture is too large
/// for memory" (a file of 2 GiB or more, or a picture whose rows or texels
/// the decoder cannot address, such as 16384 x 16384 of 16-bit samples),
/// "truncated PNG file" (or JPEG, BMP, TGA: the data ends before the
/// format's end, or before a run-length TGA's packets cover its pixels),
/// "corrupt or unsupported PNG data" (or JPEG, BMP, TGA: a bad checksum,
/// table or code, or a variant stb does not decode, such as 16-bit JPEG or
/// run-length BMP), "image data larger than its size allows" (the decoder
/// asked for more than the load's allowance: twice the file plus 48 bytes a
/// texel of the header's size, its sides padded by 32, plus 1 MiB) or "out of
/// memory" (the heap refused a request within the allowance). Not for two
/// threads at once: the allowance and stb's failure code are one record.
int DecodePicture(const unsigned char* bytes, size_t byteCount, PictureImage* image, const char** reason);
/// Why a picture of width x height texels cannot be taken: "the picture has
/// no pixels (zero width or height)" for a side below 1, "the picture is
/// larger than 16384 pixels on a side" for one beyond kMaxPictureSide; null
/// when both sides are within them. DecodePicture checks every header with it.
const char* PictureSizeReason(int64_t width, int64_t height);
/// Scales from into a new image of width x height texels (each 1 or more),
/// filtering (a Mitchell filter, alpha weighted): 1 on success, 0 with to
/// zeroed when memory runs out or a size is below 1.
int ScalePicture(const PictureImage* from, int width, int height, PictureImage* to);
/// Reverses the order of image's rows in place: top first becomes bottom
/// first, as glTexImage2D and glReadPixels count them, and back.
void FlipPictureRows(PictureImage* image);
/// Encodes image (rows top first) as a PNG file in a new buffer of
/// *byteCount bytes, freed with FreeEncodedPicture: the buffer, or null when
/// memory runs out.
unsigned char* EncodePicturePng(const PictureImage* image, size_t* byteCount);
/// Frees texels made by DecodePicture or ScalePicture; null is ignored.
void FreePictureBytes(void* bytes);
/// Frees a buffer of EncodePicturePng; null is ignored.
void FreeEncodedPicture(unsigned char* bytes);
