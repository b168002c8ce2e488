// The texture font: glyph cells read back from their textures (colour key,
// placement in the cell, stride in bytes), squares and pen positions read
// back from the frame, and the failure and empty cases with every work
// buffer tracked through GlobalAlloc/GlobalFree.
#include "gl/gl_test_support.h"
#include "gl/glyph_strip.h"
#include "gl/overlay.h"
#include "gl/texture_font.h"

namespace {

typedef std::vector<unsigned char> Bytes;

class TextureFontTest : public GlContextTest {};

// Key 0x11223344: R 0x44, G 0x33, B 0x22; the high byte is never compared.
const unsigned int kKey = 0x11223344u;

struct CutFont {
    static constexpr int kStride = 256;
    static constexpr int kHeight = 8;
    static constexpr int kCell = 16;
    int offsets[3] = {0, 10, 20};
    int widths[3] = {5, 7, 16};
    unsigned char chars[3] = {'a', 'b', 'c'};
    Bytes image;
    TextureFont font;

    // Background: the key with assorted fourth bytes. Glyph pixels: R the
    // column, G ten times the row, B 200 plus the glyph, fourth byte 7.
    CutFont() : image(kStride * kHeight * 4)
    {
        for (int row = 0; row < kHeight; ++row) {
            for (int column = 0; column < kStride; ++column) {
                unsigned char* p = &image[(row * kStride + column) * 4];
                p[0] = 0x44, p[1] = 0x33, p[2] = 0x22, p[3] = static_cast<unsigned char>(column * 3);
            }
        }
        for (int g = 0; g < 3; ++g) {
            for (int row = 0; row < kHeight; ++row) {
                for (int column = 0; column < widths[g]; ++column) {
                    unsigned char* p = &image[(row * kStride + offsets[g] + column) * 4];
                    p[0] = static_cast<unsigned char>(column), p[1] = static_cast<unsigned char>(row * 10);
                    p[2] = static_cast<unsigned char>(200 + g), p[3] = 7;
                }
            }
        }
        // Inside glyph 1: the key with another fourth byte, and a pixel one
        // step off the key in blue only.
        unsigned char* keyed = &image[(2 * kStride + offsets[1] + 3) * 4];
        keyed[0] = 0x44, keyed[1] = 0x33, keyed[2] = 0x22, keyed[3] = 0xFF;
        unsigned char* nearKey = &image[(2 * kStride + offsets[1] + 4) * 4];
        nearKey[0] = 0x44, nearKey[1] = 0x33, nearKey[2] = 0x23, nearKey[3] = 0x11;

        font = TextureFont{3, offsets, widths, chars, kStride, kHeight, image.data(), kCell, NULL, NULL, kKey};
    }
};

// Expected cell texel: the glyph occupies the bottom glyphHeight rows.
Bytes ExpectedTexel(const CutFont& f, int glyph, int row, int column)
{
    int imageRow = row - (CutFont::kCell - CutFont::kHeight);
    if (imageRow < 0 || column >= f.widths[glyph])
        return Bytes{0, 0, 0, 0};
    const unsigned char* p = &f.image[(imageRow * CutFont::kStride + f.offsets[glyph] + column) * 4];
    if (p[0] == 0x44 && p[1] == 0x33 && p[2] == 0x22)
        return Bytes{0, 0, 0, 0};
    return Bytes{p[0], p[1], p[2], 255};
}

}  // namespace

