# cmake -P script: writes a module-definition file naming every function that
# an import library imports (its __imp_ symbols). For dlltool it makes a
# delay-load import library; with -DALIAS=<symbol> every name is exported as
# that one symbol, for a DLL that answers to all the names of the real one.
# -DNM=<nm> -DIMPORT_LIBRARY=<lib.a> -DDLL=<x.dll> -DOUTPUT=<x.def> [-DALIAS=<symbol>]
execute_process(COMMAND "${NM}" "${IMPORT_LIBRARY}" OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${IMPORT_LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]* I __imp_[A-Za-z0-9_@]+" lines "${symbols}")
set(names "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE ".* I __imp_" "" name "${line}")
  if(ALIAS)
    string(APPEND name " = ${ALIAS}")
  endif()
  list(APPEND names "${name}")
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)
list(LENGTH names count)
if(count EQUAL 0)
  message(FATAL_ERROR "${IMPORT_LIBRARY} imports no functions")
endif()
list(JOIN names "\n" body)
file(WRITE "${OUTPUT}.tmp" "LIBRARY ${DLL}\nEXPORTS\n${body}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
