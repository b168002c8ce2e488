// The benchmarks' clocks, from the process times and the precise system time.
#include "bench_clock.h"

#include <windows.h>

static double FileTimeMs(const FILETIME& t)
{
    ULARGE_INTEGER v;
    v.LowPart = t.dwLowDateTime;
    v.HighPart = t.dwHighDateTime;
    return (double)v.QuadPart / 10000.0;
}

double MsSinceProcessStart()
{
    FILETIME created, exited, kernel, user, now;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    GetSystemTimePreciseAsFileTime(&now);
    return FileTimeMs(now) - FileTimeMs(created);
}

double ProcessCpuMs()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    return FileTimeMs(kernel) + FileTimeMs(user);
}

// FILETIME counts 100 ns from 1601; the Unix epoch lies 11,644,473,600 s later.
double UnixNowMs()
{
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    return FileTimeMs(now) - 11644473600000.0;
}
