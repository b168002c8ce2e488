/// @file
/// The pad module's two calls from the shell's loop, PollPads and
/// ReleasePads (declared in input/internal/devices.h), kept in a file of their own that
/// reaches the rest of the module only through the record PadFrame, which
/// OpenPads fills: a program that never asks for a pad links none of the
/// pad code (the demo's program stays as small as it was), and its frame
/// makes one test of a null pointer.
#pragma once

/// What the loop's calls go to once the pads are open; null before.
struct PadFrame {
    void (*poll)();     ///< reads the open pads (pads.cpp)
    void (*release)();  ///< closes the open pads (pads.cpp)
};

/// The one PadFrame of the process; zero at start.
extern PadFrame padFrame;
