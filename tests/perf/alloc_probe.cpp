// Allocations made from a translation unit of their own, as product code
// makes them, for checking that the counter sees them. The pointers pass
// through volatile storage so the compiler cannot drop a pair as unused.
#include <stdlib.h>

#include <windows.h>

void AllocateOnceEachWay()
{
    void* volatile block = malloc(16);
    free(block);
    HGLOBAL volatile global = GlobalAlloc(GMEM_ZEROINIT, 16);
    GlobalFree(global);
    void* volatile heapBlock = HeapAlloc(GetProcessHeap(), 0, 16);
    HeapFree(GetProcessHeap(), 0, heapBlock);
    int* volatile object = new int(3);
    delete object;
}

void AllocateOnceWithMalloc()
{
    void* volatile block = malloc(8);
    free(block);
}
