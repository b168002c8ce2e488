// The default program settings, alone in their file: a program made by
// walkdemo_add_program defines programSettings in its own generated source,
// and the linker then never takes this member out of the library. Programs
// linked without one (the shell's tests, the benchmarks) get today's
// program: titled kCaption, 800 x 600, a fixed frame, the settings dialog,
// no Alt+Enter, exit code 0 whatever happened, and the legacy context.
#include "core/app_state.h"

const ProgramSettings programSettings = {kCaption, 800, 600, 0, 0, 0, 1, 0, 0, 0, {}};
