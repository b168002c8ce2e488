// Pictures from files as textures, and screenshots, in a real context: each
// format from the program's folder and by full path, read back level by
// level; sizes that are not powers of two kept on this driver and scaled
// under Windows' own 1.1 renderer, and scaled down past GL_MAX_TEXTURE_SIZE;
// the bad inputs with their texts and no texture left; names in any script
// and paths past MAX_PATH; a screenshot saved and decoded again, and the
// numbered names.
#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/program_files.h"
#include "gl/extensions.h"
#include "gl/gl_test_support.h"
#include "gl/picture.h"
#include "gl/picture_codec.h"
#include "gl/screenshot.h"
#include "gl/textures.h"
#include "picture/picture_fixtures.h"

namespace {

// A file of the test's own in the program's folder, removed at the end.
class FolderFile {
public:
    FolderFile(const std::string& name, const Bytes& bytes) : name_(name), path_(GetProgramFolder() + name)
    {
        HANDLE file = CreateFileW(Wide(path_).c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        DWORD written = 0;
        if (file != INVALID_HANDLE_VALUE) {
            WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, NULL);
            CloseHandle(file);
        }
        ok_ = file != INVALID_HANDLE_VALUE && written == bytes.size();
    }
    ~FolderFile() { DeleteFileW(Wide(path_).c_str()); }
    bool ok() const { return ok_; }
    const char* name() const { return name_.c_str(); }
    const char* path() const { return path_.c_str(); }

private:
    std::string name_;
    std::string path_;
    bool ok_;
};

// A name of this process alone: the toolkit's tests of both widths and
// drivers may run side by side in one folder.
std::string Unique(const char* stem, const char* extension)
{
    return std::string(stem) + "-" + std::to_string(GetCurrentProcessId()) + extension;
}

// Level `level` of the bound GL_TEXTURE_2D as a picture, rows in texture order.
PictureImage Level(int level, std::vector<unsigned char>& texels)
{
    PictureImage image = {NULL, TexLevelParameter(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH),
                          TexLevelParameter(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT)};
    if (image.width <= 0 || image.height <= 0)
        return PictureImage{NULL, 0, 0};
    texels.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    image.texels = texels.data();
    return image;
}

// The largest component difference from the four-quarter pattern at the
// centres of the quarters (texture row 0 is the picture's top).
int QuarterDifference(const PictureImage& image)
{
    int largest = 0;
    for (int q = 0; q < 4; ++q) {
        int x = (q % 2) ? image.width * 3 / 4 : image.width / 4;
        int y = (q / 2) ? image.height * 3 / 4 : image.height / 4;
        unsigned char want[4];
        PatternTexel(x, y, image.width, image.height, want);
        const unsigned char* got = image.texels + (static_cast<size_t>(y) * image.width + x) * 4;
        for (int c = 0; c < 4; ++c)
            largest = std::max(largest, abs(got[c] - want[c]));
    }
    return largest;
}

// Every texel against the pattern, exactly.
bool SameAsPattern(const PictureImage& image)
{
    Bytes pattern = PatternTexels(image.width, image.height);
    return memcmp(pattern.data(), image.texels, pattern.size()) == 0;
}

struct FormatCase {
    FixtureFormat format;
    const char* extension;
    int width, height;
};

const FormatCase kFormats[] = {
    {kFixturePng, ".png", 13, 7},   {kFixtureJpeg, ".jpg", 40, 24}, {kFixtureBmp, ".bmp", 13, 7},
    {kFixtureTga, ".tga", 13, 7},   {kFixtureTgaRle, ".tga", 5, 9},
};

class PictureTest : public GlContextTest {};

// On this driver (OpenGL 4.5) every size is kept: the texels read back are
// the file's, exactly for the lossless formats.
TEST_F(PictureTest, EachFormatLoadsAtItsOwnSize)
{
    LoadExtensions();
    ASSERT_EQ(1, glExtensions.hasNonPowerOfTwo);
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(FixtureFormatName(c.format));
        FolderFile file(Unique("picture", c.extension), MakePictureFile(c.format, c.width, c.height));
        ASSERT_TRUE(file.ok());
        PictureInfo info = {-1, -1, -1, -1};
        GLuint texture = LoadPictureTexture(file.name(), 0, &info);
        ASSERT_NE(0u, texture) << PictureError();
        EXPECT_EQ(c.width, info.width);
        EXPECT_EQ(c.height, info.height);
        EXPECT_EQ(c.width, info.textureWidth);
        EXPECT_EQ(c.height, info.textureHeight);
        glBindTexture(GL_TEXTURE_2D, texture);
        std::vector<unsigned char> texels;
        PictureImage level0 = Level(0, texels);
        ASSERT_EQ(c.width, level0.width);
        ASSERT_EQ(c.height, level0.height);
        if (c.format == kFixtureJpeg) {
            EXPECT_LE(QuarterDifference(level0), 8);
        } else {
            EXPECT_TRUE(SameAsPattern(level0));
        }
        EXPECT_EQ(GL_NEAREST, TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER));
        EXPECT_EQ(GL_REPEAT, TexParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S));
        EXPECT_EQ(GL_FALSE, glIsEnabled(GL_TEXTURE_2D));
        DeleteTexture(texture);
    }
}

