// The picture codec: each format decodes to its size and texels (JPEG within
// its loss), the bad inputs of a table each give their reason and no
// texels, decompression bombs are refused within their allowance, valid
// pictures too large for memory say so, the size rule holds at its bounds,
// scaling keeps a flat colour flat, the row flip mirrors any row layout, and
// PNG encoding round-trips.
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gl/picture_codec.h"
#include "gl/internal/picture_crc.h"
#include "gl/internal/row_flip.h"
#include "picture/picture_fixtures.h"

#ifdef _WIN32
#include <windows.h>

#include <psapi.h>

#include "support/import_patch.h"
#else
#include <sys/resource.h>
#endif

namespace {

// Drives the decoder, scaler and PNG encoder with pictures made in memory. MakePictureFile encodes
// a pattern of four flat quarters, Decode runs the codec on the bytes, and LargestDifference
// compares the result with the same pattern computed afresh. The failure test first passes the
// good file through an edit function that spoils one part of it, then compares the decoder's
// message word for word. Texels that come back belong to the test, which hands them to
// FreePictureBytes, while encoded PNG bytes go to FreeEncodedPicture.
struct Decoded {
    int ok;
    PictureImage image;
    const char* reason;
};

// The reason starts as an empty string, so a test can print it even after a success. The caller
// frees the image's texels.
Decoded Decode(const Bytes& bytes)
{
    Decoded d = {0, {NULL, 0, 0}, ""};
    d.ok = DecodePicture(bytes.data(), bytes.size(), &d.image, &d.reason);
    return d;
}

// The largest difference of one component between image and the pattern,
// over the texels at least margin away from the quarters' borders.
int LargestDifference(const PictureImage& image, int margin)
{
    int largest = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Twice the distance from the middle, which stays a whole number for odd sizes too.
            int dx = x * 2 - image.width, dy = y * 2 - image.height;
            // With a width of 32 and a margin of 4, dx from -8 to 7 is skipped, which is columns
            // 12 to 19, four on each side of the border. A margin of 0 skips nothing, because no
            // dx is both >= 0 and < 0.
            if ((dx >= -2 * margin && dx < 2 * margin) || (dy >= -2 * margin && dy < 2 * margin))
                continue;
            unsigned char want[4];
            PatternTexel(x, y, image.width, image.height, want);
            const unsigned char* got = image.texels + (static_cast<size_t>(y) * image.width + x) * 4;
            for (int c = 0; c < 4; ++c) {
                int difference = abs(got[c] - want[c]);
                if (difference > largest)
                    largest = difference;
            }
        }
    }
    return largest;
}

struct FormatCase {
    FixtureFormat format;
    int width, height;
    int tolerance;  // per component; JPEG is lossy
    int margin;     // texels left out along the quarters' borders
};

// Odd widths make BMP rows need padding: 13 texels take 39 bytes, padded to 40, and 3 take 9,
// padded to 12. The lossless formats must match exactly. In the 24-row JPEG the border at row 12
// cuts through the 8 x 8 blocks of rows 8 to 15, which are just the rows a margin of 4 leaves out.
const FormatCase kFormatCases[] = {
    {kFixturePng, 13, 7, 0, 0},   {kFixturePng, 1, 1, 0, 0},      {kFixtureBmp, 13, 7, 0, 0},
    {kFixtureBmp, 3, 5, 0, 0},    {kFixtureTga, 13, 7, 0, 0},     {kFixtureTgaRle, 13, 7, 0, 0},
    {kFixtureJpeg, 32, 24, 8, 4}, {kFixtureJpeg, 300, 200, 8, 4},
};

