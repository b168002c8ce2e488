// The showcase's own program, driven in-process (bench/frame_driver.h), for
// what a screenshot costs: the same shell, scene and toolkit libraries as
// showcase.exe, at the window size this copy was built for (SHOTS_WIDTH x
// SHOTS_HEIGHT), entered through AppMain with the dialog answered at once.
//
//   shots_bench shots <warm-up> <shots> <gap>
//       vsync off; after the warm-up, <gap> ordinary frames, then one frame
//       that asks for a screenshot as F12 does (the scene's flag, read by
//       its SceneDraw), then the frames until its file is whole, and so on
//       <shots> times: the frame times of each kind, in this one run.
//   shots_bench encode <warm-up> <rounds>
//       one screenshot of the running scene, read back from its file, then
//       encoded <rounds> times by the toolkit's encoder and by each copy of
//       the same stb_image_write built with other flags (ref_encode.c), in
//       turn: the time of each, and whether its bytes are the toolkit's.
//   shots_bench parts <warm-up> <rounds>
//       what the frame that saves pays for, each part timed alone in turn
//       in the running program: the read-back into a new buffer and into
//       one used before, making the empty temporary file, and the whole
//       SaveScreenshot call (its file then waited for, untimed).
//
// Prints one JSON object on stdout. The screenshots it wrote are deleted.
#include <process.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <windows.h>

#include "core/app_state.h"
#include "core/program_files.h"
#include "frame_driver.h"
#include "gl/gl_headers.h"
#include "gl/picture.h"
#include "gl/picture_codec.h"
#include "gl/screenshot.h"
#include "showcase/showcase.h"

// This copy's window: its client size, as walkdemo_add_program's SIZE gives it.
const ProgramSettings programSettings = {kCaption, SHOTS_WIDTH, SHOTS_HEIGHT, 0, 0, 0, 1, 0, 0, 0, {}};

typedef unsigned char* (*EncodeProc)(const unsigned char* rgba, int width, int height, int* length);

struct EncoderVariant {
    const char* name;
    const char* flags;  // as given to the compiler
    EncodeProc encode;
};

// kEncoderVariants and kToolkitEncoderFlags, written by bench/CMakeLists.txt
// from its one list of variants.
#include "encoder_variants.inc"

enum { kMaxShots = 64, kMaxFrames = 20000, kMaxNamed = kMaxShots + 1, kMaxEncoders = 16, kMaxRounds = 64 };
// Frames to wait for one file, at most: minutes at any frame rate seen here.
static const int kWritingLimit = 20000;

enum Phase { kWarmUp = 0, kQuiet, kShotAsked, kWriting, kDone };

// The shots mode's record: what the frame just presented was, and the times
// of each kind of frame in microseconds.
struct ShotsRun {
    int warmUp;
    int shotsWanted;
    int gap;
    int presented;
    int phase;
    int quietRun;      // ordinary frames since the last file appeared
    int writingRun;    // frames since the last screenshot was asked for
    LARGE_INTEGER frequency;
    LARGE_INTEGER last;
    LARGE_INTEGER shotEnd;
    char pending[32768];  // the file the last screenshot makes
    char failure[1024];

    int shotCount;
    double shotUs[kMaxShots];
    double latencyMs[kMaxShots];   // end of the F12 frame to the whole file
    int writingFrames[kMaxShots];  // frames presented meanwhile
    int quietCount;
    float quietUs[kMaxFrames];
    int writingCount;
    float writingUs[kMaxFrames];
    int viewport[4];
};

static ShotsRun shots;
static int encodeWarmUp;
static int encodeRounds;
static int partsRounds;
static int namedCount;
static char named[kMaxNamed][512];

static double ElapsedUs(const LARGE_INTEGER& from, const LARGE_INTEGER& to)
{
    return (double)(to.QuadPart - from.QuadPart) * 1e6 / (double)shots.frequency.QuadPart;
}

static double NowMs()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return (double)now.QuadPart * 1e3 / (double)shots.frequency.QuadPart;
}

static int CompareDoubles(const void* a, const void* b)
{
    double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : (x > y ? 1 : 0);
}

