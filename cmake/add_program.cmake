# walkdemo_add_program(NAME SOURCES file... DESCRIPTION "text" [LIBRARY name] [NO_INSTALL]
#                      [TITLE "text"] [SIZE width height] [RESIZABLE] [ICON file.ico] [DATA file...]
#                      [NO_DIALOG [FULLSCREEN] [VSYNC ON|OFF] [SAMPLES n]] [ALT_ENTER]
#                      [FAILURE_EXIT_CODE n] [PICTURES] [SCREENSHOTS] [TEST_SOURCES file...]
#                      [GL_VERSION major.minor] [GL_PROFILE core|compatibility] [GL_DEBUG] [GL_FORWARD_COMPATIBLE])
#
# One program: the shell with one scene. It makes
# - the scene library (LIBRARY, by default NAME_scene) from SOURCES, which
#   must define the four entry points SceneInit, SceneUpdate, SceneDraw and
#   SceneCleanup and may call the toolkit, input, math and the core
#   (walkdemo::gl, walkdemo::input, walkdemo::math, walkdemo::core);
#   PICTURES links walkdemo::picture (LoadPictureTexture,
#   CreatePictureTexture), SCREENSHOTS walkdemo::screenshot (SaveScreenshot,
#   SaveNumberedScreenshot): stb is compiled and linked only for a program
#   that asks for them. A source among SOURCES that includes gl/picture.h or
#   gl/screenshot.h asks by that alone; a library of the caller's own that
#   calls them links walkdemo::picture or walkdemo::screenshot itself, else
#   the link stops with "undefined reference to `LoadPictureTexture(...)'";
# - NAME.exe at the top of the build folder: the shell's entry point, the
#   shell and the scene, with its version information and manifest
#   (DESCRIPTION is what Windows shows for it), stripped with MinGW. It
#   imports neither opengl32.dll nor dinput8.dll: the shell and the input
#   module load them from System32 (core/system_library.h), so the program
#   needs no DLL handling here. After each link the program is read
#   (cmake/check_imports.cmake): one that imports opengl32.dll, glu32.dll or
#   dinput8.dll after all (a target_link_libraries of the caller's, a library
#   compiled against dllimport declarations) is deleted and the build stops
#   with the DLL named;
# - its settings, generated into <build>/programs/NAME_settings.cpp and
#   read by AppMain: TITLE (default "Written by Quorvin.") captions the main
#   window, the settings dialog, the question box and the error box; SIZE
#   (default 800 600) is the windowed client size and the full-screen mode;
#   RESIZABLE gives the window a sizing frame and a maximize box, the
#   viewport following its client area (GetClientSize tells the scene);
#   NO_DIALOG starts straight into the main window, without the settings
#   dialog or the question box, windowed or FULLSCREEN, with VSYNC ON (the
#   default) or OFF and SAMPLES 0 (the default), 2, 4, 6 or 8 as the dialog's
#   anti-aliasing list offers them; ALT_ENTER lets Alt+Enter switch between
#   windowed and full-screen mode (SetFullscreen, shell/fullscreen.h);
#   FAILURE_EXIT_CODE n (1 to 255) ends a failed run (the error box shown,
#   or a SceneInit that returned 0) with n instead of 0;
# - GL_VERSION, GL_PROFILE, GL_DEBUG, GL_FORWARD_COMPATIBLE: the OpenGL
#   context the shell makes (by wglCreateContextAttribsARB); without them
#   the legacy context of wglCreateContext. GL_DEBUG also installs the
#   debug output (gl/debug_output.h);
# - ICON: the program's icon (an .ico file), in its resources;
# - DATA: files copied beside NAME.exe whenever they change (their own
#   build step, so a changed file is copied without linking again), and
#   packaged with the program;
# - its place in the release package (install(); NO_INSTALL leaves it out),
#   in the target walkdemo_programs (every program: the clang pass builds it)
#   and in <build>/walkdemo_programs.txt, from which scripts/run.sh starts it
#   (its client size in <build>/walkdemo_program_sizes.txt).
#
# TEST_SOURCES make a test's copy of a program: built as the program is (the
# same resources and link flags), with those files in the executable beside
# the scene library LIBRARY, which another call made when no SOURCES are
# given; objects compiled once for several copies are named there as
# $<TARGET_OBJECTS:library>. It stays in its own build folder, out of the package, of
# walkdemo_programs and of walkdemo_programs.txt (the programs a user runs).
#
# Mistakes stop the configuration with the call named: no SOURCES, a source
# that does not exist, no DESCRIPTION, an unknown argument, a name (or scene
# library name) already taken, an empty or non-ASCII TITLE, a SIZE that is not
# two whole numbers from 16 to 16384, FULLSCREEN, VSYNC or SAMPLES without
# NO_DIALOG, a VSYNC other than ON or OFF, SAMPLES other than 0, 2, 4, 6 or
# 8, a FAILURE_EXIT_CODE that is not a whole number from 1 to 255, an ICON
# or DATA file that does not exist (or an icon that is no .ico), two DATA
# files of one name. A scene
# that lacks an entry point stops the link with the linker's "undefined
# reference to `SceneDraw()'".