TEST_F(TextureFontTest, CellsHoldKeyedGlyphsInTheirBottomRows)
{
    CutFont f;
    TrackedGlobalAlloc tracked(0);
    ASSERT_TRUE(tracked.ok());
    ASSERT_EQ(1, BuildTextureFont(&f.font));
    EXPECT_EQ(1024u, f.font.imageStride);
    ASSERT_NE(nullptr, f.font.glyphBuffers);
    ASSERT_NE(nullptr, f.font.glyphTextures);
    // Pointer-sized entries: 4 bytes each would overrun on x86-64.
    EXPECT_GE(GlobalSize(f.font.glyphBuffers), 3 * sizeof(void*));
    EXPECT_GE(GlobalSize(f.font.glyphTextures), 3 * sizeof(GLuint));
    // The cells are gone; only the two arrays remain.
    EXPECT_EQ(5, tracked.allocations());
    EXPECT_EQ(2u, tracked.liveBlocks().size());
    for (int g = 0; g < 3; ++g)
        EXPECT_EQ(nullptr, f.font.glyphBuffers[g]);

    for (int g = 0; g < 3; ++g) {
        SCOPED_TRACE(g);
        ASSERT_NE(0u, f.font.glyphTextures[g]);
        glBindTexture(GL_TEXTURE_2D, f.font.glyphTextures[g]);
        EXPECT_EQ(CutFont::kCell, TexLevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH));
        Bytes texels = TexImage(GL_TEXTURE_2D, CutFont::kCell);
        for (int row = 0; row < CutFont::kCell; ++row) {
            for (int column = 0; column < CutFont::kCell; ++column) {
                const unsigned char* p = &texels[(row * CutFont::kCell + column) * 4];
                ASSERT_EQ(ExpectedTexel(f, g, row, column), Bytes(p, p + 4)) << "row " << row << " col " << column;
            }
        }
    }
    // The two planted pixels of glyph 1 (image row 2 is cell row 10).
    glBindTexture(GL_TEXTURE_2D, f.font.glyphTextures[1]);
    Bytes texels = TexImage(GL_TEXTURE_2D, CutFont::kCell);
    EXPECT_EQ(Bytes({0, 0, 0, 0}), Bytes(&texels[(10 * 16 + 3) * 4], &texels[(10 * 16 + 3) * 4] + 4));
    EXPECT_EQ(Bytes({0x44, 0x33, 0x23, 255}), Bytes(&texels[(10 * 16 + 4) * 4], &texels[(10 * 16 + 4) * 4] + 4));

    GLuint names[3] = {f.font.glyphTextures[0], f.font.glyphTextures[1], f.font.glyphTextures[2]};
    DeleteTextureFont(&f.font);
    for (GLuint name : names)
        EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(nullptr, f.font.glyphTextures);
    EXPECT_EQ(nullptr, f.font.glyphBuffers);
    EXPECT_TRUE(tracked.liveBlocks().empty());
    EXPECT_EQ(0, tracked.foreignFrees());
    DeleteTextureFont(&f.font);
}

TEST(TextureFontLookup, FindGlyphIndexAndGlyphWidth)
{
    const unsigned char list[4] = {'a', 'b', 'c', 'a'};
    const struct {
        unsigned int count;
        unsigned char ch;
        int index;
    } cases[] = {{4, 'a', 0}, {4, 'c', 2}, {4, 'z', 3}, {2, 'b', 1}, {2, 'c', 1}, {1, 'q', 0}, {0, 'a', -1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.index, FindGlyphIndex(list, c.count, c.ch)) << c.count << " '" << c.ch << "'";

    const int widths[4] = {5, 7, 9, 11};
    TextureFont font = {4, NULL, widths, list, 0, 0, NULL, 16, NULL, NULL, 0};
    EXPECT_EQ(9, GlyphWidth(&font, 'c'));
    EXPECT_EQ(5, GlyphWidth(&font, 'a'));
    EXPECT_EQ(11, GlyphWidth(&font, '?'));
    font.glyphCount = 0;
    EXPECT_EQ(0, GlyphWidth(&font, 'a'));
}

TEST_F(TextureFontTest, TextDrawsOneSquarePerByteAdvancingByGlyphWidths)
{
    // Cells of 8 x 8; each glyph is opaque in its first column only, red for
    // 'a' (width 5) and green for 'b' (width 7), so a square's left edge
    // shows under the alpha test.
    const int stride = 16;
    Bytes image(stride * 8 * 4, 0);
    for (int row = 0; row < 8; ++row) {
        image[(row * stride + 0) * 4 + 0] = 255;
        image[(row * stride + 8) * 4 + 1] = 255;
    }
    int offsets[2] = {0, 8};
    int widths[2] = {5, 7};
    unsigned char chars[2] = {'a', 'b'};
    TextureFont font = {2, offsets, widths, chars, stride, 8, image.data(), 8, NULL, NULL, 0x00000000u};
    ASSERT_EQ(1, BuildTextureFont(&font));

    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    BeginOrtho2D(64.0f, 64.0f);
    DrawTextureFontText(10.0f, 20.0f, &font, "ab?a", 4);
    DrawTextureFontText(40.0f, 40.0f, &font, "ab", 0);
    EndOrtho2D();
    glDisable(GL_ALPHA_TEST);

    const Bytes red = {255, 0, 0, 255}, green = {0, 255, 0, 255}, black = {0, 0, 0, 255};
    // '?' has no glyph: the last one ('b') stands in and advances by 7.
    const struct {
        int x;
        Bytes colour;
    } columns[] = {{9, black},  {10, red},   {11, black}, {14, black}, {15, green}, {16, black},
                   {21, black}, {22, green}, {23, black}, {28, black}, {29, red},   {30, black}};
    for (const auto& c : columns) {
        EXPECT_EQ(c.colour, PixelAt(c.x, 63 - 20)) << c.x;
        EXPECT_EQ(c.colour, PixelAt(c.x, 63 - 27)) << c.x;
        EXPECT_EQ(black, PixelAt(c.x, 63 - 28)) << c.x;
    }
    EXPECT_EQ(black, PixelAt(40, 63 - 40));
    glBindTexture(GL_TEXTURE_2D, font.glyphTextures[0]);
    EXPECT_EQ(GL_NEAREST, TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER));
    DeleteTextureFont(&font);
}

