// Owns glEntryPoints: loads opengl32.dll once for the process and never
// frees it, fills the record by GetProcAddress, and defines the OpenGL 1.1 and
// WGL functions the program calls, each a call through the record. Which
// folder the DLL may come from is decided by LoadSystemLibrary (src/core).
#include "gl/entry_points.h"

#include "core/system_library.h"

// Gives the program its OpenGL 1.1 and WGL functions without importing them: LoadOpenGl looks up
// the exports of opengl32.dll and stores their addresses in this one record, and the functions
// below jump through it. LoadOpenGl has to succeed before the first of those calls, since they
// read their pointer without testing it. The module field doubles as the mark of success: it is
// written after the last pointer, so non-null means a complete record. A load that fails at any
// name leaves the record zeroed.
GlEntryPoints glEntryPoints;

// GetProcAddress gives every entry point as FARPROC; the parameterless
// function type in between says that the real type is restored here.
template <typename Entry>
static int Load(HMODULE module, const char* name, Entry& entry)
{
    // Entry is deduced from the field passed in, so the cast follows the field's declared type.
    // Nothing ties the name string to that field: a name paired with the wrong field would still
    // compile and would later call a different function. The field is written before the test, so
    // a missing export leaves null in it.
    entry = reinterpret_cast<Entry>(reinterpret_cast<void (*)(void)>(GetProcAddress(module, name)));
    // Exactly 1 or 0, because the caller combines the results with a bitwise and, where another
    // non-zero value such as 2 would give 1 & 2 = 0 and count as a failure.
    return entry != NULL ? 1 : 0;
}