TEST(PictureCodec, EachFormatDecodesToItsSizeAndTexels)
{
    for (const FormatCase& c : kFormatCases) {
        SCOPED_TRACE(std::string(FixtureFormatName(c.format)) + " " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        Decoded d = Decode(MakePictureFile(c.format, c.width, c.height));
        // Stops here on failure, since LargestDifference reads texels without checking the
        // pointer.
        ASSERT_EQ(1, d.ok) << d.reason;
        EXPECT_EQ(c.width, d.image.width);
        EXPECT_EQ(c.height, d.image.height);
        EXPECT_LE(LargestDifference(d.image, c.margin), c.tolerance);
        FreePictureBytes(d.image.texels);
    }
}

// What a bad file is made from: a good file of format, changed by edit.
struct BadCase {
    const char* what;
    FixtureFormat format;
    void (*edit)(Bytes&);
    const char* reason;
};

void Empty(Bytes& b) { b.clear(); }
void Text(Bytes& b)
{
    static const char kText[] = "Hello, this is text, not a picture.\n";
    b.assign(kText, kText + sizeof kText - 1);
}
void Half(Bytes& b) { b.resize(b.size() / 2); }
void NoEnd(Bytes& b) { b.resize(b.size() - 12); }
void CutInHeader(Bytes& b) { b.resize(20); }
void SignatureOnly(Bytes& b) { b.resize(8); }
void FlipIdatByte(Bytes& b) { b[FindPngChunk(b, "IDAT") + 10] ^= 0x55; }
void FlipIdatByteFixCrc(Bytes& b)
{
    size_t idat = FindPngChunk(b, "IDAT");
    b[idat + 8] ^= 0xFF;  // the zlib header
    FixPngCrc(b, idat);
}
void PngSize(Bytes& b, uint32_t width, uint32_t height)
{
    PutBe32(b, 16, width);
    PutBe32(b, 20, height);
    FixPngCrc(b, 8);
}
void PngZeroWidth(Bytes& b) { PngSize(b, 0, 7); }
void PngZeroHeight(Bytes& b) { PngSize(b, 13, 0); }
void PngWide(Bytes& b) { PngSize(b, 16385, 7); }
void PngHuge(Bytes& b) { PngSize(b, 0x80000000u, 0x80000000u); }
void JpegSize(Bytes& b, unsigned width, unsigned height)
{
    size_t sof = FindJpegMarker(b, 0xC0);
    b[sof + 5] = static_cast<unsigned char>(height >> 8);
    b[sof + 6] = static_cast<unsigned char>(height);
    b[sof + 7] = static_cast<unsigned char>(width >> 8);
    b[sof + 8] = static_cast<unsigned char>(width);
}
void JpegZeroWidth(Bytes& b) { JpegSize(b, 0, 24); }
void JpegWide(Bytes& b) { JpegSize(b, 16385, 24); }
void JpegHuge(Bytes& b) { JpegSize(b, 65535, 65535); }
void JpegNoEnd(Bytes& b) { b.resize(b.size() - 2); }
void JpegCutInScan(Bytes& b) { b.resize(FindJpegMarker(b, 0xDA) + 20); }
void JpegBadTableLength(Bytes& b)
{
    size_t dqt = FindJpegMarker(b, 0xDB);
    b[dqt + 2] = 0;
    b[dqt + 3] = 1;
}
void JpegBadHuffmanTable(Bytes& b) { b[FindJpegMarker(b, 0xC4) + 4] = 0x77; }
void BmpZeroWidth(Bytes& b) { PutLe32(b, 18, 0); }
void BmpZeroHeight(Bytes& b) { PutLe32(b, 22, 0); }
void BmpWide(Bytes& b) { PutLe32(b, 18, 16385); }
void BmpNegativeWidth(Bytes& b) { PutLe32(b, 18, 0xFFFFFFF0u); }
void BmpOverflow(Bytes& b)
{
    PutLe32(b, 18, 0x40000000u);  // 2^30 x 2^30 x 4 bytes
    PutLe32(b, 22, 0x40000000u);
}
void BmpPixelsPastEnd(Bytes& b) { PutLe32(b, 10, static_cast<uint32_t>(b.size()) + 100); }
void BmpBadDepth(Bytes& b) { PutLe16(b, 28, 7); }
void TgaWide(Bytes& b) { PutLe16(b, 12, 16385); }
void TgaHalf(Bytes& b) { b.resize(18 + (b.size() - 18) / 2); }
void TgaHeaderOnly(Bytes& b) { b.resize(18); }
void TgaNoLastByte(Bytes& b) { b.pop_back(); }
// 58 bytes whose header says 16384 x 16384: stb alone returned a black
// picture of 1 GiB.
void TgaHugeAndShort(Bytes& b)
{
    PutLe16(b, 12, 16384);
    PutLe16(b, 14, 16384);
    b.resize(58);
}
void PngAsTgaType(Bytes& b) { b.assign(b.begin() + 1, b.end()); }

const BadCase kBadCases[] = {
    {"empty file", kFixturePng, Empty, "the file is empty"},
    {"text", kFixturePng, Text, "not a PNG, JPEG, BMP or TGA picture"},
    {"PNG without its first byte", kFixturePng, PngAsTgaType, "not a PNG, JPEG, BMP or TGA picture"},
    {"PNG signature only", kFixturePng, SignatureOnly, "truncated PNG file"},
    {"PNG cut in its header", kFixturePng, CutInHeader, "truncated PNG file"},
    {"PNG cut in half", kFixturePng, Half, "truncated PNG file"},
    {"PNG without IEND", kFixturePng, NoEnd, "truncated PNG file"},
    {"PNG with a changed IDAT byte", kFixturePng, FlipIdatByte, "corrupt or unsupported PNG data"},
    {"PNG with a bad zlib header, CRC right", kFixturePng, FlipIdatByteFixCrc, "corrupt or unsupported PNG data"},
    {"PNG of zero width", kFixturePng, PngZeroWidth, "the picture has no pixels (zero width or height)"},
    {"PNG of zero height", kFixturePng, PngZeroHeight, "the picture has no pixels (zero width or height)"},
    {"PNG 16385 wide", kFixturePng, PngWide, "the picture is larger than 16384 pixels on a side"},
    {"PNG 2^31 x 2^31", kFixturePng, PngHuge, "the picture is larger than 16384 pixels on a side"},
    {"JPEG cut in half", kFixtureJpeg, Half, "truncated JPEG file"},
    {"JPEG without its end marker", kFixtureJpeg, JpegNoEnd, "truncated JPEG file"},
    {"JPEG cut in its scan", kFixtureJpeg, JpegCutInScan, "truncated JPEG file"},
    {"JPEG cut in its header", kFixtureJpeg, CutInHeader, "truncated JPEG file"},
    {"JPEG with a table length of 1", kFixtureJpeg, JpegBadTableLength, "corrupt or unsupported JPEG data"},
    {"JPEG with a bad Huffman table", kFixtureJpeg, JpegBadHuffmanTable, "corrupt or unsupported JPEG data"},
    {"JPEG of zero width", kFixtureJpeg, JpegZeroWidth, "the picture has no pixels (zero width or height)"},
    {"JPEG 16385 wide", kFixtureJpeg, JpegWide, "the picture is larger than 16384 pixels on a side"},
    {"JPEG 65535 x 65535", kFixtureJpeg, JpegHuge, "the picture is larger than 16384 pixels on a side"},
    {"BMP cut in half", kFixtureBmp, Half, "truncated BMP file"},
    {"BMP cut in its header", kFixtureBmp, CutInHeader, "truncated BMP file"},
    {"BMP with its pixels past the end", kFixtureBmp, BmpPixelsPastEnd, "truncated BMP file"},
    {"BMP of zero width", kFixtureBmp, BmpZeroWidth, "the picture has no pixels (zero width or height)"},
    {"BMP of zero height", kFixtureBmp, BmpZeroHeight, "the picture has no pixels (zero width or height)"},
    {"BMP 16385 wide", kFixtureBmp, BmpWide, "the picture is larger than 16384 pixels on a side"},
    {"BMP whose width x height x 4 overflows", kFixtureBmp, BmpOverflow,
     "the picture is larger than 16384 pixels on a side"},
    {"BMP of negative width", kFixtureBmp, BmpNegativeWidth, "corrupt or unsupported BMP data"},
    {"BMP of 7 bits a pixel", kFixtureBmp, BmpBadDepth, "corrupt or unsupported BMP data"},
    {"TGA cut in half", kFixtureTga, TgaHalf, "truncated TGA file"},
    {"TGA 16385 wide", kFixtureTga, TgaWide, "the picture is larger than 16384 pixels on a side"},
    {"run-length TGA cut in half", kFixtureTgaRle, TgaHalf, "truncated TGA file"},
    {"run-length TGA of its header alone", kFixtureTgaRle, TgaHeaderOnly, "truncated TGA file"},
    {"run-length TGA without its last byte", kFixtureTgaRle, TgaNoLastByte, "truncated TGA file"},
    {"run-length TGA of 58 bytes, 16384 x 16384", kFixtureTgaRle, TgaHugeAndShort, "truncated TGA file"},
};

TEST(PictureCodec, BadInputsGiveTheirReasonAndNoTexels)
{
    for (const BadCase& c : kBadCases) {
        SCOPED_TRACE(c.what);
        // The sizes must agree with the edits: PngZeroWidth and PngWide write back a height of 7,
        // PngZeroHeight a width of 13, and JpegZeroWidth and JpegWide a height of 24, so that only
        // one side is wrong.
        Bytes bytes = MakePictureFile(c.format, c.format == kFixtureJpeg ? 32 : 13, c.format == kFixtureJpeg ? 24 : 7);
        c.edit(bytes);
        Decoded d = Decode(bytes);
        EXPECT_EQ(0, d.ok);
        EXPECT_STREQ(c.reason, d.reason);
        EXPECT_EQ(NULL, d.image.texels);
        EXPECT_EQ(0, d.image.width);
        EXPECT_EQ(0, d.image.height);
        // Reached even when a check above fails, so a file decoded by mistake does not leak its
        // texels.
        FreePictureBytes(d.image.texels);
    }
}

// The process's peak memory so far: the resident peak, which grows as a
// decoder writes its buffers.
size_t PeakMemory()
{
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    typedef BOOL(WINAPI * Query)(HANDLE, PROCESS_MEMORY_COUNTERS*, DWORD);
    Query query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "K32GetProcessMemoryInfo")));
    if (query == NULL || !query(GetCurrentProcess(), &counters, sizeof counters))
        return 0;
    return counters.PeakWorkingSetSize;
