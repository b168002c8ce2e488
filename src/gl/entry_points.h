/// @file
/// opengl32.dll, loaded at run time from System32: the one record of the
/// OpenGL 1.1 and WGL entry points that the program calls, and LoadOpenGl,
/// which fills it. The calls keep their own names everywhere else: glBegin,
/// wglCreateContext and the rest are defined in entry_points.cpp and call
/// through this record, so no program imports opengl32.dll.
///
/// Every target that links glentrypoints is compiled with _GDI32_, the
/// platform headers' own switch (wingdi.h, in the Windows SDK and in
/// MinGW-w64 alike) that declares the WINGDIAPI functions without
/// dllimport; GL/gl.h declares its functions with the same WINGDIAPI. The
/// GDI functions among them still come from gdi32.dll's import library.
///
/// Programs and tests call OpenGL as usual; AppMain calls LoadOpenGl before
/// anything else, and a test program calls it before its first GL call.
#pragma once

#include "gl/gl_headers.h"

/// The OpenGL 1.1 and WGL entry points of opengl32.dll that the program
/// calls, zero at process start; one record for the process.
struct GlEntryPoints {
    HMODULE module;  ///< null until LoadOpenGl succeeded
    /// @name Entry points
    /// @{

    /// The entry point of that name in opengl32.dll, or null before LoadOpenGl.
    decltype(&::glAlphaFunc) glAlphaFunc;
    decltype(&::glBegin) glBegin;
    decltype(&::glBindTexture) glBindTexture;
    decltype(&::glBitmap) glBitmap;
    decltype(&::glBlendFunc) glBlendFunc;
    decltype(&::glCallList) glCallList;
    decltype(&::glCallLists) glCallLists;
    decltype(&::glClear) glClear;
    decltype(&::glClearColor) glClearColor;
    decltype(&::glClearDepth) glClearDepth;
    decltype(&::glColor3f) glColor3f;
    decltype(&::glColor3fv) glColor3fv;
    decltype(&::glColor4f) glColor4f;
    decltype(&::glColor4fv) glColor4fv;
    decltype(&::glDeleteLists) glDeleteLists;
    decltype(&::glDeleteTextures) glDeleteTextures;
    decltype(&::glDepthFunc) glDepthFunc;
    decltype(&::glDepthMask) glDepthMask;
    decltype(&::glDisable) glDisable;
    decltype(&::glEnable) glEnable;
    decltype(&::glEnd) glEnd;
    decltype(&::glEndList) glEndList;
    decltype(&::glFinish) glFinish;
    decltype(&::glFrustum) glFrustum;
    decltype(&::glGenLists) glGenLists;
    decltype(&::glGenTextures) glGenTextures;
    decltype(&::glGetBooleanv) glGetBooleanv;
    decltype(&::glGetDoublev) glGetDoublev;
    decltype(&::glGetError) glGetError;
    decltype(&::glGetFloatv) glGetFloatv;
    decltype(&::glGetIntegerv) glGetIntegerv;
    decltype(&::glGetString) glGetString;
    decltype(&::glGetTexEnviv) glGetTexEnviv;
    decltype(&::glGetTexImage) glGetTexImage;
    decltype(&::glGetTexLevelParameteriv) glGetTexLevelParameteriv;
    decltype(&::glGetTexParameteriv) glGetTexParameteriv;
    decltype(&::glHint) glHint;
    decltype(&::glIsEnabled) glIsEnabled;
    decltype(&::glIsList) glIsList;
    decltype(&::glIsTexture) glIsTexture;
    decltype(&::glLightfv) glLightfv;
    decltype(&::glListBase) glListBase;
    decltype(&::glLoadIdentity) glLoadIdentity;
    decltype(&::glLoadMatrixf) glLoadMatrixf;
    decltype(&::glMatrixMode) glMatrixMode;
    decltype(&::glNewList) glNewList;
    decltype(&::glNormal3f) glNormal3f;
    decltype(&::glOrtho) glOrtho;
    decltype(&::glPixelStorei) glPixelStorei;
    decltype(&::glPopAttrib) glPopAttrib;
    decltype(&::glPopClientAttrib) glPopClientAttrib;
    decltype(&::glPopMatrix) glPopMatrix;
    decltype(&::glPushAttrib) glPushAttrib;
    decltype(&::glPushClientAttrib) glPushClientAttrib;
    decltype(&::glPushMatrix) glPushMatrix;
    decltype(&::glRasterPos2f) glRasterPos2f;
    decltype(&::glRasterPos3f) glRasterPos3f;
    decltype(&::glReadPixels) glReadPixels;
    decltype(&::glRenderMode) glRenderMode;
    decltype(&::glRotatef) glRotatef;
    decltype(&::glScalef) glScalef;
    decltype(&::glSelectBuffer) glSelectBuffer;
    decltype(&::glTexCoord2f) glTexCoord2f;
    decltype(&::glTexCoord2fv) glTexCoord2fv;
    decltype(&::glTexEnvi) glTexEnvi;
    decltype(&::glTexImage2D) glTexImage2D;
    decltype(&::glTexParameteri) glTexParameteri;
    decltype(&::glTranslatef) glTranslatef;
    decltype(&::glVertex3f) glVertex3f;
    decltype(&::glVertex3fv) glVertex3fv;
    decltype(&::glViewport) glViewport;
    decltype(&::wglCreateContext) wglCreateContext;
    decltype(&::wglDeleteContext) wglDeleteContext;
    decltype(&::wglGetCurrentContext) wglGetCurrentContext;
    decltype(&::wglGetProcAddress) wglGetProcAddress;
    decltype(&::wglMakeCurrent) wglMakeCurrent;
    decltype(&::wglUseFontBitmapsA) wglUseFontBitmapsA;
    decltype(&::wglUseFontOutlinesA) wglUseFontOutlinesA;
    /// @}
};

/// The one GlEntryPoints of the process.
extern GlEntryPoints glEntryPoints;

/// Loads opengl32.dll from System32 (LoadSystemLibrary) and fills
/// glEntryPoints; the DLL then stays loaded for the process. 1 when it is
/// loaded and every entry point above was found, also when an earlier call
/// loaded it already (the record is then left as it is). 0 when it cannot be
/// had or an entry point is missing; the record then stays empty and the
/// DLL is let go.
int LoadOpenGl();
