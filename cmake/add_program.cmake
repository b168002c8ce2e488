# walkdemo_add_program(NAME SOURCES file... DESCRIPTION "text" [LIBRARY name] [NO_INSTALL]
#                      [TEST_SOURCES file...])
#
# One program: the shell with one scene. It makes
# - the scene library (LIBRARY, by default NAME_scene) from SOURCES, which
#   must define the four entry points SceneInit, SceneUpdate, SceneDraw and
#   SceneCleanup and may call the toolkit, input, math and the shell's record;
# - NAME.exe at the top of the build folder: the shell's entry point, the
#   shell and the scene, with its version information and manifest
#   (DESCRIPTION is what Windows shows for it), stripped with MinGW. It
#   imports neither opengl32.dll nor dinput8.dll: the shell and the input
#   module load them from System32 (core/system_library.h), so the program
#   needs no DLL handling here;
# - its place in the release package (install(); NO_INSTALL leaves it out),
#   in the target walkdemo_programs (every program: the clang pass builds it)
#   and in <build>/walkdemo_programs.txt, from which scripts/run.sh starts it.
#
# TEST_SOURCES make a test's copy of a program: built as the program is (the
# same resources and link flags), with those files in the executable beside
# the scene library LIBRARY, which another call made when no SOURCES are
# given. It stays in its own build folder, out of the package, of
# walkdemo_programs and of walkdemo_programs.txt (the programs a user runs).
#
# Mistakes stop the configuration with the call named: no SOURCES, a source
# that does not exist, no DESCRIPTION, an unknown argument, a name (or scene
# library name) already taken. A scene that lacks an entry point stops the
# link with the linker's "undefined reference to `SceneDraw()'".

if(NOT TARGET walkdemo_programs)
  add_custom_target(walkdemo_programs)
endif()

function(walkdemo_add_program)
  cmake_parse_arguments(PARSE_ARGV 0 P "NO_INSTALL" "DESCRIPTION;LIBRARY" "SOURCES;TEST_SOURCES")
  list(POP_FRONT P_UNPARSED_ARGUMENTS name)
  set(call "walkdemo_add_program(${name})")
  if(NOT name)
    message(FATAL_ERROR "walkdemo_add_program: the program's name comes first: walkdemo_add_program(NAME SOURCES ... DESCRIPTION \"...\")")
  endif()
  if(P_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${call}: unknown arguments '${P_UNPARSED_ARGUMENTS}' (it takes SOURCES, DESCRIPTION, LIBRARY, NO_INSTALL and TEST_SOURCES)")
  endif()
  if(NOT WIN32)
    message(FATAL_ERROR "${call}: programs are Windows programs; configure with a Windows toolchain (cmake --preset cross)")
  endif()
  set(reuse OFF)
  if(P_TEST_SOURCES AND NOT P_SOURCES AND P_LIBRARY AND TARGET ${P_LIBRARY})
    set(reuse ON)
  endif()
  if(NOT P_SOURCES AND NOT reuse)
    message(FATAL_ERROR "${call}: no SOURCES given; the scene's files (with its four entry points) are needed")
  endif()
  if(NOT DEFINED P_DESCRIPTION OR P_DESCRIPTION STREQUAL "")
    message(FATAL_ERROR "${call}: no DESCRIPTION given; it is what Windows shows as the program's description")
  endif()
  if(NOT P_LIBRARY)
    set(P_LIBRARY ${name}_scene)
  endif()
  foreach(taken IN ITEMS ${name} ${P_LIBRARY})
    if(TARGET ${taken} AND NOT (reuse AND taken STREQUAL P_LIBRARY))
      message(FATAL_ERROR "${call}: the name '${taken}' is taken by another target; choose another")
    endif()
  endforeach()
  foreach(source IN LISTS P_SOURCES P_TEST_SOURCES)
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    get_source_file_property(generated "${path}" GENERATED)
    if(NOT EXISTS "${path}" AND NOT generated)
      message(FATAL_ERROR "${call}: source file '${source}' not found (looked for ${path})")
    endif()
  endforeach()

  if(NOT reuse)
    add_library(${P_LIBRARY} STATIC ${P_SOURCES})
    target_link_libraries(${P_LIBRARY} PUBLIC gltoolkit math input shellstate)
    target_compile_features(${P_LIBRARY} PUBLIC cxx_std_17)
  endif()

  # The shell calls the scene's entry points by name and the scene calls only
  # down, so the libraries link in this order as they are.
  add_executable(${name} WIN32 ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../src/shell/entry.cpp ${P_TEST_SOURCES})
  target_link_libraries(${name} PRIVATE shell ${P_LIBRARY})
  set(folder ${CMAKE_BINARY_DIR})
  if(P_TEST_SOURCES)
    set(folder ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${folder})
  walkdemo_program_resources(${name} "${P_DESCRIPTION}")
  if(MINGW)
    # Stripped, and with no link time in the PE header, so that the same
    # sources and tools always give the same program.
    target_link_options(${name} PRIVATE -s -Wl,--no-insert-timestamp)
  endif()

  if(P_TEST_SOURCES)
    return()
  endif()
  if(NOT P_NO_INSTALL)
    install(TARGETS ${name} RUNTIME DESTINATION .)
  endif()
  add_dependencies(walkdemo_programs ${name})
  set_property(GLOBAL APPEND PROPERTY WALKDEMO_PROGRAMS ${name})
endfunction()

# <build>/walkdemo_programs.txt: "name path" per program, written once every
# directory of the build has been read.
function(walkdemo_list_programs)
  get_property(programs GLOBAL PROPERTY WALKDEMO_PROGRAMS)
  set(lines "")
  foreach(program IN LISTS programs)
    string(APPEND lines "${program} $<TARGET_FILE:${program}>\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/walkdemo_programs.txt CONTENT "${lines}")
endfunction()

get_property(walkdemo_listing GLOBAL PROPERTY WALKDEMO_PROGRAM_LISTING)
if(NOT walkdemo_listing)
  set_property(GLOBAL PROPERTY WALKDEMO_PROGRAM_LISTING ON)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL walkdemo_list_programs)
endif()