static double MedianOf(const double* values, int count)
{
    if (count <= 0)
        return 0.0;
    double* sorted = (double*)malloc(sizeof(double) * count);
    if (sorted == NULL)
        return 0.0;
    memcpy(sorted, values, sizeof(double) * count);
    qsort(sorted, count, sizeof(double), CompareDoubles);
    double m = count % 2 ? sorted[count / 2] : (sorted[count / 2 - 1] + sorted[count / 2]) / 2.0;
    free(sorted);
    return m;
}

// The value below which the share of the values lies (0.5: the median).
static double QuantileOfFloats(const float* values, int count, double share)
{
    if (count <= 0)
        return 0.0;
    double* sorted = (double*)malloc(sizeof(double) * count);
    if (sorted == NULL)
        return 0.0;
    for (int i = 0; i < count; ++i)
        sorted[i] = values[i];
    double q = share == 0.5 ? MedianOf(sorted, count) : 0.0;
    if (share != 0.5) {
        qsort(sorted, count, sizeof(double), CompareDoubles);
        int at = (int)(share * count);
        q = sorted[at < count ? at : count - 1];
    }
    free(sorted);
    return q;
}

static double MedianOfFloats(const float* values, int count)
{
    return QuantileOfFloats(values, count, 0.5);
}

// Remembers the file name the screenshot just taken got, for deleting it at
// the end; 0 when the screenshot failed.
static int NoteScreenshot()
{
    const char* name = ScreenshotName();
    if (name[0] == '\0' || (namedCount > 0 && strcmp(named[namedCount - 1], name) == 0)) {
        snprintf(shots.failure, sizeof shots.failure, "no screenshot: %s", PictureError());
        return 0;
    }
    if (namedCount < kMaxNamed)
        snprintf(named[namedCount++], sizeof named[0], "%s", name);
    return MakeProgramPath(name, shots.pending, sizeof shots.pending);
}

static void Stop(const char* failure)
{
    if (failure != NULL && shots.failure[0] == '\0')
        snprintf(shots.failure, sizeof shots.failure, "%s", failure);
    shots.phase = kDone;
    PostQuit();
}

static void AskForScreenshot()
{
    // What F12 sets in the showcase's SceneUpdate; its SceneDraw saves.
    showcaseState.saveScreenshot = 1;
    shots.phase = kShotAsked;
}

// The frame just presented was an ordinary one, the one that saved, or one
// while the file was being written; the next is chosen here.
static void OnShotsFrame()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    double us = ElapsedUs(shots.last, now);
    shots.last = now;
    ++shots.presented;
    switch (shots.phase) {
    case kWarmUp:
        if (shots.presented >= shots.warmUp) {
            glGetIntegerv(GL_VIEWPORT, shots.viewport);
            shots.phase = kQuiet;
        }
        return;
    case kQuiet:
        if (shots.quietCount < kMaxFrames)
            shots.quietUs[shots.quietCount++] = (float)us;
        if (++shots.quietRun < shots.gap)
            return;
        if (shots.shotCount == shots.shotsWanted) {
            Stop(NULL);
            return;
        }
        AskForScreenshot();
        return;
    case kShotAsked:
        shots.shotUs[shots.shotCount] = us;
        shots.shotEnd = now;
        shots.writingRun = 0;
        shots.phase = kWriting;
        if (!NoteScreenshot())
            Stop(NULL);
        return;
    case kWriting:
        if (shots.writingCount < kMaxFrames)
            shots.writingUs[shots.writingCount++] = (float)us;
        ++shots.writingRun;
        if (!CheckScreenshots()) {
            Stop(PictureError());
            return;
        }
        if (PathExists(shots.pending)) {
            shots.latencyMs[shots.shotCount] = ElapsedUs(shots.shotEnd, now) / 1000.0;
            shots.writingFrames[shots.shotCount] = shots.writingRun;
            ++shots.shotCount;
            shots.quietRun = 0;
            shots.phase = kQuiet;
        } else if (shots.writingRun >= kWritingLimit) {
            Stop("the screenshot's file did not appear");
        }
        return;
    default:
        return;
    }
}

static void PrintList(const char* key, const double* values, int count, int digits)
{
    printf(",\"%s\":[", key);
    for (int i = 0; i < count; ++i)
        printf("%s%.*f", i ? "," : "", digits, values[i]);
    printf("]");
}

