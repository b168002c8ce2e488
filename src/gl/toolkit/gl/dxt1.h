/// @file
/// A DXT1 (S3TC) encoder: 4 x 4 blocks of RGBA bytes into 8-byte blocks, and
/// a square image's whole mip chain, each level a 2 x 2 box-filtered half of
/// the one before. No OpenGL and no Windows here, only pixels in and blocks
/// out; the chain goes to the driver through CreateCompressedTexture
/// (gl/textures.h) with GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, where
/// glExtensions.hasTextureCompression and S3TC are offered:
/// @code
/// unsigned int levels = 0;
/// unsigned char* blocks = (unsigned char*)malloc(Dxt1ChainBytes(256, &levels));
/// unsigned char* work = (unsigned char*)malloc(256 * 256 * 4);
/// CompressedImage image = {blocks, 256, 0, 0, 0, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT};
/// image.mipCount = EncodeDxt1Chain(rgba, 256, work, blocks);
/// GLuint texture = CreateCompressedTexture(&image, 1);
/// free(work);
/// free(blocks);
/// @endcode
#pragma once

enum {
    kDxt1BlockBytes = 8  ///< bytes of one compressed 4 x 4 block
};

/// One 4 x 4 block of RGBA bytes (row after row, 16 texels of 4 bytes; alpha
/// is not read) into 8 bytes: two RGB565 end colours, low byte first, then
/// 2-bit indices, row 0 in the first byte, leftmost texel in the lowest bits.
/// The end colours are the two texels farthest apart, so a block of two
/// colours, or of colours along one line, is coded within the format's own
/// rounding. Never uses the transparent index.
void EncodeDxt1Block(const unsigned char* rgba, unsigned char* out);

/// The bytes of every level of a square chain from size texels down to 1
/// (a level under 4 texels still takes one whole block); levels, when not
/// null, receives the number of levels.
unsigned int Dxt1ChainBytes(unsigned int size, unsigned int* levels);

/// Compresses a square RGBA image (size a power of two, row after row) and
/// every level below it, each a 2 x 2 box-filtered half of the one before,
/// into out, which holds Dxt1ChainBytes(size) bytes, level 0 first. work
/// must hold size * size * 4 bytes; rgba is not written.
/// @return the number of levels written.
unsigned int EncodeDxt1Chain(const unsigned char* rgba, unsigned int size, unsigned char* work,
                             unsigned char* out);
