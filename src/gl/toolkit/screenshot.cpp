// Screenshots: glReadPixels of the viewport in the frame that asks for one,
// then, on one worker thread of this module, the rows flipped to top first,
// the PNG encoding (gl/picture_codec.h) and the file written under a
// temporary name beside the final one and renamed to it (core/program_files.h).
// Owns the name of the last screenshot, the number the next numbered one
// starts from, the queue of pixel buffers waiting for the worker, the buffer
// kept from the last one written, the worker itself and the first failure it
// met that the program has not heard of yet.
// The worker is started by the first screenshot and lives for the process;
// its idle event is handed to the shell's tear-down (core/internal/pending_work.h).
#include "gl/screenshot.h"

#include <process.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/internal/pending_work.h"
#include "core/program_files.h"
#include "gl/gl_headers.h"
#include "gl/picture_codec.h"
#include "gl/internal/picture_error.h"

enum { kMaxPathBytes = 32768, kLastNumber = 9999, kErrorBytes = 1024 };
// Frames read back but not yet written, at most: 33 MB at 1920 x 1080. A
// frame that finds the queue full waits for room.
static const LONG kMaxQueued = 4;
// The encoder's own buffers are on the heap; the file calls take two 64 KiB
// path buffers on the stack.
static const unsigned kWorkerStackBytes = 1024 * 1024;

// One frame on its way to its file; made on the program's thread, written
// and freed on the worker.
struct ScreenshotJob {
    ScreenshotJob* next;
    PictureImage image;  // bottom row first, as glReadPixels gives it
    char* name;          // as the caller gave it, for the failure's text
    char* path;          // the file to make
    char* temporary;     // the empty file made in the frame, renamed to path
};

struct ScreenshotState {
    char name[512];  // file name of the last screenshot, or ""
    int lastNumber;  // highest number a numbered screenshot took, or 0

    // The worker: made once, by the first screenshot. workerTried stays 1
    // when it could not be made; screenshots are then written in the frame.
    int workerTried;
    unsigned long sequence;  // numbers the temporary files
    HANDLE worker;
    HANDLE wake;    // auto-reset: a job was queued
    HANDLE idle;    // manual-reset: set while nothing is queued or being written
    HANDLE room;    // semaphore: free places in the queue
    CRITICAL_SECTION lock;  // guards the fields below
    ScreenshotJob* first;
    ScreenshotJob* last;
    LONG pending;                // queued or being written
    char failure[kErrorBytes];   // "Can't write NAME: REASON", or ""
    // The pixel buffer of the last frame written, kept for the next one: a
    // new buffer of 8 MB (1920 x 1080) is fresh memory, and glReadPixels
    // into it paid for its first touch under Wine, 4.4 to 5.4 ms against
    // 2.2 to 2.8 ms into a buffer used before, in the frame that saves.
    unsigned char* spare;
    size_t spareBytes;
};

static ScreenshotState screenshotState;

static char* CopyText(const char* text)
{
    size_t bytes = strlen(text) + 1;
    char* copy = static_cast<char*>(malloc(bytes));
    if (copy != NULL)
        memcpy(copy, text, bytes);
    return copy;
}

static void FreeJob(ScreenshotJob* job)
{
    free(job->image.texels);
    free(job->name);
    free(job->path);
    free(job->temporary);
    free(job);
}

// Alpha as 255, rows top first, PNG, written to the temporary file and
// renamed to the final name; the temporary file is gone either way. 1, or 0
// with *reason.
static int WriteJob(ScreenshotJob* job, const char** reason)
{
    size_t count = static_cast<size_t>(job->image.width) * job->image.height * 4;
    for (size_t i = 3; i < count; i += 4)
        job->image.texels[i] = 255;
    FlipPictureRows(&job->image);
    size_t pngBytes = 0;
    unsigned char* png = EncodePicturePng(&job->image, &pngBytes);
    int written = 0;
    if (png == NULL)
        *reason = kPictureOutOfMemory;
    else
        written = WriteFileBytes(job->temporary, png, pngBytes, reason) &&
                  ReplaceWithFile(job->temporary, job->path, reason);
    FreeEncodedPicture(png);
    if (!written)
        RemoveFile(job->temporary);
    return written;
}