// ",\"failure\":\"TEXT\"" after lead when a failure was met; the text may
// hold a path's backslashes and quotes.
static void PrintFailure(const char* lead)
{
    if (shots.failure[0] == '\0')
        return;
    printf("%s\"failure\":\"", lead);
    for (const char* c = shots.failure; *c != '\0'; ++c) {
        if (*c == '"' || *c == '\\')
            putchar('\\');
        putchar((unsigned char)*c >= 0x20 ? *c : ' ');
    }
    printf("\"");
}

static void PrintShots()
{
    double quiet = MedianOfFloats(shots.quietUs, shots.quietCount);
    double shot = MedianOf(shots.shotUs, shots.shotCount);
    double worst = 0.0;
    for (int i = 0; i < shots.shotCount; ++i)
        if (shots.shotUs[i] > worst)
            worst = shots.shotUs[i];
    double frames[kMaxShots];
    for (int i = 0; i < shots.shotCount; ++i)
        frames[i] = shots.writingFrames[i];
    printf("{\"mode\":\"shots\",\"width\":%d,\"height\":%d,\"viewport\":[%d,%d,%d,%d],\"gap\":%d,\"shots\":%d,"
           "\"quietFrames\":%d,\"quietMedianUs\":%.1f,\"quietP99Us\":%.1f,\"writingFrames\":%d,\"writingMedianUs\":%.1f,"
           "\"shotMedianUs\":%.1f,\"shotMaxUs\":%.1f,\"ratio\":%.4f,\"worstRatio\":%.4f,"
           "\"latencyMedianMs\":%.2f",
           SHOTS_WIDTH, SHOTS_HEIGHT, shots.viewport[0], shots.viewport[1], shots.viewport[2], shots.viewport[3],
           shots.gap, shots.shotCount, shots.quietCount, quiet, QuantileOfFloats(shots.quietUs, shots.quietCount, 0.99),
           shots.writingCount,
           MedianOfFloats(shots.writingUs, shots.writingCount), shot, worst, quiet > 0.0 ? shot / quiet : 0.0,
           quiet > 0.0 ? worst / quiet : 0.0, MedianOf(shots.latencyMs, shots.shotCount));
    PrintList("shotUs", shots.shotUs, shots.shotCount, 1);
    PrintList("latencyMs", shots.latencyMs, shots.shotCount, 2);
    PrintList("framesWhileWriting", frames, shots.shotCount, 0);
    PrintFailure(",");
    printf("}\n");
}

// The pixels of one real screenshot, as the encoder got them: rows top
// first, alpha 255. 1, or 0 with shots.failure.
static int ReadScreenshotPixels(PictureImage* image)
{
    unsigned char* bytes = NULL;
    size_t byteCount = 0;
    const char* reason = NULL;
    if (!ReadFileBytes(shots.pending, &bytes, &byteCount, &reason)) {
        snprintf(shots.failure, sizeof shots.failure, "can't read the screenshot: %s", reason);
        return 0;
    }
    int decoded = DecodePicture(bytes, byteCount, image, &reason);
    FreeFileBytes(bytes);
    if (!decoded)
        snprintf(shots.failure, sizeof shots.failure, "can't decode the screenshot: %s", reason);
    return decoded;
}

static unsigned char* ToolkitEncode(const unsigned char* rgba, int width, int height, int* length)
{
    PictureImage image = {const_cast<unsigned char*>(rgba), width, height};
    size_t bytes = 0;
    unsigned char* png = EncodePicturePng(&image, &bytes);
    *length = (int)bytes;
    return png;
}

// The toolkit's encoder on a thread of its own, made as the screenshots'
// worker is (_beginthreadex, 1 MiB of stack), for its own stack and heap
// use; timed inside the thread.
struct ThreadEncode {
    const unsigned char* rgba;
    int width;
    int height;
    int length;
    double ms;
    unsigned char* png;
};

static unsigned __stdcall ThreadEncodeMain(void* argument)
{
    ThreadEncode* job = (ThreadEncode*)argument;
    double start = NowMs();
    job->png = ToolkitEncode(job->rgba, job->width, job->height, &job->length);
    job->ms = NowMs() - start;
    return 0;
}

static double threadEncodeMs;

static unsigned char* ToolkitEncodeOnThread(const unsigned char* rgba, int width, int height, int* length)
{
    ThreadEncode job = {rgba, width, height, 0, 0.0, NULL};
    HANDLE thread = (HANDLE)_beginthreadex(NULL, 1024 * 1024, ThreadEncodeMain, &job, 0, NULL);
    if (thread == NULL)
        return NULL;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    threadEncodeMs = job.ms;
    *length = job.length;
    return job.png;
}

