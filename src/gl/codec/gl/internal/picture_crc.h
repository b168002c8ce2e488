/// @file
/// The CRC-32 of PNG chunks (ISO 3309, as zlib and PNG have it), for the
/// codec's structure check, which reads every byte of a PNG file before stb
/// decodes it: with carry-less multiplication where the processor has it,
/// else eight bytes a step from tables. The codec's own, not for scenes.
#pragma once

#include <stddef.h>
#include <stdint.h>

/// The CRC-32 of bytes[0..count) (initial value and final complement
/// included), by the fastest way this processor has.
uint32_t PictureCrc32(const unsigned char* bytes, size_t count);
/// The same from the tables alone, eight bytes a step: the way every
/// processor has.
uint32_t PictureCrc32Tables(const unsigned char* bytes, size_t count);