include(${CMAKE_CURRENT_LIST_DIR}/check_imports.cmake)

if(NOT TARGET walkdemo_programs)
  add_custom_target(walkdemo_programs)
endif()
# Every program that goes into the release package, with its DATA files:
# the target walkdemo_packaged builds them, and its property
# WALKDEMO_PACKAGE_FILES lists their files for the release zip.
if(NOT TARGET walkdemo_packaged)
  add_custom_target(walkdemo_packaged)
endif()

# The helpers below read walkdemo_add_program's parsed arguments (P_...) and
# P_EMPTY, the keywords given an empty value, from the calling function.

# The OpenGL context of GL_VERSION, GL_PROFILE, GL_DEBUG and
# GL_FORWARD_COMPATIBLE, checked: its ProgramGlContext initializer in
# WALKDEMO_GL_CONTEXT and what the settings source must include for it in
# WALKDEMO_GL_INCLUDE, in the caller's scope.
function(walkdemo_program_gl_context call)
  set(versions 1.0 1.1 1.2 1.3 1.4 1.5 2.0 2.1 3.0 3.1 3.2 3.3 4.0 4.1 4.2 4.3 4.4 4.5 4.6)
  set(major 0)
  set(minor 0)
  if(DEFINED P_GL_VERSION OR "GL_VERSION" IN_LIST P_KEYWORDS_MISSING_VALUES)
    if(NOT "${P_GL_VERSION}" IN_LIST versions)
      string(REPLACE ";" " " known "${versions}")
      message(FATAL_ERROR "${call}: GL_VERSION '${P_GL_VERSION}' is not a version of OpenGL (${known})")
    endif()
    string(REPLACE "." ";" parts "${P_GL_VERSION}")
    list(GET parts 0 major)
    list(GET parts 1 minor)
  endif()
  set(profile 0)
  if(DEFINED P_GL_PROFILE OR "GL_PROFILE" IN_LIST P_KEYWORDS_MISSING_VALUES)
    if(P_GL_PROFILE STREQUAL "core")
      set(profile kGlProfileCore)
    elseif(P_GL_PROFILE STREQUAL "compatibility")
      set(profile kGlProfileCompatibility)
    else()
      message(FATAL_ERROR "${call}: GL_PROFILE '${P_GL_PROFILE}' is neither core nor compatibility")
    endif()
    if(major LESS 3 OR (major EQUAL 3 AND minor LESS 2))
      message(FATAL_ERROR "${call}: GL_PROFILE needs GL_VERSION 3.2 or later; versions before 3.2 have no profiles")
    endif()
  endif()
  set(forward 0)
  if(P_GL_FORWARD_COMPATIBLE)
    if(major LESS 3)
      message(FATAL_ERROR "${call}: GL_FORWARD_COMPATIBLE needs GL_VERSION 3.0 or later")
    endif()
    set(forward 1)
  endif()
  set(debug 0)
  set(install NULL)
  set(include "")
  if(P_GL_DEBUG)
    set(debug 1)
    set(install EnableGlDebugOutput)
    set(include "#include \"gl/debug_output.h\"")
  endif()
  set(WALKDEMO_GL_CONTEXT "{${major}, ${minor}, ${profile}, ${debug}, ${forward}, ${install}}" PARENT_SCOPE)
  set(WALKDEMO_GL_INCLUDE "${include}" PARENT_SCOPE)
endfunction()