TEST_F(TextureFontTest, EmptyAndZeroSizedFontsAreHarmless)
{
    CutFont f;
    TrackedGlobalAlloc tracked(0);
    ASSERT_TRUE(tracked.ok());

    f.font.glyphCount = 0;
    EXPECT_EQ(0, BuildTextureFont(&f.font));
    EXPECT_EQ(0, tracked.allocations());
    EXPECT_EQ(256u, f.font.imageStride);
    EXPECT_EQ(0, GlyphWidth(&f.font, 'a'));
    BeginOrtho2D(64.0f, 64.0f);
    DrawTextureFontText(0.0f, 0.0f, &f.font, "abc", 3);
    EndOrtho2D();
    DeleteTextureFont(&f.font);

    // Glyph height 0 and a glyph of width 0 build fully transparent cells.
    CutFont g;
    g.font.glyphHeight = 0;
    g.widths[1] = 0;
    ASSERT_EQ(1, BuildTextureFont(&g.font));
    for (int i = 0; i < 3; ++i) {
        glBindTexture(GL_TEXTURE_2D, g.font.glyphTextures[i]);
        EXPECT_EQ(Bytes(16 * 16 * 4, 0), TexImage(GL_TEXTURE_2D, 16)) << i;
    }
    EXPECT_EQ(0, GlyphWidth(&g.font, 'b'));
    DeleteTextureFont(&g.font);
    EXPECT_TRUE(tracked.liveBlocks().empty());
}