#else
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<size_t>(usage.ru_maxrss) * 1024;
#endif
}

// PNGs of 64 x 48 (12,336 bytes of rows) whose image data inflates to 1 and
// 3 GiB from files of about 1 and 3 MB: refused with their own reason, the
// process's peak memory growing by little more than the file.
TEST(PictureCodec, DecompressionBombsAreRefusedWithinTheirAllowance)
{
    const uint64_t kInflated[] = {uint64_t(1) << 30, uint64_t(3) << 30};
    for (uint64_t inflated : kInflated) {
        Bytes bomb = MakeZeroPng(64, 48, 8, 6, inflated);
        SCOPED_TRACE(std::to_string(bomb.size()) + " bytes inflating to " + std::to_string(inflated));
        size_t before = PeakMemory();
        Decoded d = Decode(bomb);
        size_t after = PeakMemory();
        EXPECT_EQ(0, d.ok);
        EXPECT_STREQ("image data larger than its size allows", d.reason);
        EXPECT_EQ(NULL, d.image.texels);
        EXPECT_LT(after - before, size_t(64) << 20) << "the peak went from " << before << " to " << after;
        FreePictureBytes(d.image.texels);
    }
}

#ifdef _WIN32
// The C heap of a smaller machine: requests above 64 MiB refused, so that
// the test itself never holds a large picture.
enum { kHeapCap = 64 << 20 };
void* (*realMalloc)(size_t);
void* (*realRealloc)(void*, size_t);
void* CappedMalloc(size_t size) { return size > kHeapCap ? NULL : realMalloc(size); }
void* CappedRealloc(void* bytes, size_t size) { return size > kHeapCap ? NULL : realRealloc(bytes, size); }
#endif