# The program's settings record, <build>/programs/NAME_settings.cpp, from
# TITLE, SIZE, RESIZABLE, the start options and the GL_ options, checked
# first; the source's name is returned in out_source.
function(walkdemo_program_settings name call out_source)
  set(expression kCaption)
  if(DEFINED P_TITLE OR "TITLE" IN_LIST P_EMPTY)
    if("TITLE" IN_LIST P_EMPTY OR P_TITLE STREQUAL "")
      message(FATAL_ERROR "${call}: TITLE is empty; give the caption's text, or leave TITLE out for \"Written by Quorvin.\"")
    endif()
    string(LENGTH "${P_TITLE}" length)
    if(length GREATER 200 OR NOT P_TITLE MATCHES "^[ -~]+$")
      message(FATAL_ERROR "${call}: TITLE '${P_TITLE}' must be printable ASCII of at most 200 characters (the window and the boxes take ANSI text)")
    endif()
    string(REPLACE "\\" "\\\\" literal "${P_TITLE}")
    string(REPLACE "\"" "\\\"" literal "${literal}")
    set(expression "\"${literal}\"")
  endif()
  set(width 800)
  set(height 600)
  if(DEFINED P_SIZE OR "SIZE" IN_LIST P_KEYWORDS_MISSING_VALUES)
    list(LENGTH P_SIZE count)
    if(NOT count EQUAL 2)
      message(FATAL_ERROR "${call}: SIZE takes two numbers, the width and the height in pixels (SIZE 1024 768); got '${P_SIZE}'")
    endif()
    list(GET P_SIZE 0 width)
    list(GET P_SIZE 1 height)
    foreach(side width height)
      if(NOT ${side} MATCHES "^[0-9]+$" OR ${side} LESS 16 OR ${side} GREATER 16384)
        message(FATAL_ERROR "${call}: SIZE ${side} '${${side}}' is not a whole number of pixels from 16 to 16384")
      endif()
    endforeach()
    math(EXPR width "${width}")
    math(EXPR height "${height}")
  endif()
  set(WALKDEMO_PROGRAM ${name})
  set(WALKDEMO_TITLE_EXPRESSION "${expression}")
  set(WALKDEMO_WIDTH ${width})
  set(WALKDEMO_HEIGHT ${height})
  if(P_RESIZABLE)
    set(WALKDEMO_RESIZABLE 1)
  else()
    set(WALKDEMO_RESIZABLE 0)
  endif()
  walkdemo_program_start("${call}")
  # The client size, for the scripted runs' desktop (cmake/script_test.cmake).
  set_property(GLOBAL PROPERTY WALKDEMO_CLIENT_SIZE_${name} ${width} ${height})
  walkdemo_program_gl_context("${call}")
  set(source ${CMAKE_BINARY_DIR}/programs/${name}_settings.cpp)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../src/shell/resources/program_settings.cpp.in ${source} @ONLY)
  set(${out_source} ${source} PARENT_SCOPE)
endfunction()

