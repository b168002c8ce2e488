# cmake -P check_data.cmake: builds the options project (this folder) with
# build_project.cmake and checks what walkdemo_add_program does with DATA:
# the file lies beside the program after the first build; after the file
# changed, the next build copies it again without linking the program again;
# and the install, the package's contents, holds the program and the file.
#   BUILD_PROJECT   the build_project.cmake command line, ^-separated
#   WALKDEMO_SOURCE walkdemo's source tree
#   BINARY          the options project's build folder
#   DATA            the data file to write and change (outside BINARY)
foreach(required BUILD_PROJECT WALKDEMO_SOURCE BINARY DATA)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "check_data.cmake: ${required} is not given")
  endif()
endforeach()
string(REPLACE "^" ";" build_project "${BUILD_PROJECT}")
get_filename_component(data_name "${DATA}" NAME)
set(copy ${BINARY}/${data_name})
set(program ${BINARY}/options.exe)

file(WRITE ${DATA} "first\n")
execute_process(COMMAND ${build_project} -DSOURCE=${CMAKE_CURRENT_LIST_DIR} -DBINARY=${BINARY}
                        "-DDEFINES=WALKDEMO_SOURCE=${WALKDEMO_SOURCE}|OPTIONS_DATA=${DATA}"
                        -P ${CMAKE_CURRENT_LIST_DIR}/../build_project.cmake
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the options project did not build (${result})")
endif()
if(NOT EXISTS ${copy})
  message(FATAL_ERROR "${data_name} is not beside options.exe after the build (looked for ${copy})")
endif()
file(READ ${copy} seen)
if(NOT seen STREQUAL "first\n")
  message(FATAL_ERROR "${copy} holds '${seen}', not the data file's 'first'")
endif()
file(TIMESTAMP ${program} linked_before "%s")

# A time stamp of a whole second later, so that the change is newer than the
# first copy on any file system.
execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.1)
file(WRITE ${DATA} "second\n")
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} --parallel 4
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the build after the change failed (${result}):\n${out}")
endif()
file(READ ${copy} seen)
if(NOT seen STREQUAL "second\n")
  message(FATAL_ERROR "after the change ${copy} still holds '${seen}', not 'second':\n${out}")
endif()
file(TIMESTAMP ${program} linked_after "%s")
if(out MATCHES "Linking[^\n]*options\\.exe" OR NOT linked_before STREQUAL linked_after)
  message(FATAL_ERROR "the changed data file linked options.exe again (time stamp ${linked_before}, now ${linked_after}):\n${out}")
endif()
message(STATUS "the changed ${data_name} was copied without linking options.exe again:\n${out}")

set(installed ${BINARY}/installed)
file(REMOVE_RECURSE ${installed})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BINARY} --prefix ${installed}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0 OR NOT EXISTS ${installed}/options.exe OR NOT EXISTS ${installed}/${data_name})
  message(FATAL_ERROR "the install does not hold options.exe and ${data_name} (${result}):\n${out}")
endif()
message(STATUS "the install holds options.exe and ${data_name}")
