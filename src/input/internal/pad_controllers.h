/// @file
/// The DirectInput half of the pad module, called by pads.cpp only: game
/// controllers that are not XInput pads, found through DirectInput 8 and
/// read as DIJOYSTATE2. pads.cpp owns the record's indexes and the schedule;
/// programs use input/pads.h.
#pragma once

#include "input/pads.h"

/// Takes the keyboard module's DirectInput object (with a reference of its
/// own) or makes one into `padState.directInput`: 1 when it is at hand.
int OpenPadDirectInput();
/// Lets go of `padState.directInput`; the pads' devices are closed first.
void ReleasePadDirectInput();
/// Asks DirectInput for the attached game controllers and opens each one not
/// yet open and not an XInput pad (those are read through XInput) into the
/// lowest free index, while one is free. 1 when a controller was opened.
int FindPadControllers();
/// Reads a DirectInput pad's state into its axes, buttons and hats: 1, or 0
/// when the device can no longer be read (unplugged).
int ReadPadController(Pad& pad);
/// Releases a DirectInput pad's device.
void ClosePadController(Pad& pad);
