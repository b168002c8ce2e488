# cmake -P build_project.cmake: configures a project in a fresh build folder
# with the toolchain of the build that runs the tests, builds it, and checks
# the outcome. Without EXPECT both steps must succeed; with EXPECT one of
# them must fail with output that matches it (a regular expression, matched
# with every run of white space made one space, since CMake wraps its
# messages).
#   SOURCE, BINARY      the project and its build folder
#   GENERATOR, CONFIG   as the calling build has them
#   TOOLCHAIN           its toolchain file, or empty
#   COMPILERS           C|CXX|RC compilers when there is no toolchain file
#   DEFINES             cache entries, NAME=value|NAME=value
#   TARGET              what to build (default: all)
#   ABSENT              a file that must not exist once the build stopped
foreach(required SOURCE BINARY GENERATOR)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "build_project.cmake: ${required} is not given")
  endif()
endforeach()

file(REMOVE_RECURSE ${BINARY})
set(args -S ${SOURCE} -B ${BINARY} -G ${GENERATOR})
if(CONFIG)
  list(APPEND args -DCMAKE_BUILD_TYPE=${CONFIG})
endif()
if(TOOLCHAIN)
  list(APPEND args -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
elseif(COMPILERS)
  string(REPLACE "|" ";" compilers "${COMPILERS}")
  list(GET compilers 0 c)
  list(GET compilers 1 cxx)
  list(GET compilers 2 rc)
  list(APPEND args -DCMAKE_C_COMPILER=${c} -DCMAKE_CXX_COMPILER=${cxx} -DCMAKE_RC_COMPILER=${rc})
endif()
if(DEFINES)
  string(REPLACE "|" ";" defines "${DEFINES}")
  foreach(define IN LISTS defines)
    list(APPEND args -D${define})
  endforeach()
endif()

execute_process(COMMAND ${CMAKE_COMMAND} ${args} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
set(step configure)
if(result EQUAL 0)
  set(build --build ${BINARY} --parallel 4)
  if(CONFIG)
    list(APPEND build --config ${CONFIG})
  endif()
  if(TARGET)
    list(APPEND build --target ${TARGET})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} ${build} RESULT_VARIABLE result OUTPUT_VARIABLE build_out ERROR_VARIABLE build_out)
  string(APPEND out "${build_out}")
  set(step build)
endif()

if(NOT DEFINED EXPECT)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the ${step} of ${SOURCE} failed (${result}):\n${out}")
  endif()
  message(STATUS "configured and built ${SOURCE} in ${BINARY}")
elseif(result EQUAL 0)
  message(FATAL_ERROR "${SOURCE} configured and built, but should have stopped with '${EXPECT}':\n${out}")
else()
  string(REGEX REPLACE "[ \t\r\n]+" " " flat "${out}")
  string(REGEX MATCH "${EXPECT}" seen "${flat}")
  if(NOT seen)
    message(FATAL_ERROR "the ${step} stopped (${result}), but without '${EXPECT}':\n${out}")
  endif()
  if(ABSENT AND EXISTS "${ABSENT}")
    message(FATAL_ERROR "the ${step} stopped as it should, but left ${ABSENT} behind for the next build to pass over")
  endif()
  message(STATUS "the ${step} stopped as it should: ${seen}")
endif()
