// The PNG chunk CRC: tables for slicing by eight (a byte a step would cost a
// tenth of a PNG's decode), and the choice of the carry-less multiplication
// of picture_crc_clmul.cpp where the processor has it (about ten times
// faster again), taken once by CPUID. No OpenGL and no Windows.
#include "gl/internal/picture_crc.h"

#include "gl/internal/picture_crc_clmul.h"

struct CrcTables {
    uint32_t table[8][256];
    int made;
};

static CrcTables crcTables;

static void MakeCrcTables()
{
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        crcTables.table[0][n] = c;
    }
    for (uint32_t n = 0; n < 256; ++n)
        for (int t = 1; t < 8; ++t)
            crcTables.table[t][n] = crcTables.table[0][crcTables.table[t - 1][n] & 0xFF] ^ (crcTables.table[t - 1][n] >> 8);
    crcTables.made = 1;
}

static uint32_t Le32(const unsigned char* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The running value (complemented, as between bytes) over count more bytes.
static uint32_t UpdateByTables(uint32_t crc, const unsigned char* bytes, size_t count)
{
    if (!crcTables.made)
        MakeCrcTables();
    const uint32_t(*t)[256] = crcTables.table;
    for (; count >= 8; count -= 8, bytes += 8) {
        uint32_t low = crc ^ Le32(bytes);
        uint32_t high = Le32(bytes + 4);
        crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
              t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
    }
    for (; count > 0; --count, ++bytes)
        crc = t[0][(crc ^ *bytes) & 0xFF] ^ (crc >> 8);
    return crc;
}

uint32_t PictureCrc32Tables(const unsigned char* bytes, size_t count)
{
    return UpdateByTables(0xFFFFFFFFu, bytes, count) ^ 0xFFFFFFFFu;
}

uint32_t PictureCrc32(const unsigned char* bytes, size_t count)
{
    // 0 not asked yet, 1 the processor multiplies, 2 it does not.
    static int clmul;
    if (clmul == 0)
        clmul = ClmulCrcAvailable() ? 1 : 2;
    uint32_t crc = 0xFFFFFFFFu;
    if (clmul == 1 && count >= kClmulCrcMinimum) {
        size_t whole = count & ~static_cast<size_t>(15);
        crc = ClmulCrcUpdate(crc, bytes, whole);
        bytes += whole;
        count -= whole;
    }
    return UpdateByTables(crc, bytes, count) ^ 0xFFFFFFFFu;
}
