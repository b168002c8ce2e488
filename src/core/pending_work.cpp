// The list of the workers' idle events that the tear-down waits for. Owns
// the list only: the events belong to the modules that added them and live
// for the process.
#include "core/internal/pending_work.h"

enum { kMaxPendingWork = 8 };

struct PendingWork {
    HANDLE idle[kMaxPendingWork];  // manual-reset events, set while their worker is idle
    DWORD count;
};

static PendingWork pendingWork;

int AddPendingWork(HANDLE idle)
{
    if (idle == NULL || pendingWork.count == kMaxPendingWork)
        return 0;
    pendingWork.idle[pendingWork.count++] = idle;
    return 1;
}

void WaitForPendingWork()
{
    if (pendingWork.count > 0)
        WaitForMultipleObjects(pendingWork.count, pendingWork.idle, TRUE, INFINITE);
}