// By full path, filtered: the mip chain is generated from the picture down
// to 1 x 1, and a flat quarter stays its colour in level 1.
TEST_F(PictureTest, FullPathFilteredGetsMipmaps)
{
    LoadExtensions();
    ASSERT_EQ(1, glExtensions.hasGenerateMipmap);
    FolderFile file(Unique("mipmapped", ".png"), MakePictureFile(kFixturePng, 64, 32));
    ASSERT_TRUE(file.ok());
    GLuint texture = LoadPictureTexture(file.path(), 1, NULL);
    ASSERT_NE(0u, texture) << PictureError();
    glBindTexture(GL_TEXTURE_2D, texture);
    EXPECT_EQ(GL_LINEAR_MIPMAP_LINEAR, TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER));
    EXPECT_EQ(GL_FALSE, TexParameter(GL_TEXTURE_2D, GL_GENERATE_MIPMAP_SGIS));
    EXPECT_EQ(32, TexLevelParameter(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH));
    EXPECT_EQ(16, TexLevelParameter(GL_TEXTURE_2D, 1, GL_TEXTURE_HEIGHT));
    EXPECT_EQ(1, TexLevelParameter(GL_TEXTURE_2D, 6, GL_TEXTURE_WIDTH));
    std::vector<unsigned char> texels;
    PictureImage level1 = Level(1, texels);
    EXPECT_LE(QuarterDifference(level1), 1);
    DeleteTexture(texture);
}

struct ScaleCase {
    int width, height;
    int textureWidth, textureHeight;
};

// Windows' own renderer has neither OpenGL 2.0 nor the NPOT extension: each
// side goes to its nearest power of two (the larger on a tie), filtered, and
// the quarters keep their colours.
TEST_F(PictureTest, OpenGl11DriverGetsPowersOfTwo)
{
    const ScaleCase kCases[] = {{13, 7, 16, 8}, {300, 200, 256, 256}, {48, 20, 64, 16}, {64, 64, 64, 64},
                                {1, 3, 1, 4}, {400, 90, 512, 64}};
    GdiGenericDriver driver;
    ASSERT_TRUE(driver.ok());
    LoadExtensions();
    ASSERT_EQ(0, glExtensions.hasNonPowerOfTwo);
    ASSERT_EQ(0, glExtensions.hasGenerateMipmap);
    for (const ScaleCase& c : kCases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Bytes texels = PatternTexels(c.width, c.height);
        PictureInfo info = {0, 0, 0, 0};
        GLuint texture = CreatePictureTexture(texels.data(), c.width, c.height, 1, &info);
        ASSERT_NE(0u, texture) << PictureError();
        EXPECT_EQ(c.width, info.width);
        EXPECT_EQ(c.textureWidth, info.textureWidth);
        EXPECT_EQ(c.textureHeight, info.textureHeight);
        glBindTexture(GL_TEXTURE_2D, texture);
        std::vector<unsigned char> read;
        PictureImage level0 = Level(0, read);
        EXPECT_EQ(c.textureWidth, level0.width);
        EXPECT_EQ(c.textureHeight, level0.height);
        EXPECT_EQ(GL_LINEAR, TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER));
        if (c.width >= 8 && c.height >= 8) {
            EXPECT_LE(QuarterDifference(level0), 2);
        }
        DeleteTexture(texture);
    }
    // A JPEG file, too, through the same path.
    FolderFile file(Unique("gdi", ".jpg"), MakePictureFile(kFixtureJpeg, 40, 24));
    PictureInfo info = {0, 0, 0, 0};
    GLuint texture = LoadPictureTexture(file.name(), 0, &info);
    ASSERT_NE(0u, texture) << PictureError();
    EXPECT_EQ(32, info.textureWidth);
    EXPECT_EQ(32, info.textureHeight);
    DeleteTexture(texture);
}

