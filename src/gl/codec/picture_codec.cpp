// Decoding and scaling pictures in memory, on stb_image and
// stb_image_resize, with only PNG, JPEG, BMP and TGA compiled in (flipping
// and PNG encoding are picture_encode.cpp's, so that a program that only
// saves screenshots takes in no decoder). stb decodes leniently: a JPEG or BMP cut short decodes with
// black where the data ran out, and a PNG's checksums go unread. So before
// stb sees a file, its own structure is walked here (PNG chunks and their
// CRCs, JPEG segments up to the end marker, the BMP and TGA pixel areas
// against the file size, a run-length TGA's packets against it too), and
// stb's terse failure codes are turned into reasons a user can act on.
// stb's inflate grows its buffer for as long as the data goes on, so every
// heap request stb makes during a load is charged to an allowance that
// follows from the header (DecodeBudget): a file whose image data runs past
// what its size allows is refused before it takes more, and a heap that
// refuses a valid picture is told apart from a corrupt one. No OpenGL and no
// Windows: a host build runs this file under AddressSanitizer.
#include "gl/picture_codec.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "gl/internal/picture_crc.h"

// What one load may take from the heap: stb's requests are summed (a grown
// buffer counts its growth), never the frees, so the sum bounds the load's
// peak as well. One load at a time, as stb's failure code is one global.
struct DecodeBudget {
    uint64_t allowed;  // bytes the load may ask for in all
    uint64_t asked;    // bytes asked for so far
    int overspent;     // a request past the allowance was refused
    int heapRefused;   // the C heap refused a request within it
};

static DecodeBudget decodeBudget;

static int Spend(size_t size)
{
    if (size > decodeBudget.allowed - decodeBudget.asked) {
        decodeBudget.overspent = 1;
        return 0;
    }
    decodeBudget.asked += size;
    return 1;
}

static void* BudgetMalloc(size_t size)
{
    if (!Spend(size))
        return NULL;
    void* bytes = malloc(size);
    if (bytes == NULL)
        decodeBudget.heapRefused = 1;
    return bytes;
}

static void* BudgetRealloc(void* bytes, size_t oldSize, size_t newSize)
{
    if (newSize > oldSize && !Spend(newSize - oldSize))
        return NULL;
    void* grown = realloc(bytes, newSize);
    if (grown == NULL)
        decodeBudget.heapRefused = 1;
    return grown;
}

#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_NO_THREAD_LOCALS
#define STBI_MAX_DIMENSIONS kMaxPictureSide
#define STBI_MALLOC(size) BudgetMalloc(size)
#define STBI_REALLOC_SIZED(bytes, oldSize, newSize) BudgetRealloc(bytes, oldSize, newSize)
#define STBI_FREE(bytes) free(bytes)
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>

enum PictureFormat { kUnknown, kPng, kJpeg, kBmp, kTga };

static const char* const kTruncated[] = {"", "truncated PNG file", "truncated JPEG file", "truncated BMP file",
                                         "truncated TGA file"};
static const char* const kCorrupt[] = {"", "corrupt or unsupported PNG data", "corrupt or unsupported JPEG data",
                                       "corrupt or unsupported BMP data", "corrupt or unsupported TGA data"};
static const char kNotAPicture[] = "not a PNG, JPEG, BMP or TGA picture";
static const char kNoPixels[] = "the picture has no pixels (zero width or height)";
static const char kTooLarge[] = "the picture is larger than 16384 pixels on a side";
static const char kTooLargeForMemory[] = "the picture is too large for memory";
static const char kDataPastItsSize[] = "image data larger than its size allows";

// A load's allowance: twice the file (stb copies a PNG's image data, growing
// the copy by doubling) and 12 times the decoded texels, the sides padded by
// 32 (a JPEG's blocks), with 1 MiB for stb's own records. An interlaced PNG
// of 16-bit RGBA asks for the most, between 32 and 40 bytes a texel: its
// inflated rows (grown by doubling past stb's guess, which counts no
// passes), its 16-bit texels, each pass's again, and the 8-bit texels.
enum { kBudgetBytesPerTexel = 48, kBudgetPadding = 32, kBudgetFloor = 1 << 20 };

// What the checks read from the header: the size in texels.
struct PictureHeader {
    uint64_t width;
    uint64_t height;
};

static unsigned int Le16(const unsigned char* p)
{
    return p[0] | (p[1] << 8);
}

