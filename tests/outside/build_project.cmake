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
#   UNCOMPILED          source files (name|name) whose objects must not be
#                       anywhere in the build once it succeeded: what the
#                       project's programs do not call is not compiled
#   SEED                a build folder of the same toolchain and
#                       configuration (another project that takes walkdemo
#                       in): its CMakeFiles/<version>, the compilers as CMake
#                       found them, are taken instead of finding them again
#   SEED_OBJECTS        a folder of both builds (walkdemo): the object files
#                       of SEED's targets in it are taken, before the build,
#                       for each target that compiles with the very flags and
#                       commands it had there, so that the build compiles
#                       only what is the project's own
foreach(required SOURCE BINARY GENERATOR)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "build_project.cmake: ${required} is not given")
  endif()
endforeach()

file(REMOVE_RECURSE ${BINARY})
set(args -S ${SOURCE} -B ${BINARY} -G ${GENERATOR})
if(SEED)
  set(platform CMakeFiles/${CMAKE_VERSION})
  file(GLOB found ${SEED}/${platform}/*.cmake)
  if(NOT found)
    message(FATAL_ERROR "build_project.cmake: ${SEED} has no ${platform} to take the compilers from")
  endif()
  file(COPY ${found} DESTINATION ${BINARY}/${platform})
  # Without this mark in the cache CMake takes the folder for one left by a
  # deleted cache and removes it. The toolchain file is then read from the
  # folder's CMakeSystem.cmake, and CMake would call the one given unused.
  list(APPEND args -DCMAKE_PLATFORM_INFO_INITIALIZED:INTERNAL=1 --no-warn-unused-cli)
endif()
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
if(result EQUAL 0 AND SEED AND SEED_OBJECTS)
  # A target's objects are taken when its flags, its include lists and the
  # lines that compile it (the build folder's path aside) are the same here.
  # Each copy is made newer than everything the configuration just wrote, so
  # that the build takes it as up to date; a generator without flags.make
  # (Ninja) finds none to take and compiles everything.
  file(GLOB_RECURSE seeded RELATIVE ${SEED} ${SEED}/${SEED_OBJECTS}/flags.make)
  set(taken "")
  set(targets "")
  foreach(flags IN LISTS seeded)
    get_filename_component(dir ${flags} DIRECTORY)
    set(same ON)
    file(GLOB inputs RELATIVE ${SEED}/${dir} ${SEED}/${dir}/flags.make ${SEED}/${dir}/*.rsp ${SEED}/${dir}/build.make)
    foreach(input IN LISTS inputs)
      if(NOT EXISTS ${BINARY}/${dir}/${input})
        set(same OFF)
        break()
      endif()
      file(READ ${SEED}/${dir}/${input} there)
      file(READ ${BINARY}/${dir}/${input} here)
      if(input STREQUAL "build.make")
        string(REPLACE "${SEED}/" "${BINARY}/" there "${there}")
        string(REGEX MATCHALL "[^\n]* -o [^\n]*" there "${there}")
        string(REGEX MATCHALL "[^\n]* -o [^\n]*" here "${here}")
      endif()
      if(NOT there STREQUAL here)
        set(same OFF)
        break()
      endif()
    endforeach()
    if(same)
      get_filename_component(target ${dir} NAME_WE)
      list(APPEND targets ${target})
      file(GLOB_RECURSE objects RELATIVE ${SEED} ${SEED}/${dir}/*.obj ${SEED}/${dir}/*.o ${SEED}/${dir}/*.d)
      foreach(object IN LISTS objects)
        get_filename_component(folder ${BINARY}/${object} DIRECTORY)
        file(MAKE_DIRECTORY ${folder})
        file(COPY_FILE ${SEED}/${object} ${BINARY}/${object})
        list(APPEND taken ${BINARY}/${object})
      endforeach()
    endif()
  endforeach()
  if(taken)
    file(TOUCH_NOCREATE ${taken})
  endif()
  list(LENGTH seeded all)
  list(LENGTH targets count)
  list(JOIN targets ", " targets)
  if(count EQUAL 0)
    set(targets "none")
  endif()
  message(STATUS "took the objects of ${count} of the ${all} targets in ${SEED_OBJECTS} from ${SEED}: ${targets}")
endif()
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
  if(UNCOMPILED)
    string(REPLACE "|" ";" uncompiled "${UNCOMPILED}")
    foreach(name IN LISTS uncompiled)
      file(GLOB_RECURSE objects "${BINARY}/*${name}.o*")
      if(objects)
        message(FATAL_ERROR "the build of ${SOURCE} compiled ${name}, which none of its programs calls: ${objects}")
      endif()
    endforeach()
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
