# Cross toolchain: Debian's MinGW-w64 for 32-bit (i686) Windows, the posix
# thread model and a static runtime, as for x86-64 (mingw-w64-x86_64.cmake).
# GCC's i686 default is x87 arithmetic: 64-bit mantissas held in registers
# and rounded again when stored, so a float or double expression can come
# out a unit off, or far off where the math relies on a double rounding once
# (the trigonometric shortcut's rounding shift). Everything built here uses
# SSE2 scalar arithmetic instead, which rounds every operation to its type as
# x86-64 does, so both widths give the same bits. SSE2 is on every x86
# processor since 2003 and required by Windows 8 and later.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Test programs start with the Wine loader of their own width.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