# The start without the dialog (NO_DIALOG, FULLSCREEN, VSYNC, SAMPLES), Alt+Enter
# and the exit code after the error box, checked, into the WALKDEMO_...
# variables of walkdemo_program_settings (the caller) for its template.
function(walkdemo_program_start call)
  set(vsync 1)
  set(samples 0)
  set(code 0)
  set(given "")
  if(P_FULLSCREEN)
    list(APPEND given FULLSCREEN)
  endif()
  foreach(choice VSYNC SAMPLES)
    if(DEFINED P_${choice} OR choice IN_LIST P_KEYWORDS_MISSING_VALUES)
      list(APPEND given ${choice})
    endif()
  endforeach()
  if(given AND NOT P_NO_DIALOG)
    list(GET given 0 first)
    message(FATAL_ERROR "${call}: ${first} is a choice for a start without the settings dialog; add NO_DIALOG, or leave it to the dialog")
  endif()
  if(DEFINED P_VSYNC OR "VSYNC" IN_LIST P_KEYWORDS_MISSING_VALUES)
    string(TOUPPER "${P_VSYNC}" answer)
    if(answer STREQUAL "ON")
      set(vsync 1)
    elseif(answer STREQUAL "OFF")
      set(vsync 0)
    else()
      message(FATAL_ERROR "${call}: VSYNC takes ON or OFF; got '${P_VSYNC}'")
    endif()
  endif()
  if(DEFINED P_SAMPLES OR "SAMPLES" IN_LIST P_KEYWORDS_MISSING_VALUES)
    if(NOT P_SAMPLES MATCHES "^[02468]$")
      message(FATAL_ERROR "${call}: SAMPLES '${P_SAMPLES}' is none of the dialog's anti-aliasing choices 0, 2, 4, 6 and 8")
    endif()
    set(samples ${P_SAMPLES})
  endif()
  if(DEFINED P_FAILURE_EXIT_CODE OR "FAILURE_EXIT_CODE" IN_LIST P_KEYWORDS_MISSING_VALUES)
    if(NOT P_FAILURE_EXIT_CODE MATCHES "^[0-9]+$" OR P_FAILURE_EXIT_CODE LESS 1 OR P_FAILURE_EXIT_CODE GREATER 255)
      message(FATAL_ERROR "${call}: FAILURE_EXIT_CODE '${P_FAILURE_EXIT_CODE}' is not a whole number from 1 to 255 (the exit code after the error box; leave it out for 0)")
    endif()
    math(EXPR code "${P_FAILURE_EXIT_CODE}")
  endif()
  foreach(flag NO_DIALOG FULLSCREEN ALT_ENTER)
    if(P_${flag})
      set(WALKDEMO_${flag} 1 PARENT_SCOPE)
    else()
      set(WALKDEMO_${flag} 0 PARENT_SCOPE)
    endif()
  endforeach()
  set(WALKDEMO_VSYNC ${vsync} PARENT_SCOPE)
  set(WALKDEMO_SAMPLES ${samples} PARENT_SCOPE)
  set(WALKDEMO_FAILURE_EXIT_CODE ${code} PARENT_SCOPE)
endfunction()

