// Owns the import-table pointers of opengl32.dll's entry points: for every
// function of gl/generated/opengl32_imports.inc, the pointer named as an
// import library would name it (__imp_glEnable; __imp__glEnable@4 on x86,
// where the stdcall name carries its argument bytes), holding the address of
// the toolkit's own function of that name (entry_points.cpp). Code compiled
// with those functions declared __declspec(dllimport) (GL/gl.h where
// WINGDIAPI was defined so by the code itself, an SDK's header, prototypes of
// its own) calls through such a pointer, and so reaches the same function as
// code compiled with _GDI32_, with no opengl32.dll in the program's imports.
//
// An object file of its own with each pointer in a section of its own: a
// program that never calls through dllimport (walkdemo) takes none of it in,
// and one that does keeps only the pointers it uses.
//
// The symbols are named with an assembler label, which GCC and clang give;
// the MSVC linker needs none of this, since it resolves an import of a
// function the program defines itself to that function (warning LNK4217).
#include "gl/entry_points.h"

#if defined(__GNUC__) || defined(__clang__)

#ifdef _WIN64
#define WALKDEMO_IMPORT_SYMBOL(name, bytes) "__imp_" #name
#else
#define WALKDEMO_IMPORT_SYMBOL(name, bytes) "__imp__" #name "@" #bytes
#endif

extern "C" {
#define WALKDEMO_OPENGL32_IMPORT(name, bytes)                                                              \
    extern decltype(&::name) const walkdemoImport_##name __asm__(WALKDEMO_IMPORT_SYMBOL(name, bytes)); \
    decltype(&::name) const walkdemoImport_##name = &::name;
#include "gl/generated/opengl32_imports.inc"
#undef WALKDEMO_OPENGL32_IMPORT
}

#endif
