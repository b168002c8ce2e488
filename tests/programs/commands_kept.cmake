# cmake -DEXE=program.exe -DPRESENT=name,... -DABSENT=name,... -P commands_kept.cmake
# The commands by name that a program's link kept: each one's name is in the
# program (the string it fetches its entry point by) exactly when its function
# is. Fails naming each command in PRESENT that is not there and each in
# ABSENT that is.
cmake_policy(SET CMP0057 NEW)
string(REPLACE "," ";" PRESENT "${PRESENT}")
string(REPLACE "," ";" ABSENT "${ABSENT}")
file(STRINGS "${EXE}" found REGEX "gl[A-Z][A-Za-z0-9_]*$")
list(TRANSFORM found REPLACE "^.*(gl[A-Z][A-Za-z0-9_]*)$" "\\1")
set(wrong "")
foreach(name IN LISTS PRESENT)
  if(NOT name IN_LIST found)
    list(APPEND wrong "${name} is not in the program, though it calls it")
  endif()
endforeach()
foreach(name IN LISTS ABSENT)
  if(name IN_LIST found)
    list(APPEND wrong "${name} is in the program, though it never calls it")
  endif()
endforeach()
if(wrong)
  string(REPLACE ";" "\n  " wrong "${wrong}")
  message(FATAL_ERROR "${EXE}:\n  ${wrong}")
endif()
