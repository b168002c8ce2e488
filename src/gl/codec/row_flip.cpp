// The one row flip (gl/internal/row_flip.h, library walkdemo::row_flip), for
// the codec's encoder and the toolkit's fonts alike: an object of its own so
// that neither the fonts nor the screenshots pull in more than this loop.
#include "gl/internal/row_flip.h"

void FlipRows(void* rows, size_t rowBytes, size_t rowCount)
{
    unsigned char* first = static_cast<unsigned char*>(rows);
    for (size_t top = 0; top < rowCount / 2; ++top) {
        unsigned char* a = first + top * rowBytes;
        unsigned char* b = first + (rowCount - 1 - top) * rowBytes;
        for (size_t i = 0; i < rowBytes; ++i) {
            unsigned char t = a[i];
            a[i] = b[i];
            b[i] = t;
        }
    }
}