// Each encoder in turn, the order turned round every other round, so that a
// change in the machine's load falls on all alike; milliseconds of each.
static void CompareEncoders(const PictureImage& image)
{
    EncoderVariant all[kMaxEncoders];
    int count = 0;
    all[count++] = EncoderVariant{"toolkit", kToolkitEncoderFlags, ToolkitEncode};
    all[count++] = EncoderVariant{"toolkit_thread", kToolkitEncoderFlags, ToolkitEncodeOnThread};
    for (int i = 0; kEncoderVariants[i].name != NULL && count < kMaxEncoders; ++i)
        all[count++] = kEncoderVariants[i];
    int rounds = encodeRounds < kMaxRounds ? encodeRounds : kMaxRounds;
    static double ms[kMaxEncoders][kMaxRounds];
    int identical[kMaxEncoders];
    int length[kMaxEncoders];
    int toolkitLength = 0;
    unsigned char* toolkit = ToolkitEncode(image.texels, image.width, image.height, &toolkitLength);
    for (int e = 0; e < count; ++e) {
        unsigned char* png = all[e].encode(image.texels, image.width, image.height, &length[e]);
        identical[e] = png != NULL && toolkit != NULL && length[e] == toolkitLength &&
                       memcmp(png, toolkit, (size_t)toolkitLength) == 0;
        free(png);
    }
    for (int r = 0; r < rounds; ++r) {
        for (int k = 0; k < count; ++k) {
            int e = r % 2 ? count - 1 - k : k;
            int bytes = 0;
            double start = NowMs();
            unsigned char* png = all[e].encode(image.texels, image.width, image.height, &bytes);
            ms[e][r] = all[e].encode == ToolkitEncodeOnThread ? threadEncodeMs : NowMs() - start;
            free(png);
        }
    }
    printf("{\"mode\":\"encode\",\"width\":%d,\"height\":%d,\"rounds\":%d,\"pngBytes\":%d,\"encoders\":[", image.width,
           image.height, rounds, toolkitLength);
    double toolkitMedian = MedianOf(ms[0], rounds);
    for (int e = 0; e < count; ++e) {
        double median = MedianOf(ms[e], rounds);
        printf("%s{\"name\":\"%s\",\"flags\":\"%s\",\"medianMs\":%.3f,\"toToolkit\":%.4f,\"identical\":%d,\"bytes\":%d",
               e ? "," : "", all[e].name, all[e].flags, median, toolkitMedian > 0.0 ? median / toolkitMedian : 0.0,
               identical[e], length[e]);
        PrintList("ms", ms[e], rounds, 3);
        printf("}");
    }
    printf("]}\n");
    FreeEncodedPicture(toolkit);
}

// After the warm-up one screenshot; once its file is whole, the encoders.
static void OnEncodeFrame()
{
    ++shots.presented;
    if (shots.presented == encodeWarmUp) {
        AskForScreenshot();
        return;
    }
    if (shots.phase != kShotAsked)
        return;
    shots.phase = kDone;
    PictureImage image = {NULL, 0, 0};
    if (NoteScreenshot() && FinishScreenshots() && ReadScreenshotPixels(&image))
        CompareEncoders(image);
    else if (shots.failure[0] == '\0')
        snprintf(shots.failure, sizeof shots.failure, "%s", PictureError());
    FreePictureBytes(image.texels);
    PostQuit();
}

enum { kPartCount = 4 };
static const char* const kPartNames[kPartCount] = {"readIntoNewBufferMs", "readIntoUsedBufferMs",
                                                   "emptyFileMs", "saveScreenshotMs"};