TEST_F(TextureFontTest, GlyphsThatDoNotFitTheirCellAreRefused)
{
    const struct {
        const char* what;
        unsigned int height;
        int width;
        int offset;
        int cell;
    } cases[] = {
        {"taller than the cell", 17, 5, 0, 16},
        {"wider than the cell", 8, 17, 0, 16},
        {"negative width", 8, -1, 0, 16},
        {"negative offset", 8, 5, -1, 16},
        {"past the end of the row", 8, 5, 252, 16},
        {"no cell", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CutFont f;
        f.font.glyphHeight = c.height;
        f.widths[0] = c.width;
        f.offsets[0] = c.offset;
        f.font.cellSize = c.cell;
        TrackedGlobalAlloc tracked(0);
        FailingGenTextures names(0);
        ASSERT_TRUE(tracked.ok());
        EXPECT_EQ(0, BuildTextureFont(&f.font));
        EXPECT_EQ(0, tracked.allocations());
        EXPECT_EQ(0, names.calls());
        EXPECT_EQ(256u, f.font.imageStride);
    }
}

TEST_F(TextureFontTest, AFailedAllocationGivesBackEverythingTaken)
{
    // Three glyphs take five blocks: the two arrays, then three cells.
    for (int failAt = 1; failAt <= 5; ++failAt) {
        SCOPED_TRACE(failAt);
        CutFont f;
        TrackedGlobalAlloc tracked(failAt);
        FailingGenTextures names(0);
        ASSERT_TRUE(tracked.ok());
        EXPECT_EQ(0, BuildTextureFont(&f.font));
        EXPECT_TRUE(tracked.liveBlocks().empty());
        EXPECT_EQ(0, tracked.foreignFrees());
        EXPECT_EQ(0, names.calls());
        EXPECT_EQ(nullptr, f.font.glyphBuffers);
        EXPECT_EQ(nullptr, f.font.glyphTextures);
        EXPECT_EQ(256u, f.font.imageStride);
        DeleteTextureFont(&f.font);
    }
}

TEST_F(TextureFontTest, AGlyphWithoutATextureEndsTheBuildAndKeepsTheEarlierOnes)
{
    CutFont f;
    TrackedGlobalAlloc tracked(0);
    ASSERT_TRUE(tracked.ok());
    {
        FailingGenTextures names(2);
        ASSERT_TRUE(names.ok());
        EXPECT_EQ(0, BuildTextureFont(&f.font));
        EXPECT_EQ(2, names.calls());
    }
    ASSERT_NE(nullptr, f.font.glyphTextures);
    GLuint first = f.font.glyphTextures[0];
    EXPECT_NE(0u, first);
    EXPECT_TRUE(glIsTexture(first));
    EXPECT_EQ(0u, f.font.glyphTextures[1]);
    EXPECT_EQ(0u, f.font.glyphTextures[2]);
    EXPECT_EQ(2u, tracked.liveBlocks().size());
    DeleteTextureFont(&f.font);
    EXPECT_FALSE(glIsTexture(first));
    EXPECT_TRUE(tracked.liveBlocks().empty());
}

// A font from a GDI glyph strip: each glyph's cell holds the strip's ink as
// opaque white and its key as transparent black, in the cell's top rows (the
// strip and the texture both store their bottom row first);
// a strip taller than the cell, or one whose pixels are gone, builds nothing.
TEST_F(TextureFontTest, AStripFontHoldsTheStripsGlyphs)
{
    GlyphStrip strip;
    ASSERT_EQ(1, BuildGlyphStrip(&strip, "Arial", 16, FW_BOLD));
    TextureFont font;
    ASSERT_EQ(0, BuildStripTextureFont(&font, &strip, strip.height - 1));
    ASSERT_EQ(1, BuildStripTextureFont(&font, &strip, 32));
    EXPECT_EQ(static_cast<unsigned>(kStripGlyphCount), font.glyphCount);
    EXPECT_EQ(kStripColourKey, font.colourKey);
    const int g = 'W' - kStripFirstChar;
    ASSERT_NE(0u, font.glyphTextures[g]);
    glBindTexture(GL_TEXTURE_2D, font.glyphTextures[g]);
    Bytes texels = TexImage(GL_TEXTURE_2D, 32);
    int ink = 0;
    for (int y = 0; y < strip.height; ++y) {
        for (int x = 0; x < strip.widths[g]; ++x) {
            const unsigned char* s = strip.pixels + (y * strip.width + strip.offsets[g] + x) * 4;
            const bool key = (s[0] | (s[1] << 8) | (s[2] << 16)) == (kStripColourKey & 0xFFFFFFu);
            const unsigned char* t = &texels[((y + 32 - strip.height) * 32 + x) * 4];
            ASSERT_EQ(key ? Bytes({0, 0, 0, 0}) : Bytes({255, 255, 255, 255}), Bytes(t, t + 4))
                << "row " << y << " column " << x;
            ink += key ? 0 : 1;
        }
    }
    EXPECT_GT(ink, 20) << "'W' drew almost nothing";
    ReleaseGlyphStrip(&strip);
    EXPECT_EQ(nullptr, strip.pixels);
    EXPECT_EQ('W', strip.chars[g]) << "the tables stay for the font";
    TextureFont second;
    EXPECT_EQ(0, BuildStripTextureFont(&second, &strip, 32));
    DeleteTextureFont(&font);
}
