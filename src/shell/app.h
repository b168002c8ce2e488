// AppMain, which runs the whole program on the one thread: the settings
// dialog, the main window and display mode, the rendering context, the scene's
// entry points and the main loop. The record it fills is in core/app_state.h.
#pragma once

#include "core/app_state.h"

// Runs the whole program; 1 after a normal run, 0 after a failure or when the
// user backed out. The entry point ignores it and always exits with code 0.
int AppMain();
