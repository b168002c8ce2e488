// Screenshots written on the toolkit's worker: frames taken one after
// another reach their own files in order, frames of other sizes (in the
// buffer an earlier one left) keep their own, and a failure met while writing
// comes from CheckScreenshots and FinishScreenshots with the name, leaving
// no temporary file and the earlier file under that name as it was.
#include <windows.h>

#include <string>
#include <vector>

#include "core/program_files.h"
#include "gl/gl_test_support.h"
#include "gl/picture.h"
#include "gl/picture_codec.h"
#include "gl/screenshot.h"
#include "support/import_patch.h"

namespace {

std::string Unique(const char* stem)
{
    return std::string(stem) + "-" + std::to_string(GetCurrentProcessId()) + ".png";
}

// Names in the program's folder that start with stem.
std::vector<std::string> FilesStartingWith(const std::string& stem)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Wide(GetProgramFolder() + stem + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        char name[MAX_PATH * 3];
        WideCharToMultiByte(CP_UTF8, 0, found.cFileName, -1, name, sizeof name, NULL, NULL);
        names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

std::string ReadAll(const std::string& path)
{
    unsigned char* bytes = NULL;
    size_t count = 0;
    const char* reason = NULL;
    if (!ReadFileBytes(path.c_str(), &bytes, &count, &reason))
        return std::string("(") + reason + ")";
    std::string text(reinterpret_cast<char*>(bytes), count);
    FreeFileBytes(bytes);
    return text;
}

// The colour of the decoded file's top-left texel, or {-1} when it is no
// picture.
std::vector<int> FirstTexel(const std::string& path)
{
    std::string bytes = ReadAll(path);
    PictureImage image = {NULL, 0, 0};
    const char* reason = NULL;
    if (!DecodePicture(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &image, &reason))
        return {-1};
    std::vector<int> texel(image.texels, image.texels + 4);
    FreePictureBytes(image.texels);
    return texel;
}

void Clear(float r, float g, float b)
{
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

// WriteFile of this program's import table refusing every write, as a full
// disk does; the worker's file calls go through it.
BOOL WINAPI FailingWriteFile(HANDLE, LPCVOID, DWORD, LPDWORD written, LPOVERLAPPED)
{
    if (written != NULL)
        *written = 0;
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
}

class ScreenshotTest : public GlContextTest {
protected:
    void TearDown() override
    {
        FinishScreenshots();
        for (const std::string& name : made_)
            DeleteFileW(Wide(GetProgramFolder() + name).c_str());
        GlContextTest::TearDown();
    }
    std::string Made(const std::string& name)
    {
        made_.push_back(name);
        return name;
    }
    std::vector<std::string> made_;
};

// Each frame in its own file, under the numbers in the order asked for,
// although the first is still being written when the second is read.
TEST_F(ScreenshotTest, FramesInARowReachTheirOwnFilesInOrder)
{
    std::string stem = std::string(GetProgramFolder()) + GetProgramName();
    for (int n = 1; n <= 3; ++n)
        DeleteFileW(Wide(stem + "-000" + std::to_string(n) + ".png").c_str());
    const float kColours[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    std::vector<std::string> names;
    for (const auto& c : kColours) {
        Clear(c[0], c[1], c[2]);
        ASSERT_EQ(1, SaveNumberedScreenshot()) << PictureError();
        names.push_back(Made(ScreenshotName()));
    }
    ASSERT_EQ(1, FinishScreenshots()) << PictureError();
    std::string program = GetProgramName();
    EXPECT_EQ((std::vector<std::string>{program + "-0001.png", program + "-0002.png", program + "-0003.png"}), names);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ((std::vector<int>{static_cast<int>(kColours[i][0] * 255), static_cast<int>(kColours[i][1] * 255),
                                    static_cast<int>(kColours[i][2] * 255), 255}),
                  FirstTexel(GetProgramFolder() + names[i]))
            << names[i];
}

// The pixel buffer of a frame written serves the next frame read back: frames
// of other sizes in turn, each written before the next is taken, come out at
// their own size and wholly in their own colour.
TEST_F(ScreenshotTest, FramesOfOtherSizesInTurnKeepTheirOwnSizeAndColour)
{
    struct Frame {
        int width, height;
        unsigned char r, g, b;
    };
    const Frame kFrames[] = {{64, 64, 255, 0, 0}, {16, 8, 0, 255, 0}, {64, 64, 0, 0, 255}, {48, 32, 255, 255, 0},
                             {64, 40, 0, 255, 255}};
    for (const Frame& f : kFrames) {
        std::string name = Made(Unique(("sizes-" + std::to_string(made_.size())).c_str()));
        glViewport(0, 0, f.width, f.height);
        Clear(f.r / 255.0f, f.g / 255.0f, f.b / 255.0f);
        ASSERT_EQ(1, SaveScreenshot(name.c_str())) << PictureError();
        ASSERT_EQ(1, FinishScreenshots()) << PictureError();
        std::string bytes = ReadAll(GetProgramFolder() + name);
        PictureImage image = {NULL, 0, 0};
        const char* reason = NULL;
        ASSERT_EQ(1, DecodePicture(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &image,
                                   &reason))
            << name << ": " << reason;
        EXPECT_EQ(f.width, image.width) << name;
        EXPECT_EQ(f.height, image.height) << name;
        int others = 0;
        for (int i = 0; i < image.width * image.height; ++i) {
            const unsigned char* t = image.texels + i * 4;
            others += t[0] != f.r || t[1] != f.g || t[2] != f.b || t[3] != 255;
        }
        EXPECT_EQ(0, others) << name << ": texels of another colour";
        FreePictureBytes(image.texels);
    }
    glViewport(0, 0, 64, 64);
}

// A file is replaced only by a whole one; a write that fails (the disk full
// while the worker writes) is reported later, by name, and leaves the file
// that was there and no temporary file.
TEST_F(ScreenshotTest, AFailedWriteIsReportedLaterAndLeavesTheOldFile)
{
    std::string name = Made(Unique("late-failure"));
    std::string path = GetProgramFolder() + name;
    const char* reason = NULL;
    ASSERT_EQ(1, WriteFileBytes(path.c_str(), "old", 3, &reason)) << reason;
    Clear(1, 1, 0);
    {
        ImportPatch refuse("KERNEL32.dll", "WriteFile", reinterpret_cast<void*>(&FailingWriteFile));
        ASSERT_TRUE(refuse.ok());
        ASSERT_EQ(1, SaveScreenshot(name.c_str())) << PictureError();
        EXPECT_EQ(0, FinishScreenshots());
    }
    EXPECT_EQ("Can't write " + name + ": write error", std::string(PictureError()));
    EXPECT_EQ("old", ReadAll(path));
    EXPECT_EQ((std::vector<std::string>{name}), FilesStartingWith(name));
    // Reported once: the next check and the next screenshot start clean.
    EXPECT_EQ(1, CheckScreenshots());
    ASSERT_EQ(1, SaveScreenshot(name.c_str())) << PictureError();
    EXPECT_EQ(1, FinishScreenshots()) << PictureError();
    EXPECT_EQ((std::vector<int>{255, 255, 0, 255}), FirstTexel(path));
}

// A name that a folder holds can be replaced by no file: found only when the
// finished file is renamed to it, and reported then.
TEST_F(ScreenshotTest, ANameHeldByAFolderIsReportedWhenTheFileIsRenamed)
{
    std::string name = Made(Unique("a-folder"));
    std::wstring folder = Wide(GetProgramFolder() + name);
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), NULL));
    Clear(0, 0, 1);
    EXPECT_EQ(1, SaveScreenshot(name.c_str())) << PictureError();
    EXPECT_EQ(0, FinishScreenshots());
    EXPECT_EQ("Can't write " + name + ": access denied", std::string(PictureError()));
    EXPECT_EQ((std::vector<std::string>{name}), FilesStartingWith(name));
    EXPECT_TRUE(RemoveDirectoryW(folder.c_str()));
}

}  // namespace