// Keeps the written job's pixel buffer as the spare, unless one is kept already.
static void KeepSpare(ScreenshotJob* job)
{
    EnterCriticalSection(&screenshotState.lock);
    if (screenshotState.spare == NULL) {
        screenshotState.spare = job->image.texels;
        screenshotState.spareBytes = static_cast<size_t>(job->image.width) * job->image.height * 4;
        job->image.texels = NULL;
    }
    LeaveCriticalSection(&screenshotState.lock);
}

// A buffer of bytes for the next frame: the spare when it is large enough,
// else a new one (a spare too small is let go). The lock exists once the
// worker was tried, and the spare only after.
static unsigned char* TakePixelBuffer(size_t bytes)
{
    unsigned char* buffer = NULL;
    unsigned char* tooSmall = NULL;
    if (screenshotState.workerTried) {
        EnterCriticalSection(&screenshotState.lock);
        if (screenshotState.spare != NULL && screenshotState.spareBytes >= bytes)
            buffer = screenshotState.spare;
        else
            tooSmall = screenshotState.spare;
        screenshotState.spare = NULL;
        screenshotState.spareBytes = 0;
        LeaveCriticalSection(&screenshotState.lock);
    }
    free(tooSmall);
    return buffer != NULL ? buffer : static_cast<unsigned char*>(malloc(bytes));
}

static void RecordLateFailure(const ScreenshotJob* job, const char* reason)
{
    EnterCriticalSection(&screenshotState.lock);
    if (screenshotState.failure[0] == '\0')
        FormatFileError(screenshotState.failure, sizeof screenshotState.failure, "write", job->name, reason);
    LeaveCriticalSection(&screenshotState.lock);
}

static unsigned __stdcall WorkerMain(void*)
{
    for (;;) {
        WaitForSingleObject(screenshotState.wake, INFINITE);
        for (;;) {
            EnterCriticalSection(&screenshotState.lock);
            ScreenshotJob* job = screenshotState.first;
            if (job != NULL) {
                screenshotState.first = job->next;
                if (screenshotState.first == NULL)
                    screenshotState.last = NULL;
            }
            LeaveCriticalSection(&screenshotState.lock);
            if (job == NULL)
                break;
            const char* reason = NULL;
            if (!WriteJob(job, &reason))
                RecordLateFailure(job, reason);
            KeepSpare(job);
            FreeJob(job);
            ReleaseSemaphore(screenshotState.room, 1, NULL);
            EnterCriticalSection(&screenshotState.lock);
            if (--screenshotState.pending == 0)
                SetEvent(screenshotState.idle);
            LeaveCriticalSection(&screenshotState.lock);
        }
    }
}

// 1 when the worker runs (made now or before), 0 when it cannot be had; the
// module then writes in the frame, as it always could. Its idle event is
// listed for the tear-down before the worker exists, set until a job comes.
static int StartWorker()
{
    if (screenshotState.workerTried)
        return screenshotState.worker != NULL;
    screenshotState.workerTried = 1;
    InitializeCriticalSection(&screenshotState.lock);
    screenshotState.wake = CreateEventW(NULL, FALSE, FALSE, NULL);
    screenshotState.idle = CreateEventW(NULL, TRUE, TRUE, NULL);
    screenshotState.room = CreateSemaphoreW(NULL, kMaxQueued, kMaxQueued, NULL);
    if (screenshotState.wake != NULL && screenshotState.idle != NULL && screenshotState.room != NULL &&
        AddPendingWork(screenshotState.idle))
        screenshotState.worker =
            reinterpret_cast<HANDLE>(_beginthreadex(NULL, kWorkerStackBytes, WorkerMain, NULL, 0, NULL));
    return screenshotState.worker != NULL;
}

static void Enqueue(ScreenshotJob* job)
{
    WaitForSingleObject(screenshotState.room, INFINITE);
    EnterCriticalSection(&screenshotState.lock);
    if (screenshotState.last != NULL)
        screenshotState.last->next = job;
    else
        screenshotState.first = job;
    screenshotState.last = job;
    if (screenshotState.pending++ == 0)
        ResetEvent(screenshotState.idle);
    LeaveCriticalSection(&screenshotState.lock);
    SetEvent(screenshotState.wake);
}