// A 1.1 driver that advertises GL_ARB_texture_non_power_of_two keeps every
// size, as a 2.0 one does without the extension.
TEST_F(PictureTest, NonPowerOfTwoFromTheExtensionOrVersionTwo)
{
    const char* const kDrivers[][2] = {{kGdiGenericVersion, "GL_WIN_swap_hint GL_ARB_texture_non_power_of_two"},
                                       {"2.0.1 Vendor", kGdiGenericExtensions}};
    for (const auto& d : kDrivers) {
        SCOPED_TRACE(std::string(d[0]) + " / " + d[1]);
        glExtensions = GlExtensions{};
        GdiGenericDriver driver(d[0], d[1]);
        ASSERT_TRUE(driver.ok());
        LoadExtensions();
        EXPECT_EQ(1, glExtensions.hasNonPowerOfTwo);
        Bytes texels = PatternTexels(13, 7);
        PictureInfo info = {0, 0, 0, 0};
        GLuint texture = CreatePictureTexture(texels.data(), 13, 7, 0, &info);
        ASSERT_NE(0u, texture) << PictureError();
        EXPECT_EQ(13, TexLevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH));
        EXPECT_EQ(7, TexLevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT));
        DeleteTexture(texture);
    }
}

GLint reportedMaxTextureSize;
decltype(glEntryPoints.glGetIntegerv) realGetIntegerv;

void WINAPI SmallMaxTextureSize(GLenum name, GLint* value)
{
    realGetIntegerv(name, value);
    if (name == GL_MAX_TEXTURE_SIZE)
        *value = reportedMaxTextureSize;
}

// Past GL_MAX_TEXTURE_SIZE the picture is scaled down: with the aspect kept
// where any size goes, to a power of two at most the limit where not.
TEST_F(PictureTest, LargerThanTheDriverTakesIsScaledDown)
{
    EntryPatch<decltype(glEntryPoints.glGetIntegerv)> patch(glEntryPoints.glGetIntegerv, SmallMaxTextureSize);
    realGetIntegerv = patch.original();
    reportedMaxTextureSize = 64;
    Bytes texels = PatternTexels(300, 200);
    PictureInfo info = {0, 0, 0, 0};
    glExtensions.hasNonPowerOfTwo = 1;
    GLuint texture = CreatePictureTexture(texels.data(), 300, 200, 0, &info);
    ASSERT_NE(0u, texture) << PictureError();
    EXPECT_EQ(64, info.textureWidth);
    EXPECT_EQ(43, info.textureHeight);
    EXPECT_EQ(64, TexLevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH));
    EXPECT_EQ(43, TexLevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT));
    DeleteTexture(texture);
    glExtensions.hasNonPowerOfTwo = 0;
    texture = CreatePictureTexture(texels.data(), 300, 200, 0, &info);
    ASSERT_NE(0u, texture) << PictureError();
    EXPECT_EQ(64, info.textureWidth);
    EXPECT_EQ(64, info.textureHeight);
    DeleteTexture(texture);
}

struct BadFileCase {
    const char* what;
    int write;              // 1: the file is written; 0: it is not there
    FixtureFormat format;   // of the good file it starts from
    size_t keep;            // bytes kept of it; 0 keeps all
    const char* contents;   // written instead when not null
    const char* reason;
};

const BadFileCase kBadFiles[] = {
    {"missing file", 0, kFixturePng, 0, NULL, "file not found"},
    {"empty file", 1, kFixturePng, 0, "", "the file is empty"},
    {"text named .png", 1, kFixturePng, 0, "not a picture at all", "not a PNG, JPEG, BMP or TGA picture"},
    {"truncated PNG", 1, kFixturePng, 60, NULL, "truncated PNG file"},
    {"truncated JPEG", 1, kFixtureJpeg, 400, NULL, "truncated JPEG file"},
    {"truncated BMP", 1, kFixtureBmp, 100, NULL, "truncated BMP file"},
};