struct LargeCase {
    const char* what;
    uint32_t side;
    int depth, colourType, samples, interlaced;
    int needsHeapCap;  // would decode on this machine without it
    const char* reason;  // null: decodes
};

// Valid PNGs, their CRCs and sizes right: small ones decode (all zeros, or
// black and opaque without alpha),
// among them the layout that needs the most memory a texel (interlaced, of
// 16-bit RGBA), within its allowance; those too large for memory say so, whether stb's int sizes cannot
// hold them (16-bit samples, on both widths alike) or the heap refuses them.
TEST(PictureCodec, ValidPicturesTooLargeForMemorySaySo)
{
    const LargeCase kCases[] = {
        {"64 x 64 RGB, 8-bit", 64, 8, 2, 3, 0, 0, NULL},
        {"1000 x 1000 RGBA, 16-bit, interlaced", 1000, 16, 6, 4, 1, 0, NULL},
        {"3 x 3 grey, 1-bit, interlaced", 3, 1, 0, 1, 1, 0, NULL},
        {"16384 x 16384 RGBA, 16-bit", 16384, 16, 6, 4, 0, 0, "the picture is too large for memory"},
        {"16384 x 16384 RGB, 16-bit", 16384, 16, 2, 3, 0, 0, "the picture is too large for memory"},
        {"16384 x 16384 RGB, 8-bit", 16384, 8, 2, 3, 0, 1, "out of memory"},
        {"16384 x 16384 RGBA, 8-bit", 16384, 8, 6, 4, 0, 1, "out of memory"},
    };
#ifdef _WIN32
    ImportPatch mallocPatch("msvcrt.dll", "malloc", reinterpret_cast<void*>(CappedMalloc));
    ImportPatch reallocPatch("msvcrt.dll", "realloc", reinterpret_cast<void*>(CappedRealloc));
    ASSERT_TRUE(mallocPatch.ok() && reallocPatch.ok());
    realMalloc = mallocPatch.original<void* (*)(size_t)>();
    realRealloc = reallocPatch.original<void* (*)(void*, size_t)>();
#endif
    for (const LargeCase& c : kCases) {
        SCOPED_TRACE(c.what);
#ifndef _WIN32
        if (c.needsHeapCap)
            continue;
#endif
        uint64_t rows = PngRowsBytes(c.side, c.side, c.depth, c.samples, c.interlaced);
        Decoded d = Decode(MakeZeroPng(c.side, c.side, c.depth, c.colourType, rows, c.interlaced));
        if (c.reason == NULL) {
            ASSERT_EQ(1, d.ok) << d.reason;
            EXPECT_EQ(static_cast<int>(c.side), d.image.width);
            EXPECT_EQ(0, d.image.texels[0]);
            EXPECT_EQ(c.colourType & 4 ? 0 : 255, d.image.texels[3]);  // alpha of its own, or opaque
        } else {
            EXPECT_EQ(0, d.ok);
            EXPECT_STREQ(c.reason, d.reason);
        }
        FreePictureBytes(d.image.texels);
    }
}