static void ReadViewportInto(unsigned char* pixels)
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(viewport[0], viewport[1], viewport[2], viewport[3], GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

// Milliseconds of one part; 0 when it could not be done.
static double TimePart(int part, unsigned char* used, size_t bytes)
{
    static char path[32768];
    const char* reason = NULL;
    double start = NowMs();
    double ms = 0.0;
    if (part == 0) {
        unsigned char* fresh = (unsigned char*)malloc(bytes);
        if (fresh != NULL)
            ReadViewportInto(fresh);
        ms = NowMs() - start;
        free(fresh);
    } else if (part == 1) {
        ReadViewportInto(used);
        ms = NowMs() - start;
    } else if (part == 2) {
        if (MakeProgramPath("shots_parts.tmp", path, sizeof path) && CreateEmptyFile(path, &reason)) {
            ms = NowMs() - start;
            RemoveFile(path);
        }
    } else {
        if (SaveScreenshot("shots_parts.png"))
            ms = NowMs() - start;
        FinishScreenshots();
    }
    return ms;
}

static void OnPartsFrame()
{
    if (++shots.presented != encodeWarmUp)
        return;
    int rounds = partsRounds < kMaxRounds ? partsRounds : kMaxRounds;
    static double ms[kPartCount][kMaxRounds];
    size_t bytes = (size_t)programSettings.width * programSettings.height * 4;
    unsigned char* used = (unsigned char*)calloc(1, bytes);
    if (used == NULL) {
        snprintf(shots.failure, sizeof shots.failure, "out of memory");
        PostQuit();
        return;
    }
    for (int r = 0; r < rounds; ++r)
        for (int k = 0; k < kPartCount; ++k) {
            int part = r % 2 ? kPartCount - 1 - k : k;
            ms[part][r] = TimePart(part, used, bytes);
        }
    free(used);
    char path[32768];
    if (MakeProgramPath("shots_parts.png", path, sizeof path))
        RemoveFile(path);
    printf("{\"mode\":\"parts\",\"width\":%d,\"height\":%d,\"rounds\":%d", SHOTS_WIDTH, SHOTS_HEIGHT, rounds);
    for (int part = 0; part < kPartCount; ++part)
        printf(",\"%s\":%.3f", kPartNames[part], MedianOf(ms[part], rounds));
    printf("}\n");
    PostQuit();
}

int main(int argc, char** argv)
{
    MarkDriverEntry();
    QueryPerformanceFrequency(&shots.frequency);
    QueryPerformanceCounter(&shots.last);
    DriverOptions o;
    memset(&o, 0, sizeof(o));
    o.mode = kDriveFrames;
    o.vsync = 0;
    // The driver only counts; this program ends the run itself.
    o.measureFrames = 1 << 30;
    o.warmUpFrames = 1 << 29;
    int good = 0;
    if (argc >= 5 && strcmp(argv[1], "shots") == 0) {
        shots.warmUp = atoi(argv[2]);
        shots.shotsWanted = atoi(argv[3]);
        shots.gap = atoi(argv[4]);
        good = shots.warmUp >= 1 && shots.shotsWanted >= 1 && shots.shotsWanted <= kMaxShots && shots.gap >= 1;
        o.eachFrame = OnShotsFrame;
    } else if (argc >= 4 && strcmp(argv[1], "encode") == 0) {
        encodeWarmUp = atoi(argv[2]);
        encodeRounds = atoi(argv[3]);
        good = encodeWarmUp >= 1 && encodeRounds >= 1;
        o.eachFrame = OnEncodeFrame;
    } else if (argc >= 4 && strcmp(argv[1], "parts") == 0) {
        encodeWarmUp = atoi(argv[2]);
        partsRounds = atoi(argv[3]);
        good = encodeWarmUp >= 1 && partsRounds >= 1;
        o.eachFrame = OnPartsFrame;
    }
    if (!good) {
        fprintf(stderr, "usage: shots_bench shots <warm-up> <shots 1-%d> <gap> | shots_bench encode|parts <warm-up> <rounds>\n",
                (int)kMaxShots);
        return 2;
    }
    DriverResults* r = (DriverResults*)calloc(1, sizeof(DriverResults));
    if (r == NULL || !RunDriven(o, *r)) {
        fprintf(stderr, "shots_bench: a platform import to patch was not found\n");
        return 1;
    }
    free(r);
    if (strcmp(argv[1], "shots") == 0)
        PrintShots();
    else if (shots.failure[0] != '\0') {
        printf("{\"mode\":\"%s\"", argv[1]);
        PrintFailure(",");
        printf("}\n");
    }
    // AppMain's tear-down waited for every file.
    char path[32768];
    for (int i = 0; i < namedCount; ++i)
        if (MakeProgramPath(named[i], path, sizeof path))
            RemoveFile(path);
    fflush(stdout);
    return shots.failure[0] == '\0' ? 0 : 1;
}
