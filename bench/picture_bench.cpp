// LoadPictureTexture beside its reference (ref_picture.cpp: the file read,
// stbi_load_from_memory, glTexImage2D) on the same files: a 2048 x 2048 PNG,
// a 2048 x 2048 JPEG and a 4096 x 4096 PNG, made here once with
// stb_image_write from a picture like a photograph (smooth shading and a
// little grain, so neither compresses to nothing). Round by round the two
// load the same file, in turn first, each through glFinish; the figure is the
// median of the rounds' ratios (program / reference), with both medians in
// milliseconds. One JSON line per file, and a table.
//   picture_bench [rounds]   (default 15; the 4096 file takes a third of them)
#include <windows.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bare_window.h"
#include "gl/extensions.h"
#include "gl/picture.h"
#include "gl/textures.h"
#include "ref_picture.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace {

struct BenchFile {
    const char* name;
    int side;
    int jpeg;
    int roundsDivisor;
};

const BenchFile kFiles[] = {
    {"png2048", 2048, 0, 1},
    {"jpeg2048", 2048, 1, 1},
    {"png4096", 4096, 0, 3},
};

void Append(void* context, void* data, int size)
{
    std::vector<unsigned char>* out = static_cast<std::vector<unsigned char>*>(context);
    out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}

std::vector<unsigned char> MakeFile(const BenchFile& f)
{
    int side = f.side;
    std::vector<unsigned char> texels(static_cast<size_t>(side) * side * 3);
    unsigned grain = 12345;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            double u = static_cast<double>(x) / side, v = static_cast<double>(y) / side;
            double shade[3] = {0.5 + 0.4 * sin(6.0 * u + 2.0 * v), 0.5 + 0.4 * sin(5.0 * v - 3.0 * u * v),
                               0.5 + 0.4 * cos(4.0 * (u + v))};
            for (int c = 0; c < 3; ++c) {
                grain = grain * 1664525u + 1013904223u;
                int value = static_cast<int>(shade[c] * 255.0) + static_cast<int>((grain >> 24) % 9) - 4;
                texels[(static_cast<size_t>(y) * side + x) * 3 + c] =
                    static_cast<unsigned char>(std::min(255, std::max(0, value)));
            }
        }
    }
    std::vector<unsigned char> file;
    if (f.jpeg)
        stbi_write_jpg_to_func(Append, &file, side, side, 3, texels.data(), 90);
    else
        stbi_write_png_to_func(Append, &file, side, side, 3, texels.data(), side * 3);
    return file;
}

double NowMs()
{
    static LARGE_INTEGER frequency;
    if (frequency.QuadPart == 0)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// One load of each kind, timed through glFinish; 0 when a load failed.
double TimeProgram(const std::string& path)
{
    double start = NowMs();
    GLuint texture = LoadPictureTexture(path.c_str(), 0, NULL);
    glFinish();
    double ms = NowMs() - start;
    if (texture == 0) {
        fprintf(stderr, "picture_bench: %s\n", PictureError());
        return 0;
    }
    DeleteTexture(texture);
    return ms;
}

double TimeReference(const std::wstring& path)
{
    double start = NowMs();
    GLuint texture = ReferenceLoadPicture(path.c_str());
    glFinish();
    double ms = NowMs() - start;
    if (texture == 0)
        return 0;
    glDeleteTextures(1, &texture);
    return ms;
}

}  // namespace

int main(int argc, char** argv)
{
    int rounds = argc > 1 ? atoi(argv[1]) : 15;
    if (rounds < 1)
        rounds = 1;
    if (!OpenBareWindow(64, 64)) {
        fprintf(stderr, "picture_bench: no window or context\n");
        return 1;
    }
    LoadExtensions();
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    int failed = 0;
    printf("%-10s %8s %12s %14s %8s\n", "picture", "bytes", "program ms", "reference ms", "ratio");
    for (const BenchFile& f : kFiles) {
        std::vector<unsigned char> bytes = MakeFile(f);
        std::wstring wide = std::wstring(folder) + L"walkdemo-bench-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::wstring(f.name, f.name + strlen(f.name)) + (f.jpeg ? L".jpg" : L".png");
        char utf8[MAX_PATH * 3];
        WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, utf8, sizeof utf8, NULL, NULL);
        HANDLE out = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        DWORD written = 0;
        WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, NULL);
        CloseHandle(out);
        std::string path = utf8;
        // Once each to warm the file cache and the heap.
        TimeProgram(path);
        TimeReference(wide);
        std::vector<double> program, reference, ratios;
        int n = std::max(1, rounds / f.roundsDivisor);
        for (int r = 0; r < n; ++r) {
            double p, q;
            if (r % 2 == 0) {
                p = TimeProgram(path);
                q = TimeReference(wide);
            } else {
                q = TimeReference(wide);
                p = TimeProgram(path);
            }
            if (p <= 0 || q <= 0) {
                ++failed;
                break;
            }
            program.push_back(p);
            reference.push_back(q);
            ratios.push_back(p / q);
        }
        DeleteFileW(wide.c_str());
        if (ratios.empty())
            continue;
        std::vector<double> sorted = ratios;
        std::sort(sorted.begin(), sorted.end());
        printf("%-10s %8zu %12.2f %14.2f %8.3f\n", f.name, bytes.size(), Median(program), Median(reference),
               Median(ratios));
        printf("{\"mode\":\"pictures\",\"picture\":\"%s\",\"bytes\":%zu,\"rounds\":%zu,\"programMs\":%.3f,"
               "\"referenceMs\":%.3f,\"ratio\":%.4f,\"ratioLow\":%.4f,\"ratioHigh\":%.4f,\"bits\":%d}\n",
               f.name, bytes.size(), ratios.size(), Median(program), Median(reference), Median(ratios), sorted.front(),
               sorted.back(), static_cast<int>(sizeof(void*) * 8));
    }
    CloseBareWindow();
    return failed ? 1 : 0;
}