// Works in three steps: get the DLL, look up every name into the record, then either record the
// module or undo everything. No lock is taken, so the first call should have returned before
// another thread calls this or any OpenGL function.
int LoadOpenGl()
{
    // Keeps a repeated call from taking a second reference to the DLL and from rewriting pointers
    // already in use. A failed attempt leaves module null, so a later call starts again from the
    // beginning.
    if (glEntryPoints.module != NULL)
        return 1;
    // The handle stays in a local variable until the outcome is known; the record's own module
    // field must not be set while pointers may still be missing.
    HMODULE module = LoadSystemLibrary(L"opengl32.dll");
    if (module == NULL)
        return 0;
    // Starts at 1, the neutral value for the bitwise and. One miss turns it to 0 for good: 1 & 1 &
    // 0 & 1 is 0. Unlike &&, this form doesn't stop early, so the remaining names are still looked
    // up after a miss.
    int found = 1;
    // A function is kept in three places that must agree: its field in GlEntryPoints, its lookup
    // in this list and its forwarding definition below. A field without a lookup would stay null
    // while LoadOpenGl still reported success, and the first call through it would crash.
    found &= Load(module, "glAlphaFunc", glEntryPoints.glAlphaFunc);
    found &= Load(module, "glBegin", glEntryPoints.glBegin);
    found &= Load(module, "glBindTexture", glEntryPoints.glBindTexture);
    found &= Load(module, "glBitmap", glEntryPoints.glBitmap);
    found &= Load(module, "glBlendFunc", glEntryPoints.glBlendFunc);
    found &= Load(module, "glCallList", glEntryPoints.glCallList);
    found &= Load(module, "glCallLists", glEntryPoints.glCallLists);
    found &= Load(module, "glClear", glEntryPoints.glClear);
    found &= Load(module, "glClearColor", glEntryPoints.glClearColor);
    found &= Load(module, "glClearDepth", glEntryPoints.glClearDepth);
    found &= Load(module, "glColor3f", glEntryPoints.glColor3f);
    found &= Load(module, "glColor3fv", glEntryPoints.glColor3fv);
    found &= Load(module, "glColor4f", glEntryPoints.glColor4f);
    found &= Load(module, "glColor4fv", glEntryPoints.glColor4fv);
    found &= Load(module, "glDeleteLists", glEntryPoints.glDeleteLists);
    found &= Load(module, "glDeleteTextures", glEntryPoints.glDeleteTextures);
    found &= Load(module, "glDepthFunc", glEntryPoints.glDepthFunc);
    found &= Load(module, "glDepthMask", glEntryPoints.glDepthMask);
    found &= Load(module, "glDisable", glEntryPoints.glDisable);
    found &= Load(module, "glEnable", glEntryPoints.glEnable);
    found &= Load(module, "glEnd", glEntryPoints.glEnd);
    found &= Load(module, "glEndList", glEntryPoints.glEndList);
    found &= Load(module, "glFinish", glEntryPoints.glFinish);
    found &= Load(module, "glFrustum", glEntryPoints.glFrustum);
    found &= Load(module, "glGenLists", glEntryPoints.glGenLists);
    found &= Load(module, "glGenTextures", glEntryPoints.glGenTextures);
    found &= Load(module, "glGetBooleanv", glEntryPoints.glGetBooleanv);
    found &= Load(module, "glGetDoublev", glEntryPoints.glGetDoublev);
    found &= Load(module, "glGetError", glEntryPoints.glGetError);
    found &= Load(module, "glGetFloatv", glEntryPoints.glGetFloatv);
    found &= Load(module, "glGetIntegerv", glEntryPoints.glGetIntegerv);
    found &= Load(module, "glGetString", glEntryPoints.glGetString);
    found &= Load(module, "glGetTexEnviv", glEntryPoints.glGetTexEnviv);
    found &= Load(module, "glGetTexImage", glEntryPoints.glGetTexImage);
    found &= Load(module, "glGetTexLevelParameteriv", glEntryPoints.glGetTexLevelParameteriv);
    found &= Load(module, "glGetTexParameteriv", glEntryPoints.glGetTexParameteriv);
    found &= Load(module, "glHint", glEntryPoints.glHint);
    found &= Load(module, "glIsEnabled", glEntryPoints.glIsEnabled);
    found &= Load(module, "glIsList", glEntryPoints.glIsList);
    found &= Load(module, "glIsTexture", glEntryPoints.glIsTexture);
    found &= Load(module, "glLightfv", glEntryPoints.glLightfv);
    found &= Load(module, "glListBase", glEntryPoints.glListBase);
    found &= Load(module, "glLoadIdentity", glEntryPoints.glLoadIdentity);
    found &= Load(module, "glLoadMatrixf", glEntryPoints.glLoadMatrixf);
    found &= Load(module, "glMatrixMode", glEntryPoints.glMatrixMode);
    found &= Load(module, "glNewList", glEntryPoints.glNewList);
    found &= Load(module, "glNormal3f", glEntryPoints.glNormal3f);
    found &= Load(module, "glOrtho", glEntryPoints.glOrtho);
    found &= Load(module, "glPixelStorei", glEntryPoints.glPixelStorei);
    found &= Load(module, "glPopAttrib", glEntryPoints.glPopAttrib);
    found &= Load(module, "glPopClientAttrib", glEntryPoints.glPopClientAttrib);
    found &= Load(module, "glPopMatrix", glEntryPoints.glPopMatrix);
    found &= Load(module, "glPushAttrib", glEntryPoints.glPushAttrib);
    found &= Load(module, "glPushClientAttrib", glEntryPoints.glPushClientAttrib);
    found &= Load(module, "glPushMatrix", glEntryPoints.glPushMatrix);
    found &= Load(module, "glRasterPos2f", glEntryPoints.glRasterPos2f);
    found &= Load(module, "glRasterPos3f", glEntryPoints.glRasterPos3f);
    found &= Load(module, "glReadPixels", glEntryPoints.glReadPixels);
    found &= Load(module, "glRenderMode", glEntryPoints.glRenderMode);
    found &= Load(module, "glRotatef", glEntryPoints.glRotatef);
    found &= Load(module, "glScalef", glEntryPoints.glScalef);
    found &= Load(module, "glSelectBuffer", glEntryPoints.glSelectBuffer);
    found &= Load(module, "glTexCoord2f", glEntryPoints.glTexCoord2f);
    found &= Load(module, "glTexCoord2fv", glEntryPoints.glTexCoord2fv);
    found &= Load(module, "glTexEnvi", glEntryPoints.glTexEnvi);
    found &= Load(module, "glTexImage2D", glEntryPoints.glTexImage2D);
    found &= Load(module, "glTexParameteri", glEntryPoints.glTexParameteri);
    found &= Load(module, "glTranslatef", glEntryPoints.glTranslatef);
    found &= Load(module, "glVertex3f", glEntryPoints.glVertex3f);
    found &= Load(module, "glVertex3fv", glEntryPoints.glVertex3fv);
    found &= Load(module, "glViewport", glEntryPoints.glViewport);
    // The WGL context functions are exports of opengl32.dll too, so they come from the same module
    // by the same lookup and need no current context to be found.
    found &= Load(module, "wglCreateContext", glEntryPoints.wglCreateContext);
    found &= Load(module, "wglDeleteContext", glEntryPoints.wglDeleteContext);
    found &= Load(module, "wglGetCurrentContext", glEntryPoints.wglGetCurrentContext);
    found &= Load(module, "wglGetProcAddress", glEntryPoints.wglGetProcAddress);
    found &= Load(module, "wglMakeCurrent", glEntryPoints.wglMakeCurrent);
    // The export carries the A suffix for its ANSI form; the name without a suffix is only a macro
    // in the Windows headers, and GetProcAddress wouldn't find it.
    found &= Load(module, "wglUseFontBitmapsA", glEntryPoints.wglUseFontBitmapsA);
    found &= Load(module, "wglUseFontOutlinesA", glEntryPoints.wglUseFontOutlinesA);
    // Each name above is mandatory, so one absent export rejects the whole DLL. Optional extension
    // functions therefore don't belong in this list; they are fetched through wglGetProcAddress
    // once a context is current.
    if (!found) {
        // The pointers found so far lead into a DLL that is about to be released, so they are
        // cleared first. If all but one name had been found, the others would otherwise be left
        // pointing at code that may be unmapped.
        ZeroMemory(&glEntryPoints, sizeof(glEntryPoints));
        // Gives back the reference taken by LoadSystemLibrary. The local handle is still valid
        // here, as clearing the record didn't touch it.
        FreeLibrary(module);
        return 0;
    }
    // Set last, once no lookup has failed, which is what lets the test at the top rely on this
    // field alone. Keeping the handle without freeing it holds the DLL in memory for as long as
    // the pointers are used.
    glEntryPoints.module = module;
    return 1;
}

