// Owns glCommands: the chain of the filled command slots, the error left by
// a command the driver lacks, and glGetError, which gives that error before
// the driver's own. The commands themselves are gl_command_functions.cpp's,
// the record of opengl32.dll's entry points entry_points.cpp's.
#include "gl/gl_commands.h"

#include "gl/entry_points.h"
#include "gl/wgl_proc.h"

GlCommands glCommands;

int LoadGlCommand(GlCommandSlot* slot, const char* name)
{
    PROC proc = LoadWglProc(name);
    if (proc == NULL) {
        // As a driver keeps its first error until it is read, so does this.
        if (glCommands.pendingError == GL_NO_ERROR)
            glCommands.pendingError = GL_INVALID_OPERATION;
        glCommands.lastMissing = name;
        ++glCommands.missingCalls;
        if (glCommands.reportMissing != NULL)
            glCommands.reportMissing(name);
        return 0;
    }
    slot->proc = proc;
    slot->next = glCommands.filled;
    glCommands.filled = slot;
    return 1;
}

void ClearGlCommands()
{
    GlCommandSlot* slot = glCommands.filled;
    while (slot != NULL) {
        GlCommandSlot* next = slot->next;
        slot->proc = NULL;
        slot->next = NULL;
        slot = next;
    }
    glCommands.filled = NULL;
}

int HasGlCommand(const char* name)
{
    if (name == NULL || wglGetCurrentContext() == NULL)
        return 0;
    return LoadWglProc(name) != NULL ? 1 : 0;
}

// The error of a missing command first: it happened before anything the
// driver recorded since, or the program would have read that one already.
extern "C" GLenum APIENTRY glGetError(void)
{
    GLenum pending = glCommands.pendingError;
    if (pending != GL_NO_ERROR) {
        glCommands.pendingError = GL_NO_ERROR;
        return pending;
    }
    return glEntryPoints.glGetError();
}
