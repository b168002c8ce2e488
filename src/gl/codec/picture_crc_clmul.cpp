// The PNG chunk CRC by carry-less multiplication (PCLMULQDQ, on every x86
// processor since 2010): the data is folded 64 bytes a step into four
// 128-bit remainders, those into one, and that is reduced to 32 bits
// (Barrett), with the constants of the bit-reflected CRC-32 polynomial
// 0x104C11DB7: x^(32*k) mod P for the fold distances, P and x^64 / P for
// the reduction. Compiled with the instruction set enabled for this file
// alone (GCC and Clang need -mpclmul), used only where CPUID reports it;
// elsewhere (another processor, another compiler) it reports itself absent.
#include "gl/internal/picture_crc_clmul.h"

#if defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
#define WALKDEMO_CLMUL 1
#include <intrin.h>
#include <wmmintrin.h>
#elif (defined(__GNUC__) || defined(__clang__)) && defined(__PCLMUL__) && defined(__SSE2__)
#define WALKDEMO_CLMUL 1
#include <cpuid.h>
#include <wmmintrin.h>
#endif

#ifdef WALKDEMO_CLMUL

int ClmulCrcAvailable()
{
    unsigned int ecx = 0;
#ifdef _MSC_VER
    int registers[4] = {0, 0, 0, 0};
    __cpuid(registers, 1);
    ecx = static_cast<unsigned int>(registers[2]);
#else
    unsigned int eax = 0, ebx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return 0;
#endif
    return (ecx >> 1) & 1;
}

static __m128i Load(const unsigned char* bytes)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

// remainder * x^(128 + fold distance) folded onto next: the low and high
// halves multiplied by the two constants of k.
static __m128i Fold(__m128i remainder, __m128i k, __m128i next)
{
    __m128i low = _mm_clmulepi64_si128(remainder, k, 0x00);
    __m128i high = _mm_clmulepi64_si128(remainder, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

uint32_t ClmulCrcUpdate(uint32_t crc, const unsigned char* bytes, size_t count)
{
    const __m128i k1k2 = _mm_set_epi64x(0x01C6E41596LL, 0x0154442BD4LL);  // 512 bits on
    const __m128i k3k4 = _mm_set_epi64x(0x00CCAA009ELL, 0x01751997D0LL);  // 128 bits on
    const __m128i k5 = _mm_set_epi64x(0, 0x0163CD6124LL);
    const __m128i poly = _mm_set_epi64x(0x01F7011641LL, 0x01DB710641LL);  // x^64 / P, P
    const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);

    __m128i x1 = _mm_xor_si128(Load(bytes), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x2 = Load(bytes + 16);
    __m128i x3 = Load(bytes + 32);
    __m128i x4 = Load(bytes + 48);
    bytes += 64;
    count -= 64;
    for (; count >= 64; count -= 64, bytes += 64) {
        x1 = Fold(x1, k1k2, Load(bytes));
        x2 = Fold(x2, k1k2, Load(bytes + 16));
        x3 = Fold(x3, k1k2, Load(bytes + 32));
        x4 = Fold(x4, k1k2, Load(bytes + 48));
    }
    x1 = Fold(x1, k3k4, x2);
    x1 = Fold(x1, k3k4, x3);
    x1 = Fold(x1, k3k4, x4);
    for (; count >= 16; count -= 16, bytes += 16)
        x1 = Fold(x1, k3k4, Load(bytes));

    // 128 bits to 64, then to 32.
    x2 = _mm_clmulepi64_si128(x1, k3k4, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
    x2 = _mm_srli_si128(x1, 4);
    x1 = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), k5, 0x00);
    x1 = _mm_xor_si128(x1, x2);
    x2 = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), poly, 0x10);
    x2 = _mm_clmulepi64_si128(_mm_and_si128(x2, low32), poly, 0x00);
    x1 = _mm_xor_si128(x1, x2);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(x1, 4)));
}

#else

int ClmulCrcAvailable()
{
    return 0;
}

uint32_t ClmulCrcUpdate(uint32_t crc, const unsigned char*, size_t)
{
    return crc;
}

#endif
