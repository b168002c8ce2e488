// The shell's two calls into the pad module, through padFrame: nothing
// until OpenPads has filled it, so that these are the only pad code a
// program links that never asks for a pad.
#include "input/internal/pad_frame.h"

#include "input/pads.h"
#include "input/internal/devices.h"

PadFrame padFrame;

void PollPads()
{
    if (padFrame.poll != nullptr)
        padFrame.poll();
}

void ReleasePads()
{
    if (padFrame.release != nullptr)
        padFrame.release();
}