// Inside each of these bodies the name after the dot is the record's field, so the call goes to
// the DLL and doesn't recurse. The signature and calling convention must match the platform
// header's declaration, which also gives the definition its C linkage; with other parameter types
// it would be a separate C++ overload, not the function callers refer to.
void APIENTRY glAlphaFunc(GLenum func, GLclampf ref) { glEntryPoints.glAlphaFunc(func, ref); }
void APIENTRY glBegin(GLenum mode) { glEntryPoints.glBegin(mode); }
void APIENTRY glBindTexture(GLenum target, GLuint texture) { glEntryPoints.glBindTexture(target, texture); }
void APIENTRY glBitmap(GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig, GLfloat xmove,
                       GLfloat ymove, const GLubyte* bitmap)
{
    glEntryPoints.glBitmap(width, height, xorig, yorig, xmove, ymove, bitmap);
}
void APIENTRY glBlendFunc(GLenum sfactor, GLenum dfactor) { glEntryPoints.glBlendFunc(sfactor, dfactor); }
void APIENTRY glCallList(GLuint list) { glEntryPoints.glCallList(list); }
// The element size of lists follows from type, and the driver adds the base set by glListBase to
// each element. With GL_UNSIGNED_BYTE and a base of 1000, the byte 65 runs list 1065, which is how
// text can be drawn with one list per character.
void APIENTRY glCallLists(GLsizei n, GLenum type, const GLvoid* lists) { glEntryPoints.glCallLists(n, type, lists); }
void APIENTRY glClear(GLbitfield mask) { glEntryPoints.glClear(mask); }
void APIENTRY glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha)
{
    glEntryPoints.glClearColor(red, green, blue, alpha);
}
void APIENTRY glClearDepth(GLclampd depth) { glEntryPoints.glClearDepth(depth); }
void APIENTRY glColor3f(GLfloat red, GLfloat green, GLfloat blue) { glEntryPoints.glColor3f(red, green, blue); }
void APIENTRY glColor3fv(const GLfloat* v) { glEntryPoints.glColor3fv(v); }
void APIENTRY glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)
{
    glEntryPoints.glColor4f(red, green, blue, alpha);
}
void APIENTRY glColor4fv(const GLfloat* v) { glEntryPoints.glColor4fv(v); }
void APIENTRY glDeleteLists(GLuint list, GLsizei range) { glEntryPoints.glDeleteLists(list, range); }
void APIENTRY glDeleteTextures(GLsizei n, const GLuint* textures) { glEntryPoints.glDeleteTextures(n, textures); }
void APIENTRY glDepthFunc(GLenum func) { glEntryPoints.glDepthFunc(func); }
void APIENTRY glDepthMask(GLboolean flag) { glEntryPoints.glDepthMask(flag); }
void APIENTRY glDisable(GLenum cap) { glEntryPoints.glDisable(cap); }
void APIENTRY glEnable(GLenum cap) { glEntryPoints.glEnable(cap); }
void APIENTRY glEnd(void) { glEntryPoints.glEnd(); }
void APIENTRY glEndList(void) { glEntryPoints.glEndList(); }
void APIENTRY glFinish(void) { glEntryPoints.glFinish(); }
void APIENTRY glFrustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar)
{
    glEntryPoints.glFrustum(left, right, bottom, top, zNear, zFar);
}
// The result is the first of range consecutive list names, or 0 on failure: a result of 1 for a
// range of 256 stands for lists 1 to 256.
GLuint APIENTRY glGenLists(GLsizei range) { return glEntryPoints.glGenLists(range); }
void APIENTRY glGenTextures(GLsizei n, GLuint* textures) { glEntryPoints.glGenTextures(n, textures); }
void APIENTRY glGetBooleanv(GLenum pname, GLboolean* params) { glEntryPoints.glGetBooleanv(pname, params); }
void APIENTRY glGetDoublev(GLenum pname, GLdouble* params) { glEntryPoints.glGetDoublev(pname, params); }
// The forwarding functions never ask for errors themselves, so an error stays recorded in the
// context until a caller fetches it here.
GLenum APIENTRY glGetError(void) { return glEntryPoints.glGetError(); }
void APIENTRY glGetFloatv(GLenum pname, GLfloat* params) { glEntryPoints.glGetFloatv(pname, params); }
// No buffer size is passed on, so params must have room for as many values as pname yields: one
// for GL_MAX_TEXTURE_SIZE, but four for GL_VIEWPORT.
void APIENTRY glGetIntegerv(GLenum pname, GLint* params) { glEntryPoints.glGetIntegerv(pname, params); }
// The string belongs to the driver and must not be freed. A null result is handed on unchanged, so
// callers have to be ready for it, as ParseGlVersion is.
const GLubyte* APIENTRY glGetString(GLenum name) { return glEntryPoints.glGetString(name); }
void APIENTRY glGetTexEnviv(GLenum target, GLenum pname, GLint* params)
{
    glEntryPoints.glGetTexEnviv(target, pname, params);
}
void APIENTRY glGetTexImage(GLenum target, GLint level, GLenum format, GLenum type, GLvoid* pixels)
{
    glEntryPoints.glGetTexImage(target, level, format, type, pixels);
}
void APIENTRY glGetTexLevelParameteriv(GLenum target, GLint level, GLenum pname, GLint* params)
{
    glEntryPoints.glGetTexLevelParameteriv(target, level, pname, params);
}
void APIENTRY glGetTexParameteriv(GLenum target, GLenum pname, GLint* params)
{
    glEntryPoints.glGetTexParameteriv(target, pname, params);
}
void APIENTRY glHint(GLenum target, GLenum mode) { glEntryPoints.glHint(target, mode); }
GLboolean APIENTRY glIsEnabled(GLenum cap) { return glEntryPoints.glIsEnabled(cap); }
GLboolean APIENTRY glIsList(GLuint list) { return glEntryPoints.glIsList(list); }
GLboolean APIENTRY glIsTexture(GLuint texture) { return glEntryPoints.glIsTexture(texture); }
void APIENTRY glLightfv(GLenum light, GLenum pname, const GLfloat* params)
{
    glEntryPoints.glLightfv(light, pname, params);
}
void APIENTRY glListBase(GLuint base) { glEntryPoints.glListBase(base); }
void APIENTRY glLoadIdentity(void) { glEntryPoints.glLoadIdentity(); }
void APIENTRY glLoadMatrixf(const GLfloat* m) { glEntryPoints.glLoadMatrixf(m); }
void APIENTRY glMatrixMode(GLenum mode) { glEntryPoints.glMatrixMode(mode); }
void APIENTRY glNewList(GLuint list, GLenum mode) { glEntryPoints.glNewList(list, mode); }
void APIENTRY glNormal3f(GLfloat nx, GLfloat ny, GLfloat nz) { glEntryPoints.glNormal3f(nx, ny, nz); }
void APIENTRY glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar)
{
    glEntryPoints.glOrtho(left, right, bottom, top, zNear, zFar);
}
void APIENTRY glPixelStorei(GLenum pname, GLint param) { glEntryPoints.glPixelStorei(pname, param); }
void APIENTRY glPopAttrib(void) { glEntryPoints.glPopAttrib(); }
void APIENTRY glPopClientAttrib(void) { glEntryPoints.glPopClientAttrib(); }
void APIENTRY glPopMatrix(void) { glEntryPoints.glPopMatrix(); }
void APIENTRY glPushAttrib(GLbitfield mask) { glEntryPoints.glPushAttrib(mask); }
void APIENTRY glPushClientAttrib(GLbitfield mask) { glEntryPoints.glPushClientAttrib(mask); }
void APIENTRY glPushMatrix(void) { glEntryPoints.glPushMatrix(); }
void APIENTRY glRasterPos2f(GLfloat x, GLfloat y) { glEntryPoints.glRasterPos2f(x, y); }
void APIENTRY glRasterPos3f(GLfloat x, GLfloat y, GLfloat z) { glEntryPoints.glRasterPos3f(x, y, z); }
// The buffer must allow for row padding set by GL_PACK_ALIGNMENT. At the default of 4, a row of 3
// GL_RGB byte pixels takes 12 bytes, not 9; four-byte pixels need no padding. The bottom row comes
// first, the reverse of a PNG's order, which FlipRows can turn round.
void APIENTRY glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                           GLvoid* pixels)
{
    glEntryPoints.glReadPixels(x, y, width, height, format, type, pixels);
}
GLint APIENTRY glRenderMode(GLenum mode) { return glEntryPoints.glRenderMode(mode); }
void APIENTRY glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) { glEntryPoints.glRotatef(angle, x, y, z); }
void APIENTRY glScalef(GLfloat x, GLfloat y, GLfloat z) { glEntryPoints.glScalef(x, y, z); }
void APIENTRY glSelectBuffer(GLsizei size, GLuint* buffer) { glEntryPoints.glSelectBuffer(size, buffer); }
void APIENTRY glTexCoord2f(GLfloat s, GLfloat t) { glEntryPoints.glTexCoord2f(s, t); }
void APIENTRY glTexCoord2fv(const GLfloat* v) { glEntryPoints.glTexCoord2fv(v); }
void APIENTRY glTexEnvi(GLenum target, GLenum pname, GLint param) { glEntryPoints.glTexEnvi(target, pname, param); }
// Rows are read with GL_UNPACK_ALIGNMENT, 4 by default, so tightly packed three-byte pixels need
// it set to 1 unless the row length is a multiple of 4. Null pixels reserves the texture's storage
// without filling it.
void APIENTRY glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                           GLint border, GLenum format, GLenum type, const GLvoid* pixels)
{
    glEntryPoints.glTexImage2D(target, level, internalformat, width, height, border, format, type, pixels);
}
void APIENTRY glTexParameteri(GLenum target, GLenum pname, GLint param)
{
    glEntryPoints.glTexParameteri(target, pname, param);
}
void APIENTRY glTranslatef(GLfloat x, GLfloat y, GLfloat z) { glEntryPoints.glTranslatef(x, y, z); }
void APIENTRY glVertex3f(GLfloat x, GLfloat y, GLfloat z) { glEntryPoints.glVertex3f(x, y, z); }
void APIENTRY glVertex3fv(const GLfloat* v) { glEntryPoints.glVertex3fv(v); }
void APIENTRY glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    glEntryPoints.glViewport(x, y, width, height);
}
HGLRC WINAPI wglCreateContext(HDC deviceContext) { return glEntryPoints.wglCreateContext(deviceContext); }
BOOL WINAPI wglDeleteContext(HGLRC renderContext) { return glEntryPoints.wglDeleteContext(renderContext); }
HGLRC WINAPI wglGetCurrentContext(void) { return glEntryPoints.wglGetCurrentContext(); }
// Serves extension functions, and needs a current context to find them. It isn't a substitute for
// GetProcAddress in LoadOpenGl, since it generally returns null for the DLL's own exports such as
// glBegin. The caller casts the result to the proper type, for example one from gl/gl_ext.h.
PROC WINAPI wglGetProcAddress(LPCSTR name) { return glEntryPoints.wglGetProcAddress(name); }
// The current context belongs to the calling thread, while the record is shared by the process.
// Switching contexts needs no reload, because the DLL's exports themselves pass each call to
// whichever context is current. A null renderContext leaves the thread without one.
BOOL WINAPI wglMakeCurrent(HDC deviceContext, HGLRC renderContext)
{
    return glEntryPoints.wglMakeCurrent(deviceContext, renderContext);
}
// Builds count lists from the font selected into deviceContext, with character first + i in list
// listBase + i. For first 32 and listBase 1000, the letter A (65) lands in list 1033. The list
// names should be reserved beforehand with glGenLists.
BOOL WINAPI wglUseFontBitmapsA(HDC deviceContext, DWORD first, DWORD count, DWORD listBase)
{
    return glEntryPoints.wglUseFontBitmapsA(deviceContext, first, count, listBase);
}
// Numbers its lists as wglUseFontBitmapsA does, but needs a TrueType font selected. When
// glyphMetrics isn't null, it must have room for count entries, one for each glyph.
BOOL WINAPI wglUseFontOutlinesA(HDC deviceContext, DWORD first, DWORD count, DWORD listBase, FLOAT deviation,
                                FLOAT extrusion, int format, LPGLYPHMETRICSFLOAT glyphMetrics)
{
    return glEntryPoints.wglUseFontOutlinesA(deviceContext, first, count, listBase, deviation, extrusion, format,
                                             glyphMetrics);
}
