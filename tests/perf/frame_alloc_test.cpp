// The frame path allocates nothing: the real program (AppMain with the dialog
// answered) renders a warm-up, then 1,000 frames during which every heap
// allocation made through this program's imports of the C runtime and
// KERNEL32 is counted. Allocations inside system DLLs (the GL driver, Wine)
// are theirs, not the program's, and are not seen. Two control cases show that
// the counter sees allocations made from another translation unit and that
// its window spans exactly the measured frames.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string>

#include "frame_driver.h"

void AllocateOnceEachWay();
void AllocateOnceWithMalloc();

static std::string Describe(const AllocationCounts& a)
{
    std::string text;
    char line[160];
    for (int i = 0; i < kAllocKindCount; ++i) {
        if (a.allocations[i] != 0) {
            snprintf(line, sizeof(line), "%s: %ld; ", kAllocationKindNames[i], a.allocations[i]);
            text += line;
        }
    }
    int shown = a.callerCount < kMaxRecordedCallers ? (int)a.callerCount : kMaxRecordedCallers;
    for (int i = 0; i < shown; ++i) {
        snprintf(line, sizeof(line), "%s called from 0x%llx (addr2line -f -C -e <test exe>); ",
                 kAllocationKindNames[a.callerKinds[i]], a.callers[i]);
        text += line;
    }
    return text;
}

TEST(FramePathAllocations, ThousandFramesAfterWarmUpAllocateNothing)
{
    DriverOptions options = {};
    options.mode = kDriveFrames;
    options.vsync = 0;
    options.warmUpFrames = 60;
    options.measureFrames = 1000;
    options.countAllocations = 1;
    DriverResults results;
    ASSERT_EQ(1, RunDriven(options, results)) << "an import to patch was not found";
    ASSERT_EQ(1, results.dialogAnswered);
    ASSERT_TRUE(results.allocations.patched[kAllocMalloc]);
    ASSERT_EQ(1000, results.framesMeasured);
    EXPECT_EQ(0, TotalAllocations(results.allocations)) << Describe(results.allocations);
}

// The counting window spans exactly the measured frames: one allocation made
// inside the loop after every presented frame is counted once per frame.
TEST(FramePathAllocations, CountingSpansExactlyTheMeasuredFrames)
{
    DriverOptions options = {};
    options.mode = kDriveFrames;
    options.warmUpFrames = 10;
    options.measureFrames = 100;
    options.countAllocations = 1;
    options.eachFrame = AllocateOnceWithMalloc;
    DriverResults results;
    ASSERT_EQ(1, RunDriven(options, results));
    EXPECT_EQ(100, results.allocations.allocations[kAllocMalloc]) << Describe(results.allocations);
    EXPECT_EQ(100, TotalAllocations(results.allocations)) << Describe(results.allocations);
}

// operator new comes from the static C++ runtime, which takes its memory
// through the same malloc import.
TEST(FramePathAllocations, CounterSeesAllocationsFromAnotherUnit)
{
    ASSERT_TRUE(InstallAllocationCounters());
    ResetAllocationCounts();
    SetAllocationCounting(1);
    AllocateOnceEachWay();
    SetAllocationCounting(0);
    AllocationCounts counts = CountedAllocations();
    RemoveAllocationCounters();
    EXPECT_EQ(2, counts.allocations[kAllocMalloc]) << Describe(counts);
    EXPECT_EQ(1, counts.allocations[kAllocGlobalAlloc]) << Describe(counts);
    EXPECT_EQ(1, counts.allocations[kAllocHeapAlloc]) << Describe(counts);
    EXPECT_EQ(4, TotalAllocations(counts));
    EXPECT_EQ(2, counts.frees[kFreeFree]);
    EXPECT_EQ(1, counts.frees[kFreeGlobalFree]);
    EXPECT_EQ(1, counts.frees[kFreeHeapFree]);
}
