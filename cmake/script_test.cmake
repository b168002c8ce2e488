# walkdemo_add_script_test(NAME PROGRAM target SCRIPT file [TIMEOUT seconds] [ENVIRONMENT VAR=value...])
#
# A CTest case NAME that runs the program made by walkdemo_add_program
# (PROGRAM, its target) headless by a script of steps (SCRIPT, relative to
# the calling CMakeLists.txt): tests/e2e/script_run.py under Wine on the
# display and in the prefix of the environment (scripts/wine-env.sh's
# walkdemo_env_start, or a lane of scripts/lanes.py), in a Wine desktop that
# fits the program's SIZE (on a display of its own when the environment's is
# too small for it), with the keeper (walkdemo_keeper, built with the case)
# started first where the environment has none. It passes when every step
# held. The case holds the x_input lock (it moves the X pointer and
# sends keys) and keeps its pictures and logs in
# <build>/script-runs/NAME. TIMEOUT defaults to 120 s.
#
# Everything it needs comes from this tree's own folders, so a project that
# takes walkdemo in (add_subdirectory, FetchContent) gets it with
# walkdemo_add_program: the runner and the end-to-end harness it stands on
# (tests/e2e, Python's standard library only), and e2e_probe.exe, the
# harness's Win32 view inside Wine, which is built (target e2e_probe)
# only once some case asks for it. The project must have called
# enable_testing() (or include(CTest)). The runs need Linux with Wine, Xvfb
# and xdotool (scripts/deps.sh); on another host no case is made.

# The runner, for this tree's own tests of it; a cache entry, so that a
# project that took walkdemo in sees it as well.
get_filename_component(runner ${CMAKE_CURRENT_LIST_DIR}/../tests/e2e/script_run.py ABSOLUTE)
set(WALKDEMO_SCRIPT_RUNNER ${runner} CACHE INTERNAL "tests/e2e/script_run.py")

# The probe: the harness's eyes and hands inside the Wine desktop (every
# end-to-end case uses it).
if(NOT TARGET e2e_probe)
  add_executable(e2e_probe EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/../tests/e2e/probe.cpp)
  target_link_libraries(e2e_probe PRIVATE walkdemo::core user32 gdi32)
  set_target_properties(e2e_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/tests/e2e)
endif()
# The keeper of the prefix's default desktop (tests/support/keeper.c): the
# scripted runs start it before any other Wine program where the
# environment has none running (a project that took this tree in has no
# build of this tree's to take it from).
if(NOT TARGET walkdemo_keeper)
  add_executable(walkdemo_keeper WIN32 EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/../tests/support/keeper.c)
  set_target_properties(walkdemo_keeper PROPERTIES OUTPUT_NAME keeper
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/tests)
endif()
# <build>/walkdemo_tools.txt: "name path" of the runner, the probe and the
# keeper, for scripts/run.sh --build-dir, which runs a program of any build.
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/walkdemo_tools.txt
     CONTENT "runner ${WALKDEMO_SCRIPT_RUNNER}\nprobe $<TARGET_FILE:e2e_probe>\nkeeper $<TARGET_FILE:walkdemo_keeper>\n")

function(walkdemo_add_script_test name)
  cmake_parse_arguments(PARSE_ARGV 1 S "" "PROGRAM;SCRIPT;TIMEOUT" "ENVIRONMENT")
  set(call "walkdemo_add_script_test(${name})")
  if(S_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${call}: unknown arguments '${S_UNPARSED_ARGUMENTS}' (it takes PROGRAM, SCRIPT, TIMEOUT and ENVIRONMENT)")
  endif()
  if(NOT S_PROGRAM OR NOT TARGET ${S_PROGRAM})
    message(FATAL_ERROR "${call}: PROGRAM '${S_PROGRAM}' is no target; name a program made by walkdemo_add_program before this call")
  endif()
  if(NOT S_SCRIPT)
    message(FATAL_ERROR "${call}: no SCRIPT given; the file of steps to run")
  endif()
  get_filename_component(script "${S_SCRIPT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT EXISTS "${script}")
    message(FATAL_ERROR "${call}: SCRIPT file '${S_SCRIPT}' not found (looked for ${script})")
  endif()
  if(NOT S_TIMEOUT)
    set(S_TIMEOUT 120)
  elseif(NOT S_TIMEOUT MATCHES "^[0-9]+$")
    message(FATAL_ERROR "${call}: TIMEOUT '${S_TIMEOUT}' is not a whole number of seconds")
  endif()
  if(NOT CMAKE_HOST_SYSTEM_NAME STREQUAL "Linux")
    message(STATUS "${call}: scripted runs need Wine on Linux; no case on this host")
    return()
  endif()
  find_program(WALKDEMO_PYTHON3 NAMES python3 HINTS /usr/bin)
  if(NOT WALKDEMO_PYTHON3)
    message(FATAL_ERROR "${call}: python3 not found; scripted runs need it")
  endif()
  set_property(TARGET e2e_probe walkdemo_keeper PROPERTY EXCLUDE_FROM_ALL OFF)
  get_filename_component(runner ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../tests/e2e/script_run.py ABSOLUTE)
  # The program's client size, as walkdemo_add_program took it from SIZE:
  # the run's desktop is made to fit it.
  get_property(size GLOBAL PROPERTY WALKDEMO_CLIENT_SIZE_${S_PROGRAM})
  set(size_args "")
  if(size)
    set(size_args --size ${size})
  endif()
  add_test(NAME ${name}
           COMMAND ${WALKDEMO_PYTHON3} ${runner} --exe $<TARGET_FILE:${S_PROGRAM}>
                   --probe $<TARGET_FILE:e2e_probe> --keeper $<TARGET_FILE:walkdemo_keeper> ${size_args}
                   --script ${script} --artefacts ${CMAKE_BINARY_DIR}/script-runs/${name})
  set_tests_properties(${name} PROPERTIES RESOURCE_LOCK x_input TIMEOUT ${S_TIMEOUT})
  if(S_ENVIRONMENT)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${S_ENVIRONMENT}")
  endif()
endfunction()