// Reads the viewport into a new job for path, after making its temporary
// file: the job, or null with *reason and nothing left behind.
static ScreenshotJob* ReadViewport(const char* name, const char* path, const char** reason)
{
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[2] <= 0 || viewport[3] <= 0) {
        *reason = "no viewport";
        return NULL;
    }
    char suffix[48];
    snprintf(suffix, sizeof suffix, ".%lu-%lu.tmp", static_cast<unsigned long>(GetCurrentProcessId()),
             ++screenshotState.sequence);
    size_t pathBytes = strlen(path);
    ScreenshotJob* job = static_cast<ScreenshotJob*>(calloc(1, sizeof(ScreenshotJob)));
    if (job != NULL) {
        job->image.width = viewport[2];
        job->image.height = viewport[3];
        job->image.texels = TakePixelBuffer(static_cast<size_t>(viewport[2]) * viewport[3] * 4);
        job->name = CopyText(name);
        job->path = CopyText(path);
        job->temporary = static_cast<char*>(malloc(pathBytes + sizeof suffix));
    }
    if (job == NULL || job->image.texels == NULL || job->name == NULL || job->path == NULL || job->temporary == NULL) {
        if (job != NULL)
            FreeJob(job);
        *reason = kPictureOutOfMemory;
        return NULL;
    }
    memcpy(job->temporary, path, pathBytes);
    memcpy(job->temporary + pathBytes, suffix, strlen(suffix) + 1);
    // Made now, so that a folder that cannot be written to is reported by
    // this call, as before the writing moved to the worker.
    if (!CreateEmptyFile(job->temporary, reason)) {
        FreeJob(job);
        return NULL;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(viewport[0], viewport[1], job->image.width, job->image.height, GL_RGBA, GL_UNSIGNED_BYTE,
                 job->image.texels);
    return job;
}

int SaveScreenshot(const char* name)
{
    static char path[kMaxPathBytes];
    const char* reason = NULL;
    if (!MakeProgramPath(name, path, sizeof path)) {
        RecordPathError("write", name);
        return 0;
    }
    ScreenshotJob* job = ReadViewport(name, path, &reason);
    if (job == NULL) {
        RecordFileError("write", name, reason);
        return 0;
    }
    if (StartWorker()) {
        Enqueue(job);
        return 1;
    }
    int written = WriteJob(job, &reason);
    if (!written)
        RecordFileError("write", name, reason);
    FreeJob(job);
    return written;
}

// Numbers only go up within a run: a screenshot still being written has no
// file under its name yet, and later ones must sort after it.
int SaveNumberedScreenshot()
{
    static char path[kMaxPathBytes];
    char name[sizeof screenshotState.name];
    for (int number = screenshotState.lastNumber + 1; number <= kLastNumber; ++number) {
        snprintf(name, sizeof name, "%.400s-%04d.png", GetProgramName(), number);
        if (!MakeProgramPath(name, path, sizeof path)) {
            RecordPathError("write", name);
            return 0;
        }
        if (PathExists(path))
            continue;
        if (!SaveScreenshot(name))
            return 0;
        screenshotState.lastNumber = number;
        snprintf(screenshotState.name, sizeof screenshotState.name, "%s", name);
        return 1;
    }
    RecordPictureError("Can't write a screenshot: all names up to %.400s-9999.png are taken", GetProgramName());
    return 0;
}

const char* ScreenshotName()
{
    return screenshotState.name;
}

int CheckScreenshots()
{
    if (screenshotState.worker == NULL)
        return 1;
    char failure[kErrorBytes];
    EnterCriticalSection(&screenshotState.lock);
    memcpy(failure, screenshotState.failure, sizeof failure);
    screenshotState.failure[0] = '\0';
    LeaveCriticalSection(&screenshotState.lock);
    if (failure[0] == '\0')
        return 1;
    RecordPictureError("%s", failure);
    return 0;
}

int FinishScreenshots()
{
    if (screenshotState.worker != NULL)
        WaitForSingleObject(screenshotState.idle, INFINITE);
    return CheckScreenshots();
}