// The fast CRC (carry-less multiplication on this processor) and the tables
// against the bit-by-bit definition: lengths about the 16- and 64-byte steps
// and the 8-byte one, at every alignment, and the check value of "123456789".
TEST(PictureCrc, BothWaysAgreeWithTheDefinition)
{
    const unsigned char kCheck[] = "123456789";
    EXPECT_EQ(0xCBF43926u, PictureCrc32(kCheck, 9));
    EXPECT_EQ(0xCBF43926u, PictureCrc32Tables(kCheck, 9));
    Bytes random((1 << 20) + 64);
    uint32_t state = 7;
    for (unsigned char& b : random) {
        state = state * 1103515245u + 12345u;
        b = static_cast<unsigned char>(state >> 23);
    }
    const size_t kLengths[] = {0, 1, 7, 8, 15, 16, 17, 63, 64, 65, 79, 80, 127, 128, 129, 191, 192, 1000, 4109, 1 << 20};
    for (size_t length : kLengths) {
        for (size_t offset = 0; offset < 4; ++offset) {
            SCOPED_TRACE(std::to_string(length) + " bytes at " + std::to_string(offset));
            uint32_t want = BitwiseCrc(random.data() + offset, length);
            EXPECT_EQ(want, PictureCrc32(random.data() + offset, length));
            EXPECT_EQ(want, PictureCrc32Tables(random.data() + offset, length));
        }
    }
}

// The size rule every header and the texture call from memory share: a side
// below 1 has no pixels, one past 16384 is too large, the bounds themselves
// pass.
TEST(PictureCodec, SizeReasonsAtTheirBounds)
{
    const char* const kNoPixels = "the picture has no pixels (zero width or height)";
    const char* const kTooLarge = "the picture is larger than 16384 pixels on a side";
    struct Case {
        int64_t width, height;
        const char* reason;
    };
    const Case cases[] = {
        {1, 1, NULL},
        {16384, 16384, NULL},
        {0, 5, kNoPixels},
        {5, 0, kNoPixels},
        {-1, 5, kNoPixels},
        {16385, 1, kTooLarge},
        {1, 16385, kTooLarge},
        {int64_t(1) << 32, 1, kTooLarge},
        {0, 16385, kNoPixels},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const char* reason = PictureSizeReason(c.width, c.height);
        if (c.reason == NULL)
            EXPECT_EQ(nullptr, reason) << reason;
        else
            EXPECT_STREQ(c.reason, reason);
    }
}

