# Second compiler: Debian's clang for x86-64 Windows against MinGW-w64's
# headers and libraries, linked by lld. It builds the product with warnings as
# errors, to catch what only GCC accepts. Debian names MinGW's GCC folders
# "12-posix" and "12-win32", which clang does not take for versions, so the
# C++ headers and the GCC runtime folder are named here.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER clang)
set(CMAKE_C_COMPILER_TARGET ${triple})
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET ${triple})
set(CMAKE_RC_COMPILER ${triple}-windres)

file(GLOB walkdemo_gcc_dirs /usr/lib/gcc/${triple}/*-posix)
list(SORT walkdemo_gcc_dirs)
list(GET walkdemo_gcc_dirs -1 walkdemo_gcc_dir)
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${walkdemo_gcc_dir}/include/c++ ${walkdemo_gcc_dir}/include/c++/${triple})
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -L${walkdemo_gcc_dir} -static")
