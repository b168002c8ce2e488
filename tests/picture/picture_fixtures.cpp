// Test pictures made in memory with stb_image_write, and byte surgery on them.
#include "picture/picture_fixtures.h"

#include <stdio.h>
#include <string.h>

#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

// Builds picture files as byte vectors and patches bytes in them. MakePictureFile draws the
// pattern through PatternTexels and lets the stb writers hand their output to Append, which
// collects it in one Bytes. MakeZeroPng bypasses stb: ZeroZlib packs the deflate stream bit by bit
// through BitWriter, and AppendChunk frames it. The chunk helpers rely on the length field already
// stored in the file, so it has to be written before the CRC is computed.
static void Append(void* context, void* data, int size)
{
    Bytes* out = static_cast<Bytes*>(context);
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// Works on the reflected polynomial, so bits leave at the low end. The all-ones start makes
// leading zero bytes count, and the final inversion gives 0 for an empty range.
uint32_t BitwiseCrc(const unsigned char* bytes, size_t count)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFu;
}

void PatternTexel(int x, int y, int width, int height, unsigned char rgba[4])
{
    static const unsigned char kQuarters[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    // The column gives bit 0 and the row bit 1 of the index. An odd side gives its middle to the
    // left or top: at width 13, x = 6 has 12 < 13 and stays left, so the split is 7 and 6 columns.
    int quarter = (x * 2 >= width ? 1 : 0) + (y * 2 >= height ? 2 : 0);
    memcpy(rgba, kQuarters[quarter], 3);
    rgba[3] = 255;
}

Bytes PatternTexels(int width, int height)
{
    Bytes texels(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            PatternTexel(x, y, width, height, &texels[(static_cast<size_t>(y) * width + x) * 4]);
    return texels;
}

Bytes MakePictureFile(FixtureFormat format, int width, int height)
{
    Bytes texels = PatternTexels(width, height);
    Bytes rgb;
    for (size_t i = 0; i < texels.size(); i += 4)
        rgb.insert(rgb.end(), texels.begin() + i, texels.begin() + i + 3);
    Bytes file;
    switch (format) {
    case kFixturePng:
        stbi_write_png_to_func(Append, &file, width, height, 4, texels.data(), width * 4);
        break;
    case kFixtureJpeg:
        stbi_write_jpg_to_func(Append, &file, width, height, 3, rgb.data(), 95);
        break;
    case kFixtureBmp:
        stbi_write_bmp_to_func(Append, &file, width, height, 3, rgb.data());
        break;
    case kFixtureTga:
    case kFixtureTgaRle:
        // The flag is a global of the stb writer that outlives the call, so both TGA cases set it
        // and neither inherits the other's choice.
        stbi_write_tga_with_rle = format == kFixtureTgaRle;
        stbi_write_tga_to_func(Append, &file, width, height, 4, texels.data());
        break;
    }
    return file;
}

// Bits packed least significant first, as deflate reads them.
struct BitWriter {
    // Finished bytes go here; fewer than 8 bits wait in pending between calls, with count saying
    // how many.
    Bytes* out;
    uint64_t pending;
    int count;
};

static void PutBits(BitWriter& w, uint32_t value, int bits)
{
    // Value must have no bits set above its width, or they would mix with the next field. Writing
    // 1 in 1 bit and then 2 in 2 bits leaves pending at binary 101.
    w.pending |= static_cast<uint64_t>(value) << w.count;
    w.count += bits;
    while (w.count >= 8) {
        w.out->push_back(static_cast<unsigned char>(w.pending));
        w.pending >>= 8;
        w.count -= 8;
    }
}

// A Huffman code of `length` bits, most significant bit first.
static void PutCode(BitWriter& w, uint32_t code, int length)
{
    for (int i = length - 1; i >= 0; --i)
        PutBits(w, (code >> i) & 1, 1);
}

// One final dynamic block. Literal/length codes: 285 (a match of 258) "0",
// literal 0 "10", end of block "11"; distance codes 0 (distance 1) "0" and
// 1 "1"; code length codes: 18 (a run of zeros) "0", 1 "10", 2 "11".
static Bytes ZeroZlib(uint64_t count)
{
    Bytes out = {0x78, 0x01};
    BitWriter w = {&out, 0, 0};
    PutBits(w, 1, 1);
    PutBits(w, 2, 2);
    // The three header counts are stored less their minimum: 286 literal/length codes, 2 distance
    // codes and 18 code length codes.
    PutBits(w, 286 - 257, 5);
    PutBits(w, 2 - 1, 5);
    PutBits(w, 18 - 4, 4);
    // Deflate fixes this order for the code length codes. The list can stop at symbol 1 because
    // the one left out, 15, is unused.
    static const int kOrder[18] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1};
    for (int symbol : kOrder)
        PutBits(w, symbol == 18 ? 1 : symbol == 1 || symbol == 2 ? 2 : 0, 3);
    const auto length2 = [&] { PutCode(w, 3, 2); };
    const auto length1 = [&] { PutCode(w, 2, 2); };
    const auto zeros = [&](int run) {
        // Symbol 18 covers 11 to 138 zeros, with the run less 11 in 7 extra bits. That limit is
        // why the 255 unused literals take two runs.
        PutCode(w, 0, 1);
        PutBits(w, run - 11, 7);
    };
    length2();     // literal 0
    zeros(138);    // literals 1..138
    zeros(117);    // 139..255
    length2();     // end of block
    zeros(28);     // lengths 257..284
    length1();     // 285
    length1();     // distance 0
    length1();     // distance 1
    if (count > 0) {
        // A match at distance 1 copies the previous byte, so one literal zero has to come first.
        // For count 600, 599 remain: two matches cover 516 and 83 literals finish.
        PutCode(w, 2, 2);
        uint64_t left = count - 1;
        for (; left >= 258; left -= 258) {
            PutCode(w, 0, 1);
            PutCode(w, 0, 1);
        }
        for (; left > 0; --left)
            PutCode(w, 2, 2);
    }
    PutCode(w, 3, 2);
    // The checksum starts on a byte boundary, so the last partial byte is filled with zero bits.
    if (w.count > 0)
        PutBits(w, 0, 8 - w.count);
    // For zero bytes Adler-32's low sum stays 1 and its high sum grows by 1 per byte, so the
    // checksum follows from count alone.
    uint32_t adler = static_cast<uint32_t>(count % 65521) << 16 | 1;
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(adler >> (24 - 8 * i)));
    return out;
}