TEST(PictureCodec, NullBytesAreAnEmptyFile)
{
    // The size starts as 1 x 1 so that a 0 afterwards must come from the decoder. The count of 10
    // shows that the null pointer alone makes the file empty.
    PictureImage image = {NULL, 1, 1};
    const char* reason = NULL;
    EXPECT_EQ(0, DecodePicture(NULL, 10, &image, &reason));
    EXPECT_STREQ("the file is empty", reason);
    EXPECT_EQ(0, image.width);
}

// Down and up, to sizes of both parities: a flat quarter stays its colour
// away from the borders, and the sizes are those asked for.
TEST(PictureCodec, ScalingKeepsFlatColours)
{
    const int kSizes[][2] = {{64, 32}, {8, 4}, {512, 256}, {1, 1}, {300, 7}};
    Bytes texels = PatternTexels(200, 100);
    PictureImage from = {texels.data(), 200, 100};
    for (const auto& size : kSizes) {
        SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
        PictureImage to = {NULL, 0, 0};
        ASSERT_EQ(1, ScalePicture(&from, size[0], size[1], &to));
        EXPECT_EQ(size[0], to.width);
        EXPECT_EQ(size[1], to.height);
        // One texel cannot show four quarters, so tiny results are checked for size only. At 8 x 4
        // a margin of 1 drops columns 3 and 4 and rows 1 and 2, leaving 3 x 1 texels in each
        // corner.
        if (size[0] >= 8 && size[1] >= 4) {
            EXPECT_LE(LargestDifference(to, size[0] >= 64 ? 4 : 1), 1);
        }
        FreePictureBytes(to.texels);
    }
    // A target side of 0 must fail and also clear the 5 x 5 set here.
    PictureImage to = {NULL, 5, 5};
    EXPECT_EQ(0, ScalePicture(&from, 0, 4, &to));
    EXPECT_EQ(NULL, to.texels);
    EXPECT_EQ(0, to.width);
}

// The toolkit's one flip, for glyph bitmaps with padded rows as for
// pictures: every row lands at its mirror place whole, padding included, a
// middle row stays, and no byte beyond the rows is touched.
TEST(RowFlip, EveryRowTakesItsMirrorPlaceAndNothingBeyond)
{
    struct Case {
        size_t rowBytes, rowCount;
    };
    const Case cases[] = {{4, 0}, {4, 1}, {4, 2}, {8, 3}, {12, 6}, {1, 7}, {0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rowCount) + " rows of " + std::to_string(c.rowBytes) + " bytes");
        const size_t size = c.rowBytes * c.rowCount;
        std::vector<unsigned char> bytes(size + 8, 0xEE);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<unsigned char>(i * 7 + 1);
        const std::vector<unsigned char> before = bytes;
        FlipRows(bytes.data(), c.rowBytes, c.rowCount);
        for (size_t row = 0; row < c.rowCount; ++row)
            EXPECT_EQ(0, memcmp(&before[row * c.rowBytes], &bytes[(c.rowCount - 1 - row) * c.rowBytes], c.rowBytes))
                << "row " << row;
        EXPECT_TRUE(std::equal(before.begin() + size, before.end(), bytes.begin() + size)) << "past the rows";
    }
    FlipRows(NULL, 4, 0);
}

TEST(PictureCodec, PngEncodingRoundTripsAndFlipReversesRows)
{
    Bytes texels = PatternTexels(11, 6);
    // The pattern is opaque throughout, so without this texel a lost alpha channel would go
    // unnoticed.
    texels[3] = 17;  // one translucent texel, top-left
    PictureImage image = {texels.data(), 11, 6};
    size_t count = 0;
    unsigned char* png = EncodePicturePng(&image, &count);
    ASSERT_NE(nullptr, png);
    Decoded d = Decode(Bytes(png, png + count));
    FreeEncodedPicture(png);
    ASSERT_EQ(1, d.ok) << d.reason;
    // The sizes are asserted first because the comparison below reads 11 x 6 x 4 = 264 bytes.
    ASSERT_EQ(11, d.image.width);
    ASSERT_EQ(6, d.image.height);
    EXPECT_EQ(0, memcmp(texels.data(), d.image.texels, texels.size()));

    FlipPictureRows(&d.image);
    // A row is 11 x 4 = 44 bytes; original row 0 must now be row 5.
    for (int y = 0; y < 6; ++y)
        EXPECT_EQ(0, memcmp(&texels[static_cast<size_t>(y) * 44], d.image.texels + (5 - y) * 44, 44)) << "row " << y;
    FreePictureBytes(d.image.texels);
}

}  // namespace
