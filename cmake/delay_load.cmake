# Delay-loaded imports for the shipped programs. opengl32.dll and dinput8.dll
# are not among Windows' KnownDLLs, so an ordinary import would let a DLL of
# that name lying beside the program be loaded, and run, before the entry
# point. Delay-loaded, each is loaded at its first call, after the entry point
# has limited the search to System32.
#
# The libraries name the two DLLs through WALKDEMO_OPENGL32 and
# WALKDEMO_DINPUT8 instead of opengl32 and dinput8. For a program whose
# property WALKDEMO_DELAY_LOAD is ON (walkdemo_delay_load(target)) these stand
# for the import library made here, which comes before MinGW's ordinary one on
# the link line, so it answers every function of the DLL; the ordinary one
# still supplies the static data (c_dfDIKeyboard, c_dfDIMouse). Every other
# program, the tests above all (their import-table patches need ordinary
# imports), links the ordinary import library.
#
# With MinGW the import library is made at build time from MinGW's own one (a
# module-definition file naming its __imp_ symbols). For GNU ld, dlltool
# makes a delay-load import library of it. lld (the clang toolchain sets
# WALKDEMO_LINKER_DELAYLOAD) puts import tables into read-only memory, where
# the helper could not fill a dlltool import slot, and its own --delayload
# takes only short import members, which MinGW's libraries lack: llvm-dlltool
# makes an import library of those and lld makes the delay-load imports. With
# MSVC the linker's /DELAYLOAD does it all.

set(walkdemo_delay_dlls opengl32 dinput8)