static void AppendChunk(Bytes& png, const char* type, const Bytes& data)
{
    size_t at = png.size();
    // The 12 extra bytes are length, type and CRC, 4 each.
    png.resize(at + 12 + data.size());
    PutBe32(png, at, static_cast<uint32_t>(data.size()));
    memcpy(&png[at + 4], type, 4);
    if (!data.empty())
        memcpy(&png[at + 8], data.data(), data.size());
    FixPngCrc(png, at);
}

Bytes MakeZeroPng(uint32_t width, uint32_t height, int depth, int colourType, uint64_t inflatedBytes,
                  int interlaced)
{
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr(13, 0);
    PutBe32(ihdr, 0, width);
    PutBe32(ihdr, 4, height);
    ihdr[8] = static_cast<unsigned char>(depth);
    ihdr[9] = static_cast<unsigned char>(colourType);
    ihdr[12] = static_cast<unsigned char>(interlaced);
    AppendChunk(png, "IHDR", ihdr);
    AppendChunk(png, "IDAT", ZeroZlib(inflatedBytes));
    AppendChunk(png, "IEND", Bytes());
    return png;
}

// Each row is rounded up to whole bytes plus one filter byte: 13 one-bit samples take 2 + 1 = 3
// bytes.
uint64_t PngRowsBytes(uint32_t width, uint32_t height, int depth, int samples, int interlaced)
{
    if (!interlaced)
        return static_cast<uint64_t>(height) * (1 + (static_cast<uint64_t>(width) * samples * depth + 7) / 8);
    static const int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    uint64_t total = 0;
    for (const auto& p : kPasses) {
        // Counts the columns from the pass's start at its step, rounded up. Width 5 in the second
        // pass gives (5 - 4 + 7) / 8 = 1; width 4 gives 0, and the comparison keeps the unsigned
        // subtraction from wrapping. A pass without pixels has no filter bytes either.
        uint32_t w = width > static_cast<uint32_t>(p[0]) ? (width - p[0] + p[2] - 1) / p[2] : 0;
        uint32_t h = height > static_cast<uint32_t>(p[1]) ? (height - p[1] + p[3] - 1) / p[3] : 0;
        if (w > 0 && h > 0)
            total += PngRowsBytes(w, h, depth, samples, 0);
    }
    return total;
}

const char* FixtureFormatName(FixtureFormat format)
{
    // Indexed by the enum value, so the order must match FixtureFormat.
    static const char* const kNames[] = {"PNG", "JPEG", "BMP", "TGA", "TGA (RLE)"};
    return kNames[format];
}

// Overwrites in place and never grows the vector; the four bytes must already exist.
void PutBe32(Bytes& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

void PutLe16(Bytes& bytes, size_t at, unsigned value)
{
    bytes[at] = static_cast<unsigned char>(value);
    bytes[at + 1] = static_cast<unsigned char>(value >> 8);
}

void PutLe32(Bytes& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

static uint32_t Be32At(const Bytes& bytes, size_t at)
{
    return (static_cast<uint32_t>(bytes[at]) << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3];
}

size_t FindPngChunk(const Bytes& png, const char* type)
{
    // Chunks start after the 8-byte signature, so 0 can't be a real match.
    size_t at = 8;
    while (at + 12 <= png.size()) {
        uint32_t length = Be32At(png, at);
        if (memcmp(&png[at + 4], type, 4) == 0)
            return at;
        at += 12 + static_cast<size_t>(length);
    }
    return 0;
}

void FixPngCrc(Bytes& png, size_t at)
{
    uint32_t length = Be32At(png, at);
    // The CRC covers type and data but not the length field. The chunk must lie wholly inside png.
    PutBe32(png, at + 8 + length, BitwiseCrc(&png[at + 4], length + 4));
}

void FixAllPngCrcs(Bytes& png)
{
    size_t at = 8;
    while (at + 12 <= png.size()) {
        uint32_t length = Be32At(png, at);
        // A length running past the end leaves no way to find the next chunk, so the walk stops
        // there. The loop condition keeps the subtraction from wrapping.
        if (length > png.size() - at - 12)
            return;
        FixPngCrc(png, at);
        at += 12 + static_cast<size_t>(length);
    }
}

size_t FindJpegMarker(const Bytes& jpeg, unsigned char code)
{
    // Compares byte pairs without following segment lengths, so a pair inside a segment's data
    // matches too.
    for (size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == code)
            return i;
    return 0;
}

bool WriteFixtureFile(const std::string& path, const Bytes& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (file == NULL)
        return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing comes first so that it happens even after a short write, and a failure to flush
    // buffered bytes counts as well.
    return fclose(file) == 0 && ok;
}
