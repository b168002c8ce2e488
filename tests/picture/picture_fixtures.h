// Test pictures made in memory: a small pattern of four coloured quarters
// written as PNG, JPEG, BMP or TGA by stb_image_write (its own copy, apart
// from the product's), and the byte surgery the bad-input cases need.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

enum FixtureFormat { kFixturePng, kFixtureJpeg, kFixtureBmp, kFixtureTga, kFixtureTgaRle };

typedef std::vector<unsigned char> Bytes;

// The pattern's texel (x, y) of a width x height picture, rows top first:
// red top-left, green top-right, blue bottom-left, white bottom-right, with
// alpha 255 (the formats without alpha are written as RGB).
void PatternTexel(int x, int y, int width, int height, unsigned char rgba[4]);
// width x height RGBA texels of the pattern, rows top first.
Bytes PatternTexels(int width, int height);
// The pattern as a whole file of format.
Bytes MakePictureFile(FixtureFormat format, int width, int height);
// A PNG of width x height (bit depth, colour type and interlace method as
// IHDR has them) whose
// image data is one zlib stream of inflatedBytes zero bytes, compressed
// about 1000 to 1 (dynamic Huffman codes, 258-byte matches of 2 bits): a
// valid, black picture when inflatedBytes is the size of its rows, a
// decompression bomb when it is far more.
Bytes MakeZeroPng(uint32_t width, uint32_t height, int depth, int colourType, uint64_t inflatedBytes,
                  int interlaced = 0);
// The bytes of a PNG's rows, filter bytes included, in Adam7's seven passes
// when interlaced.
uint64_t PngRowsBytes(uint32_t width, uint32_t height, int depth, int samples, int interlaced = 0);
// The name of format, for messages.
const char* FixtureFormatName(FixtureFormat format);
// Stores value big-endian / little-endian at bytes[at..].
void PutBe32(Bytes& bytes, size_t at, uint32_t value);
void PutLe16(Bytes& bytes, size_t at, unsigned value);
void PutLe32(Bytes& bytes, size_t at, uint32_t value);
// Offset of the first PNG chunk of that type (its length field), or 0.
size_t FindPngChunk(const Bytes& png, const char* type);
// PNG's CRC-32 of count bytes, a bit at a time: the plain definition, apart
// from the product's table-driven and folded ones.
uint32_t BitwiseCrc(const unsigned char* bytes, size_t count);
// Recomputes the CRC of the PNG chunk whose length field is at at.
void FixPngCrc(Bytes& png, size_t at);
// Recomputes the CRCs of every whole chunk of png.
void FixAllPngCrcs(Bytes& png);
// Offset of the first JPEG marker FF code (at its 0xFF), or 0.
size_t FindJpegMarker(const Bytes& jpeg, unsigned char code);
// Writes bytes to path; true on success.
bool WriteFixtureFile(const std::string& path, const Bytes& bytes);