static uint32_t Le32(const unsigned char* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

static uint32_t Be32(const unsigned char* p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

static PictureFormat FormatByContent(const unsigned char* bytes, size_t count)
{
    static const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (count >= 8 && memcmp(bytes, kPngSignature, 8) == 0)
        return kPng;
    if (count >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return kJpeg;
    if (count >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
        return kBmp;
    return kUnknown;
}

const char* PictureSizeReason(int64_t width, int64_t height)
{
    if (width < 1 || height < 1)
        return kNoPixels;
    if (width > kMaxPictureSide || height > kMaxPictureSide)
        return kTooLarge;
    return NULL;
}

// stb keeps the inflated rows and the texels at the picture's sample depth
// in buffers whose sizes it holds as ints (an int of 2^31 - 1 at most, on
// both widths): a valid picture past them cannot be decoded here at all.
static const char* CheckPngSizes(const unsigned char* ihdr, uint64_t width, uint64_t height)
{
    static const unsigned char kSamples[7] = {1, 0, 3, 1, 2, 0, 4};  // by colour type
    unsigned int depth = ihdr[8], colour = ihdr[9];
    uint64_t samples = colour < 7 && kSamples[colour] != 0 ? kSamples[colour] : 4;
    uint64_t rows = (width * depth + 7) / 8 * height * samples + height;
    uint64_t texels = width * height * 4 * (depth == 16 ? 2 : 1);
    return rows > 0x7FFFFFFF || texels > 0x7FFFFFFF ? kTooLargeForMemory : NULL;
}

// Chunk by chunk up to IEND: each must lie within the file and match its CRC;
// the size comes from IHDR, which stb reads the same way.
static const char* CheckPng(const unsigned char* bytes, size_t count, PictureHeader* header)
{
    if (count >= 29 && memcmp(bytes + 12, "IHDR", 4) == 0) {
        header->width = Be32(bytes + 16);
        header->height = Be32(bytes + 20);
        const char* size = PictureSizeReason(header->width, header->height);
        if (size == NULL)
            size = CheckPngSizes(bytes + 16, header->width, header->height);
        if (size != NULL)
            return size;
    }
    size_t at = 8;
    for (;;) {
        if (count - at < 12)
            return kTruncated[kPng];
        uint32_t length = Be32(bytes + at);
        if (length > count - at - 12)
            return kTruncated[kPng];
        if (PictureCrc32(bytes + at + 4, length + 4) != Be32(bytes + at + 8 + length))
            return kCorrupt[kPng];
        if (memcmp(bytes + at + 4, "IEND", 4) == 0)
            return NULL;
        at += 12 + static_cast<size_t>(length);
    }
}

// A Huffman table segment: stb 2.27 (Debian 12's) trusts each table's 16
// code counts and writes past its 256-entry arrays when they add up to more.
static int HuffmanTablesFit(const unsigned char* segment, size_t length)
{
    size_t at = 0;
    while (at < length) {
        if (length - at < 17 || (segment[at] >> 4) > 1 || (segment[at] & 15) > 3)
            return 0;
        size_t codes = 0;
        for (int i = 1; i <= 16; ++i)
            codes += segment[at + i];
        if (codes > 256 || codes > length - at - 17)
            return 0;
        at += 17 + codes;
    }
    return 1;
}

// Segment by segment up to the end marker, the size taken from the frame
// header (SOF0..SOF15 but DHT, JPG and DAC); after each start of scan the
// entropy-coded data runs to the next marker that is neither a stuffed 0xFF
// (FF 00) nor a restart (FF D0..D7). An EXIF thumbnail's own end marker lies
// inside its APP1 segment and is stepped over with it. The largest frame
// size goes to header.
static const char* CheckJpeg(const unsigned char* bytes, size_t count, PictureHeader* header)
{
    size_t at = 2;
    for (;;) {
        while (at < count && bytes[at] != 0xFF)
            ++at;
        while (at < count && bytes[at] == 0xFF)
            ++at;
        if (at >= count)
            return kTruncated[kJpeg];
        unsigned char marker = bytes[at++];
        if (marker == 0xD9)
            return NULL;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (count - at < 2)
            return kTruncated[kJpeg];
        size_t length = (static_cast<size_t>(bytes[at]) << 8) | bytes[at + 1];
        if (length < 2)
            return kCorrupt[kJpeg];
        if (length > count - at)
            return kTruncated[kJpeg];
        if (marker == 0xC4 && !HuffmanTablesFit(bytes + at + 2, length - 2))
            return kCorrupt[kJpeg];
        int frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && length >= 7) {
            uint64_t width = (static_cast<unsigned>(bytes[at + 5]) << 8) | bytes[at + 6];
            uint64_t height = (static_cast<unsigned>(bytes[at + 3]) << 8) | bytes[at + 4];
            const char* size = PictureSizeReason(width, height);
            if (size != NULL)
                return size;
            if (width > header->width)
                header->width = width;
            if (height > header->height)
                header->height = height;
        }
        at += length;
        if (marker != 0xDA)
            continue;
        // memchr: the scan is most of the file, and only its 0xFF bytes matter.
        for (;;) {
            if (count - at < 2)
                return kTruncated[kJpeg];
            const void* mark = memchr(bytes + at, 0xFF, count - at - 1);
            if (mark == NULL)
                return kTruncated[kJpeg];
            at = static_cast<size_t>(static_cast<const unsigned char*>(mark) - bytes);
            if (bytes[at + 1] != 0x00 && (bytes[at + 1] < 0xD0 || bytes[at + 1] > 0xD7))
                break;
            ++at;
        }
    }
}

// The sizes from the header, and for uncompressed rows (BI_RGB, BI_BITFIELDS)
// the pixel area against the file's length.
static const char* CheckBmp(const unsigned char* bytes, size_t count, PictureHeader* header)
{
    if (count < 26)
        return kTruncated[kBmp];
    uint32_t pixelsAt = Le32(bytes + 10);
    uint32_t headerSize = Le32(bytes + 14);
    int64_t width, height;
    unsigned int bitsPerPixel;
    uint32_t compression = 0;
    if (headerSize == 12) {
        width = Le16(bytes + 18);
        height = Le16(bytes + 20);
        bitsPerPixel = Le16(bytes + 24);
    } else {
        if (count < 34)
            return kTruncated[kBmp];
        width = static_cast<int32_t>(Le32(bytes + 18));
        height = static_cast<int32_t>(Le32(bytes + 22));
        bitsPerPixel = Le16(bytes + 28);
        compression = Le32(bytes + 30);
    }
    if (height < 0)
        height = -height;  // rows stored top first
    if (width < 0)
        return kCorrupt[kBmp];
    header->width = static_cast<uint64_t>(width);
    header->height = static_cast<uint64_t>(height);
    const char* size = PictureSizeReason(header->width, header->height);
    if (size != NULL)
        return size;
    if (compression == 0 || compression == 3) {
        uint64_t rowBytes = (static_cast<uint64_t>(width) * bitsPerPixel + 31) / 32 * 4;
        if (pixelsAt > count || rowBytes * static_cast<uint64_t>(height) > count - pixelsAt)
            return kTruncated[kBmp];
    }
    return NULL;
}

// Where a run-length TGA's pixels are (from at): packet by packet, a count
// byte and one pixel (a run) or count pixels (raw), until they cover every
// pixel; stb would read zeros past the end of the file and return black.
static const char* CheckTgaPackets(const unsigned char* bytes, size_t count, size_t at, uint64_t pixels,
                                   uint64_t pixelBytes)
{
    uint64_t covered = 0;
    while (covered < pixels) {
        if (at >= count)
            return kTruncated[kTga];
        unsigned int packet = bytes[at++];
        uint64_t run = 1 + (packet & 127);
        if (run > pixels - covered)
            run = pixels - covered;
        uint64_t data = (packet & 128) ? pixelBytes : run * pixelBytes;
        if (data > count - at)
            return kTruncated[kTga];
        at += static_cast<size_t>(data);
        covered += run;
    }
    return NULL;
}

// The id, the colour map and the pixels must all lie within the file, as stb
// reads them: an indexed picture's map after the map's first index in bytes
// (stb steps over that many), the pixels raw (types 1, 2, 3) or in packets
// (9, 10, 11).
static const char* CheckTga(const unsigned char* bytes, size_t count, PictureHeader* header)
{
    if (count < 18)
        return kTruncated[kTga];
    unsigned int type = bytes[2];
    header->width = Le16(bytes + 12);
    header->height = Le16(bytes + 14);
    const char* size = PictureSizeReason(header->width, header->height);
    if (size != NULL)
        return size;
    uint64_t mapBytes = bytes[1] ? static_cast<uint64_t>(Le16(bytes + 5)) * ((bytes[7] + 7) / 8) : 0;
    if (bytes[1] == 1)
        mapBytes += Le16(bytes + 3);
    uint64_t pixelsAt = 18 + bytes[0] + mapBytes;
    uint64_t pixelBytes = (bytes[16] + 7) / 8;
    uint64_t pixels = header->width * header->height;
    if (type == 1 || type == 2 || type == 3) {
        if (pixelsAt + pixels * pixelBytes > count)
            return kTruncated[kTga];
    } else if (type == 9 || type == 10 || type == 11) {
        if (pixelsAt > count)
            return kTruncated[kTga];
        return CheckTgaPackets(bytes, count, static_cast<size_t>(pixelsAt), pixels, pixelBytes);
    }
    return NULL;
}

// Why stb failed, for what the checks above let through: the allowance and
// the heap first (stb gives no code at all for some refused requests), then
// stb's own failure codes. The sizes were checked before stb saw them, so its
// "too large" is the int arithmetic of its buffers overflowing.
static const char* StbReason(PictureFormat format)
{
    if (decodeBudget.overspent)
        return kDataPastItsSize;
    if (decodeBudget.heapRefused)
        return kPictureOutOfMemory;
    const char* code = stbi_failure_reason();
    if (code == NULL)
        return kCorrupt[format];
    if (strcmp(code, "0-pixel image") == 0 || strcmp(code, "0 width") == 0 || strcmp(code, "no header height") == 0)
        return kNoPixels;
    if (strcmp(code, "too large") == 0)
        return kTooLargeForMemory;
    if (strcmp(code, "outofmem") == 0)
        return kPictureOutOfMemory;
    if (strcmp(code, "unknown image type") == 0)
        return kNotAPicture;
    return kCorrupt[format];
}

int DecodePicture(const unsigned char* bytes, size_t byteCount, PictureImage* image, const char** reason)
{
    image->texels = NULL;
    image->width = 0;
    image->height = 0;
    if (byteCount == 0 || bytes == NULL) {
        *reason = "the file is empty";
        return 0;
    }
    // stb takes the length as an int.
    if (byteCount > 0x7FFFFFFF) {
        *reason = kTooLargeForMemory;
        return 0;
    }
    PictureFormat format = FormatByContent(bytes, byteCount);
    PictureHeader header = {0, 0};
    const char* problem = NULL;
    if (format == kPng)
        problem = CheckPng(bytes, byteCount, &header);
    else if (format == kJpeg)
        problem = CheckJpeg(bytes, byteCount, &header);
    else if (format == kBmp)
        problem = CheckBmp(bytes, byteCount, &header);
    int width = 0, height = 0, channels = 0;
    int length = static_cast<int>(byteCount);
    // stb's info call tries every format and ends with its own "unknown image
    // type", so it serves only to find a TGA, the one format without a
    // signature; the others go to the decoder, whose failure code survives.
    decodeBudget = DecodeBudget{kBudgetFloor, 0, 0, 0};
    if (problem == NULL && format == kUnknown) {
        if (!stbi_info_from_memory(bytes, length, &width, &height, &channels))
            problem = kNotAPicture;
        else {
            format = kTga;
            problem = CheckTga(bytes, byteCount, &header);
        }
    }
    if (problem != NULL) {
        *reason = problem;
        return 0;
    }
    uint64_t padded = (header.width + kBudgetPadding) * (header.height + kBudgetPadding);
    uint64_t allowed = 2 * static_cast<uint64_t>(byteCount) + kBudgetBytesPerTexel * padded + kBudgetFloor;
    decodeBudget = DecodeBudget{allowed < SIZE_MAX ? allowed : SIZE_MAX, 0, 0, 0};
    stbi__g_failure_reason = NULL;
    unsigned char* texels = stbi_load_from_memory(bytes, length, &width, &height, &channels, 4);
    if (texels == NULL) {
        *reason = StbReason(format);
        return 0;
    }
    // At most 16384 on a side the texels take 1 GiB, within every size type
    // used here (GLsizei, int, size_t of a 32-bit build); stb checks the
    // product too before it allocates.
    if (PictureSizeReason(width, height) != NULL) {
        *reason = kCorrupt[format];
        stbi_image_free(texels);
        return 0;
    }
    image->texels = texels;
    image->width = width;
    image->height = height;
    return 1;
}

int ScalePicture(const PictureImage* from, int width, int height, PictureImage* to)
{
    to->texels = NULL;
    to->width = 0;
    to->height = 0;
    if (width < 1 || height < 1 || from->width < 1 || from->height < 1)
        return 0;
    unsigned char* texels = static_cast<unsigned char*>(malloc(static_cast<size_t>(width) * height * 4));
    if (texels == NULL)
        return 0;
    if (!stbir_resize_uint8_srgb(from->texels, from->width, from->height, 0, texels, width, height, 0, 4, 3, 0)) {
        free(texels);
        return 0;
    }
    to->texels = texels;
    to->width = width;
    to->height = height;
    return 1;
}

void FreePictureBytes(void* bytes)
{
    free(bytes);
}