// Each failure: 0, info zeroed, no texture name asked for, and the text
// names the file as given and the reason.
TEST_F(PictureTest, BadFilesGiveTheirTextAndNoTexture)
{
    for (const BadFileCase& c : kBadFiles) {
        SCOPED_TRACE(c.what);
        std::string name = Unique("bad", ".png");
        Bytes bytes = MakePictureFile(c.format, 40, 24);
        if (c.contents != NULL)
            bytes.assign(c.contents, c.contents + strlen(c.contents));
        else if (c.keep != 0)
            bytes.resize(c.keep);
        FolderFile* file = c.write ? new FolderFile(name, bytes) : NULL;
        FailingGenTextures counting(0);
        PictureInfo info = {1, 1, 1, 1};
        EXPECT_EQ(0u, LoadPictureTexture(name.c_str(), 1, &info));
        EXPECT_EQ("Can't read " + name + ": " + c.reason, std::string(PictureError()));
        EXPECT_EQ(0, info.width);
        EXPECT_EQ(0, info.textureHeight);
        EXPECT_EQ(0, counting.calls());
        delete file;
    }
    EXPECT_EQ(0u, LoadPictureTexture("", 1, NULL));
    EXPECT_STREQ("Can't read : no file name", PictureError());
    EXPECT_EQ(0u, LoadPictureTexture(NULL, 1, NULL));
    EXPECT_STREQ("Can't read (no name): no file name", PictureError());
    std::string folder = GetProgramFolder();
    folder.resize(folder.size() - 1);
    EXPECT_EQ(0u, LoadPictureTexture(folder.c_str(), 1, NULL));
    EXPECT_EQ("Can't read " + folder + ": it is a folder", std::string(PictureError()));
}

// A name no path can be made of fails alike in the loader and the
// screenshots, each with its own verb; a long name is shown by its first
// 800 bytes.
TEST_F(PictureTest, NamesWithoutAPathGiveOneTextInBothDirections)
{
    const std::string longName(40000, 'n');
    struct Case {
        const char* what;
        const char* name;
        std::string shown;
        const char* reason;
    };
    const Case cases[] = {
        {"no name", NULL, "(no name)", "no file name"},
        {"empty name", "", "", "no file name"},
        {"name longer than any path", longName.c_str(), longName.substr(0, 800), "path too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(0u, LoadPictureTexture(c.name, 1, NULL));
        EXPECT_EQ("Can't read " + c.shown + ": " + c.reason, std::string(PictureError()));
        EXPECT_EQ(0, SaveScreenshot(c.name));
        EXPECT_EQ("Can't write " + c.shown + ": " + c.reason, std::string(PictureError()));
    }
}

// A name that lies about its format is decoded by its content; a failed
// glGenTextures gives the driver's text.
TEST_F(PictureTest, ContentDecidesAndGenTexturesFailureIsReported)
{
    FolderFile jpegAsPng(Unique("really-a-jpeg", ".png"), MakePictureFile(kFixtureJpeg, 40, 24));
    GLuint texture = LoadPictureTexture(jpegAsPng.name(), 0, NULL);
    EXPECT_NE(0u, texture) << PictureError();
    DeleteTexture(texture);
    FailingGenTextures failing(1);
    ASSERT_TRUE(failing.ok());
    EXPECT_EQ(0u, LoadPictureTexture(jpegAsPng.name(), 0, NULL));
    EXPECT_EQ("Can't read " + std::string(jpegAsPng.name()) + ": OpenGL gave no texture name",
              std::string(PictureError()));
    Bytes texels = PatternTexels(2, 2);
    EXPECT_EQ(0u, CreatePictureTexture(texels.data(), 2, 2, 0, NULL));
    EXPECT_STREQ("Can't make a texture: OpenGL gave no texture name", PictureError());
    EXPECT_EQ(0u, CreatePictureTexture(texels.data(), 0, 2, 0, NULL));
    EXPECT_STREQ("Can't make a texture: the picture has no pixels (zero width or height)", PictureError());
    EXPECT_EQ(0u, CreatePictureTexture(texels.data(), 16385, 2, 0, NULL));
    EXPECT_STREQ("Can't make a texture: the picture is larger than 16384 pixels on a side", PictureError());
}

// Names in other scripts, and a folder whose full path passes MAX_PATH.
TEST_F(PictureTest, AnyNameAndLongPathsLoad)
{
    FolderFile greek(Unique("\xCE\xB5\xCE\xB9\xCE\xBA\xCF\x8C\xCE\xBD\xCE\xB1-\xE7\x94\xBB", ".png"),
                     MakePictureFile(kFixturePng, 3, 2));
    ASSERT_TRUE(greek.ok());
    GLuint texture = LoadPictureTexture(greek.name(), 0, NULL);
    EXPECT_NE(0u, texture) << PictureError();
    DeleteTexture(texture);

    std::string deep = GetProgramFolder() + Unique("deep", "");
    std::vector<std::wstring> made(1, L"\\\\?\\" + Wide(deep));
    ASSERT_TRUE(CreateDirectoryW(made.back().c_str(), NULL)) << GetLastError();
    while (deep.size() < 300) {
        deep += "\\a-folder-name-of-forty-characters-long--";
        made.push_back(L"\\\\?\\" + Wide(deep));
        ASSERT_TRUE(CreateDirectoryW(made.back().c_str(), NULL)) << GetLastError();
    }
    std::string path = deep + "\\picture.png";
    Bytes png = MakePictureFile(kFixturePng, 4, 4);
    const char* reason = NULL;
    ASSERT_EQ(1, WriteFileBytes(path.c_str(), png.data(), png.size(), &reason)) << reason;
    texture = LoadPictureTexture(path.c_str(), 0, NULL);
    EXPECT_NE(0u, texture) << PictureError();
    DeleteTexture(texture);
    DeleteFileW((L"\\\\?\\" + Wide(path)).c_str());
    for (auto folder = made.rbegin(); folder != made.rend(); ++folder)
        RemoveDirectoryW(folder->c_str());
}

// Four colours drawn in the four quarters of the 64 x 64 window, saved and
// decoded again: the file's first row is the window's top.
void DrawQuarters()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    const float kQuads[4][5] = {{-1, 0, 1, 0, 0}, {0, 0, 0, 1, 0}, {-1, -1, 0, 0, 1}, {0, -1, 1, 1, 1}};
    glBegin(GL_QUADS);
    for (const auto& q : kQuads) {
        glColor3f(q[2], q[3], q[4]);
        glVertex3f(q[0], q[1], 0);
        glVertex3f(q[0] + 1, q[1], 0);
        glVertex3f(q[0] + 1, q[1] + 1, 0);
        glVertex3f(q[0], q[1] + 1, 0);
    }
    glEnd();
}


