// The showcase's own DXT1 block encoder and the mip chain it compresses: no
// GL here, only pixels in and 8-byte blocks out, so the whole of it runs in
// plain tests.
#pragma once

enum { kDxt1BlockBytes = 8 };

// One 4 x 4 block of RGBA bytes (row after row) into 8 bytes: two RGB565
// end colours, low byte first, then 2-bit indices, row 0 in the first byte,
// leftmost texel in the lowest bits. Never uses the transparent index.
void EncodeDxt1Block(const unsigned char* rgba, unsigned char* out);

// Bytes of all levels of a square chain from size texels down to 1.
unsigned int Dxt1ChainBytes(unsigned int size, unsigned int* levels);

// Compresses a square RGBA image (size a power of two) and every level below
// it, each a 2 x 2 box-filtered half of the one before, into out, which holds
// Dxt1ChainBytes(size) bytes. work must hold size * size * 4 bytes. Returns
// the number of levels written.
unsigned int EncodeDxt1Chain(const unsigned char* rgba, unsigned int size, unsigned char* work,
                             unsigned char* out);