# An existing file named relative to the calling CMakeLists.txt, as an
# absolute path in out_path; what names it in a message is what.
function(walkdemo_program_file call what file out_path)
  get_filename_component(path "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "${call}: ${what} file '${file}' not found (looked for ${path})")
  endif()
  if(IS_DIRECTORY "${path}")
    message(FATAL_ERROR "${call}: ${what} '${file}' is a folder; name its files one by one")
  endif()
  set(${out_path} "${path}" PARENT_SCOPE)
endfunction()

# The ICON, checked: an existing .ico file that starts as one (reserved 0,
# type 1); its absolute path in out_icon, empty without ICON.
function(walkdemo_program_icon call out_icon)
  set(${out_icon} "" PARENT_SCOPE)
  if(NOT DEFINED P_ICON AND NOT "ICON" IN_LIST P_EMPTY)
    return()
  endif()
  if("ICON" IN_LIST P_EMPTY OR P_ICON STREQUAL "")
    message(FATAL_ERROR "${call}: ICON names no file; give an .ico file, or leave ICON out")
  endif()
  walkdemo_program_file("${call}" ICON "${P_ICON}" path)
  file(READ "${path}" head LIMIT 4 HEX)
  if(NOT head STREQUAL "00000100")
    message(FATAL_ERROR "${call}: ICON '${P_ICON}' is not an icon (.ico) file: it does not start as one")
  endif()
  set(${out_icon} "${path}" PARENT_SCOPE)
endfunction()

# The DATA files: each copied beside the program by a build step of its own
# that depends on the file alone, so that a changed file is copied again
# without the program being linked again. Files of one name would land on
# one another, and so would a file another program already puts there.
function(walkdemo_program_data name call out_files)
  set(${out_files} "" PARENT_SCOPE)
  if("DATA" IN_LIST P_KEYWORDS_MISSING_VALUES AND NOT P_DATA)
    message(FATAL_ERROR "${call}: DATA names no file; list the files to copy beside the program, or leave DATA out")
  endif()
  if(NOT P_DATA)
    return()
  endif()
  if(TARGET ${name}_data)
    message(FATAL_ERROR "${call}: the name '${name}_data' (the step that copies its DATA) is taken by another target; choose another")
  endif()
  # Beside the program: the top of the build folder, in the configuration's
  # folder with a generator that builds several (Visual Studio).
  set(beside ${CMAKE_BINARY_DIR})
  get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  if(multi_config)
    set(beside ${CMAKE_BINARY_DIR}/$<CONFIG>)
  endif()
  set(files "")
  set(copies "")
  set(names "")
  get_property(placed GLOBAL PROPERTY WALKDEMO_DATA_PLACED)
  foreach(file IN LISTS P_DATA)
    walkdemo_program_file("${call}" DATA "${file}" path)
    get_filename_component(leaf "${path}" NAME)
    string(TOLOWER "${leaf}" key)
    if(key IN_LIST names)
      message(FATAL_ERROR "${call}: two DATA files are named '${leaf}'; they would be copied onto one another beside the program")
    endif()
    foreach(entry IN LISTS placed)
      string(REPLACE "|" ";" entry "${entry}")
      list(GET entry 0 other_key)
      list(GET entry 1 other_program)
      if(other_key STREQUAL key)
        message(FATAL_ERROR "${call}: DATA file '${leaf}' is already copied beside the programs by ${other_program}; rename one of them")
      endif()
    endforeach()
    list(APPEND names "${key}")
    list(APPEND placed "${key}|${name}")
    set(copy ${beside}/${leaf})
    add_custom_command(OUTPUT ${copy}
      COMMAND ${CMAKE_COMMAND} -E copy "${path}" "${copy}"
      DEPENDS "${path}"
      COMMENT "Copying ${leaf} beside ${name}.exe"
      VERBATIM)
    list(APPEND files "${path}")
    list(APPEND copies "${copy}")
  endforeach()
  set_property(GLOBAL PROPERTY WALKDEMO_DATA_PLACED "${placed}")
  add_custom_target(${name}_data ALL DEPENDS ${copies})
  set(${out_files} "${files}" PARENT_SCOPE)
endfunction()

function(walkdemo_add_program)
  cmake_parse_arguments(PARSE_ARGV 0 P "NO_INSTALL;RESIZABLE;NO_DIALOG;FULLSCREEN;ALT_ENTER;PICTURES;SCREENSHOTS;GL_DEBUG;GL_FORWARD_COMPATIBLE"
                        "DESCRIPTION;LIBRARY;TITLE;ICON;VSYNC;SAMPLES;FAILURE_EXIT_CODE;GL_VERSION;GL_PROFILE" "SOURCES;SIZE;DATA;TEST_SOURCES")
  # Before CMake 3.31 cmake_parse_arguments drops a value that is the empty
  # string ("TITLE \"\""), as if the keyword had not been given: such
  # keywords are found here, among the arguments as they came.
  set(P_EMPTY "")
  math(EXPR last "${ARGC} - 1")
  foreach(i RANGE 1 ${last})
    if("${ARGV${i}}" STREQUAL "TITLE" OR "${ARGV${i}}" STREQUAL "ICON")
      math(EXPR next "${i} + 1")
      if(next GREATER last OR "${ARGV${next}}" STREQUAL "")
        list(APPEND P_EMPTY "${ARGV${i}}")
      endif()
    endif()
  endforeach()
  list(POP_FRONT P_UNPARSED_ARGUMENTS name)
  set(call "walkdemo_add_program(${name})")
  if(NOT name)
    message(FATAL_ERROR "walkdemo_add_program: the program's name comes first: walkdemo_add_program(NAME SOURCES ... DESCRIPTION \"...\")")
  endif()
  if(P_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${call}: unknown arguments '${P_UNPARSED_ARGUMENTS}' (it takes SOURCES, DESCRIPTION, LIBRARY, NO_INSTALL, TITLE, SIZE, RESIZABLE, NO_DIALOG, FULLSCREEN, VSYNC, SAMPLES, ALT_ENTER, FAILURE_EXIT_CODE, ICON, DATA, PICTURES, SCREENSHOTS, TEST_SOURCES, GL_VERSION, GL_PROFILE, GL_DEBUG and GL_FORWARD_COMPATIBLE)")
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
    if(source MATCHES "^\\$<TARGET_OBJECTS:")
      continue()
    endif()
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    get_source_file_property(generated "${path}" GENERATED)
    if(NOT EXISTS "${path}" AND NOT generated)
      message(FATAL_ERROR "${call}: source file '${source}' not found (looked for ${path})")
    endif()
  endforeach()
  walkdemo_program_settings(${name} "${call}" settings_source)
  walkdemo_program_icon("${call}" icon)
  walkdemo_program_data(${name} "${call}" data_files)

  if(NOT reuse)
    add_library(${P_LIBRARY} STATIC ${P_SOURCES})
    target_link_libraries(${P_LIBRARY} PUBLIC walkdemo::gl walkdemo::math walkdemo::input walkdemo::core)
    # A source that includes the loader's or the screenshot's header gets its
    # library without the keyword: the include is what a user writes first,
    # and an undefined reference at the link would say nothing of the fix.
    foreach(source IN LISTS P_SOURCES)
      get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
      if(EXISTS "${path}")
        file(STRINGS "${path}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]gl/(picture|screenshot)\\.h[>\"]")
        if(includes MATCHES "gl/picture\\.h")
          set(P_PICTURES ON)
        endif()
        if(includes MATCHES "gl/screenshot\\.h")
          set(P_SCREENSHOTS ON)
        endif()
      endif()
    endforeach()
    if(P_PICTURES)
      target_link_libraries(${P_LIBRARY} PUBLIC walkdemo::picture)
    endif()
    if(P_SCREENSHOTS)
      target_link_libraries(${P_LIBRARY} PUBLIC walkdemo::screenshot)
    endif()
    target_compile_features(${P_LIBRARY} PUBLIC cxx_std_17)
  endif()

  # The shell calls the scene's entry points by name and the scene calls only
  # down, so the libraries link in this order as they are. The program's own
  # settings record comes before the libraries, so the default one in
  # the core is never linked in.
  # A test's copy takes the entry point compiled once for all the copies.
  set(entry ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../src/shell/entry.cpp)
  if(P_TEST_SOURCES)
    if(NOT TARGET walkdemo_copy_entry)
      add_library(walkdemo_copy_entry OBJECT ${entry})
      target_link_libraries(walkdemo_copy_entry PRIVATE walkdemo::shell)
    endif()
    set(entry $<TARGET_OBJECTS:walkdemo_copy_entry>)
  endif()
  add_executable(${name} WIN32 ${entry} ${settings_source} ${P_TEST_SOURCES})
  target_link_libraries(${name} PRIVATE walkdemo::shell ${P_LIBRARY})
  set(folder ${CMAKE_BINARY_DIR})
  if(P_TEST_SOURCES)
    set(folder ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${folder})
  walkdemo_program_resources(${name} "${P_DESCRIPTION}" "${icon}")
  if(data_files)
    add_dependencies(${name} ${name}_data)
  endif()
  if(MINGW)
    # Stripped, without the functions nothing calls (the sources
    # are compiled a function to a section), and with no link time in the PE
    # header, so that the same sources and tools always give the same program.
    target_link_options(${name} PRIVATE -s -Wl,--gc-sections -Wl,--no-insert-timestamp)
  endif()
  walkdemo_check_imports(${name})

  if(P_TEST_SOURCES)
    return()
  endif()
  if(NOT P_NO_INSTALL)
    install(TARGETS ${name} RUNTIME DESTINATION .)
    if(data_files)
      install(FILES ${data_files} DESTINATION .)
    endif()
    add_dependencies(walkdemo_packaged ${name})
    set_property(TARGET walkdemo_packaged APPEND PROPERTY WALKDEMO_PACKAGE_FILES $<TARGET_FILE:${name}> ${data_files})
  endif()
  add_dependencies(walkdemo_programs ${name})
  set_property(GLOBAL APPEND PROPERTY WALKDEMO_PROGRAMS ${name})
endfunction()

# <build>/walkdemo_programs.txt: "name path" per program, written once every
# directory of the build has been read.
function(walkdemo_list_programs)
  get_property(programs GLOBAL PROPERTY WALKDEMO_PROGRAMS)
  set(lines "")
  set(sizes "")
  foreach(program IN LISTS programs)
    string(APPEND lines "${program} $<TARGET_FILE:${program}>\n")
    get_property(size GLOBAL PROPERTY WALKDEMO_CLIENT_SIZE_${program})
    string(REPLACE ";" " " size "${size}")
    string(APPEND sizes "${program} ${size}\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/walkdemo_programs.txt CONTENT "${lines}")
  # "name width height": each program's client size, for scripts/run.sh's
  # scripted and guided runs.
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/walkdemo_program_sizes.txt CONTENT "${sizes}")
endfunction()

get_property(walkdemo_listing GLOBAL PROPERTY WALKDEMO_PROGRAM_LISTING)
if(NOT walkdemo_listing)
  set_property(GLOBAL PROPERTY WALKDEMO_PROGRAM_LISTING ON)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL walkdemo_list_programs)
endif()