TEST_F(PictureTest, ScreenshotRoundTrip)
{
    DrawQuarters();
    std::string name = Unique("shot", ".png");
    ASSERT_EQ(1, SaveScreenshot(name.c_str())) << PictureError();
    ASSERT_EQ(1, FinishScreenshots()) << PictureError();
    std::string path = GetProgramFolder() + name;
    unsigned char* bytes = NULL;
    size_t count = 0;
    const char* reason = NULL;
    ASSERT_EQ(1, ReadFileBytes(path.c_str(), &bytes, &count, &reason)) << reason;
    PictureImage image = {NULL, 0, 0};
    ASSERT_EQ(1, DecodePicture(bytes, count, &image, &reason)) << reason;
    FreeFileBytes(bytes);
    DeleteFileW(Wide(path).c_str());
    EXPECT_EQ(64, image.width);
    EXPECT_EQ(64, image.height);
    EXPECT_TRUE(SameAsPattern(image));
    FreePictureBytes(image.texels);

    EXPECT_EQ(0, SaveScreenshot("no-such-folder\\shot.png"));
    EXPECT_STREQ("Can't write no-such-folder\\shot.png: folder not found", PictureError());
}

// The next free number each time; a file already there is stepped over.
TEST_F(PictureTest, NumberedScreenshotsTakeTheNextFreeName)
{
    std::string stem = std::string(GetProgramFolder()) + GetProgramName();
    for (int n = 1; n <= 4; ++n)
        DeleteFileW(Wide(stem + "-000" + std::to_string(n) + ".png").c_str());
    FolderFile taken(std::string(GetProgramName()) + "-0002.png", Bytes(1, 0));
    DrawQuarters();
    EXPECT_STREQ("", ScreenshotName());
    ASSERT_EQ(1, SaveNumberedScreenshot()) << PictureError();
    EXPECT_EQ(std::string(GetProgramName()) + "-0001.png", ScreenshotName());
    ASSERT_EQ(1, SaveNumberedScreenshot()) << PictureError();
    EXPECT_EQ(std::string(GetProgramName()) + "-0003.png", ScreenshotName());
    ASSERT_EQ(1, FinishScreenshots()) << PictureError();
    EXPECT_TRUE(PathExists((stem + "-0001.png").c_str()));
    EXPECT_TRUE(PathExists((stem + "-0003.png").c_str()));
    DeleteFileW(Wide(stem + "-0001.png").c_str());
    DeleteFileW(Wide(stem + "-0003.png").c_str());
}

}  // namespace
