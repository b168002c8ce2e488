/// @file
/// The PNG chunk CRC by carry-less multiplication (picture_crc_clmul.cpp),
/// for picture_crc.cpp alone.
#pragma once

#include <stddef.h>
#include <stdint.h>

/// The least count ClmulCrcUpdate takes.
enum { kClmulCrcMinimum = 64 };

/// 1 where the processor has PCLMULQDQ (and this build the code for it), else 0.
int ClmulCrcAvailable();
/// The running value crc (complemented, as between bytes) carried over count
/// more bytes: count at least kClmulCrcMinimum and a multiple of 16.
uint32_t ClmulCrcUpdate(uint32_t crc, const unsigned char* bytes, size_t count);