if(MINGW)
  get_filename_component(walkdemo_tool_dir "${CMAKE_CXX_COMPILER}" DIRECTORY)
  if(WALKDEMO_TOOL_PREFIX)
    set(walkdemo_tool_prefix ${WALKDEMO_TOOL_PREFIX})
  else()
    string(REGEX MATCH "^.*-mingw32" walkdemo_tool_prefix "${CMAKE_CXX_COMPILER}")
  endif()
  find_program(WALKDEMO_DLLTOOL NAMES ${walkdemo_tool_prefix}-dlltool dlltool HINTS ${walkdemo_tool_dir} REQUIRED)
  find_program(WALKDEMO_NM NAMES ${walkdemo_tool_prefix}-nm nm HINTS ${walkdemo_tool_dir} REQUIRED)
  if(WALKDEMO_LINKER_DELAYLOAD)
    find_program(WALKDEMO_LLVM_DLLTOOL NAMES llvm-dlltool REQUIRED)
  else()
    find_program(WALKDEMO_AS NAMES ${walkdemo_tool_prefix}-as as HINTS ${walkdemo_tool_dir} REQUIRED)
    find_program(WALKDEMO_OBJCOPY NAMES ${walkdemo_tool_prefix}-objcopy objcopy HINTS ${walkdemo_tool_dir} REQUIRED)
    find_program(WALKDEMO_AR NAMES ${walkdemo_tool_prefix}-ar ar HINTS ${walkdemo_tool_dir} REQUIRED)
  endif()

  set(walkdemo_delay_dir ${CMAKE_BINARY_DIR}/delayload)
  file(MAKE_DIRECTORY ${walkdemo_delay_dir})
  foreach(dll IN LISTS walkdemo_delay_dlls)
    find_library(WALKDEMO_IMPORT_${dll} NAMES lib${dll}.a ${dll} REQUIRED)
    set(def ${walkdemo_delay_dir}/${dll}.def)
    set(lib ${walkdemo_delay_dir}/lib${dll}_delay.a)
    add_custom_command(
      OUTPUT ${def}
      COMMAND ${CMAKE_COMMAND} -DNM=${WALKDEMO_NM} -DIMPORT_LIBRARY=${WALKDEMO_IMPORT_${dll}} -DDLL=${dll}.dll
              -DOUTPUT=${def} -P ${CMAKE_SOURCE_DIR}/cmake/def_from_import_library.cmake
      DEPENDS ${WALKDEMO_IMPORT_${dll}} ${CMAKE_SOURCE_DIR}/cmake/def_from_import_library.cmake
      COMMENT "Listing the functions of ${dll}.dll")
    if(WALKDEMO_LINKER_DELAYLOAD)
      add_custom_command(
        OUTPUT ${lib}
        COMMAND ${WALKDEMO_LLVM_DLLTOOL} -m i386:x86-64 -d ${def} -l ${lib}
        DEPENDS ${def}
        COMMENT "Making the short import library of ${dll}.dll")
    else()
      # dlltool runs in the output folder with a bare file name, because it
      # builds its symbol names from the output path. Its entry into the
      # helper loses the float arguments of a function's first call, so it is
      # renamed out of the way in the library's head member and one that keeps
      # them joins the library (cmake/delay_load_tail_merge.s.in).
      set(DLL ${dll})
      configure_file(${CMAKE_SOURCE_DIR}/cmake/delay_load_tail_merge.s.in ${walkdemo_delay_dir}/${dll}_tail_merge.s @ONLY)
      add_custom_command(
        OUTPUT ${lib}
        COMMAND ${CMAKE_COMMAND} -E rm -f lib${dll}_delay.a
        COMMAND ${WALKDEMO_DLLTOOL} --input-def ${dll}.def --output-delaylib lib${dll}_delay.a --dllname ${dll}.dll
        COMMAND ${WALKDEMO_AR} x lib${dll}_delay.a lib${dll}_delay_a_h.o
        COMMAND ${WALKDEMO_OBJCOPY} --redefine-sym __tailMerge_lib${dll}_delay_a=__tailMerge_lib${dll}_delay_a_unused
                lib${dll}_delay_a_h.o
        COMMAND ${WALKDEMO_AR} r lib${dll}_delay.a lib${dll}_delay_a_h.o
        COMMAND ${WALKDEMO_AS} ${dll}_tail_merge.s -o ${dll}_tail_merge.o
        COMMAND ${WALKDEMO_AR} rcs lib${dll}_delay.a ${dll}_tail_merge.o
        DEPENDS ${def} ${walkdemo_delay_dir}/${dll}_tail_merge.s
        WORKING_DIRECTORY ${walkdemo_delay_dir}
        COMMENT "Making the delay-load import library of ${dll}.dll")
    endif()
    add_custom_target(delay_${dll}_files DEPENDS ${lib})
    add_library(delay_${dll} STATIC IMPORTED GLOBAL)
    # The ordinary import library follows the delay-load one on the link line.
    set_target_properties(delay_${dll} PROPERTIES IMPORTED_LOCATION ${lib} INTERFACE_LINK_LIBRARIES ${dll})
    add_dependencies(delay_${dll} delay_${dll}_files)
  endforeach()
  set(WALKDEMO_OPENGL32 "$<IF:$<BOOL:$<TARGET_PROPERTY:WALKDEMO_DELAY_LOAD>>,delay_opengl32,opengl32>")
  set(WALKDEMO_DINPUT8 "$<IF:$<BOOL:$<TARGET_PROPERTY:WALKDEMO_DELAY_LOAD>>,delay_dinput8,dinput8>")
else()
  set(WALKDEMO_OPENGL32 opengl32)
  set(WALKDEMO_DINPUT8 dinput8)
endif()

# walkdemo_delay_load(TARGET): the program loads opengl32.dll and dinput8.dll
# at their first call instead of at start-up.
function(walkdemo_delay_load target)
  set_target_properties(${target} PROPERTIES WALKDEMO_DELAY_LOAD ON)
  if(MSVC)
    foreach(dll IN LISTS walkdemo_delay_dlls)
      target_link_options(${target} PRIVATE /DELAYLOAD:${dll}.dll)
    endforeach()
    target_link_libraries(${target} PRIVATE delayimp)
  elseif(WALKDEMO_LINKER_DELAYLOAD)
    foreach(dll IN LISTS walkdemo_delay_dlls)
      target_link_options(${target} PRIVATE -Wl,--delayload=${dll}.dll)
    endforeach()
  endif()
endfunction()
