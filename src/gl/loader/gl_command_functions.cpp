// Defines every command of gl/generated/gl_commands.inc as a function of its
// own name: its slot and its name are its own, each in a section of its own,
// so the link keeps only the commands a program calls. A call goes through
// the slot; the first fills it (LoadGlCommand, gl_commands.cpp), and a
// command the driver lacks does nothing and gives 0.
#include "gl/gl_commands.h"

#include "core/system_library.h"

// GL/gl_headers.h declares each of these extern "C" as well; a definition
// whose parameters differed from that declaration stops the build here.
extern "C" {
#define WALKDEMO_GL_COMMAND(result, name, parameters, arguments)      \
    result APIENTRY name parameters                                    \
    {                                                                  \
        typedef result(APIENTRY * Proc) parameters;                    \
        static GlCommandSlot slot;                                     \
        static const char kName[] = #name;                             \
        if (slot.proc == NULL && !LoadGlCommand(&slot, kName))        \
            return static_cast<result>(0);                             \
        return ProcCast<Proc>(slot.proc) arguments;                    \
    }
#include "gl/generated/gl_commands.inc"
#undef WALKDEMO_GL_COMMAND
}
