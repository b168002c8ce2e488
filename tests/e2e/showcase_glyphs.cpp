// showcase_glyphs: prints the showcase HUD's glyph strip as the showcase
// makes it (the same code, linked in), so the end-to-end test can read the
// HUD back glyph by glyph. One record a line:
//   strip height=H count=N
//   glyph ch=C width=W rows=R0/R1/.../RH-1|
// rows from the top of the text, '#' for ink and '.' for the colour key.
#include <windows.h>

#include <cstdio>
#include <string>

#include "showcase/showcase.h"

int main()
{
    GlyphStrip strip;
    if (!BuildGlyphStrip(&strip, kHudFaceName, kHudFontHeight, FW_BOLD)) {
        std::printf("error text=the glyph strip could not be made|\n");
        return 1;
    }
    std::printf("strip height=%d count=%d\n", strip.height, kStripGlyphCount);
    for (int i = 0; i < kStripGlyphCount; ++i) {
        std::string rows;
        for (int y = 0; y < strip.height; ++y) {
            if (y)
                rows += '/';
            // The DIB is bottom-up: text row y is memory row height - 1 - y.
            const unsigned char* row = strip.pixels + static_cast<size_t>(strip.height - 1 - y) * strip.width * 4;
            for (int x = strip.offsets[i]; x < strip.offsets[i] + strip.widths[i]; ++x) {
                const unsigned char* p = row + x * 4;
                unsigned int value = p[0] | (p[1] << 8) | (p[2] << 16);
                rows += value == (kStripColourKey & 0xFFFFFFu) ? '.' : '#';
            }
        }
        std::printf("glyph ch=%d width=%d rows=%s|\n", strip.chars[i], strip.widths[i], rows.c_str());
    }
    ReleaseGlyphStrip(&strip);
    std::fflush(stdout);
    return 0;
}
