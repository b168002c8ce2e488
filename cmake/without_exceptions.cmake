# walkdemo_without_exceptions(DIRECTORIES dir... TARGETS target...): the
# library's own code and the project's two programs are compiled without C++
# exceptions (GCC and Clang; MSVC keeps its default). Nothing in them throws
# or catches, and a scene's exception that escaped into the shell ended the
# program before as it does now; but with exceptions on, every function
# carries unwind tables and the link takes in the unwinder: on x86 that is
# about a quarter of walkdemo.exe. A program of one's own keeps the
# compiler's default for its own sources, so it may use exceptions inside
# its scene as it likes. DIRECTORIES are searched with their
# subdirectories for the libraries they define.
function(walkdemo_without_exceptions)
  cmake_parse_arguments(W "" "" "DIRECTORIES;TARGETS" ${ARGN})
  set(gcc "$<CXX_COMPILER_ID:GNU,Clang>")
  set(option "$<$<AND:$<COMPILE_LANGUAGE:CXX>,${gcc}>:-fno-exceptions>")
  if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
    # x86 Windows unwinds by frames, not by tables: the DWARF tables GCC adds
    # to every function for a debugger serve nothing in a stripped program.
    list(APPEND option "$<${gcc}:-fno-asynchronous-unwind-tables>")
  endif()
  set(targets ${W_TARGETS})
  set(folders ${W_DIRECTORIES})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(defined DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS defined)
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY)$")
        list(APPEND targets ${target})
      endif()
    endforeach()
    get_property(below DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${below})
  endwhile()
  foreach(target IN LISTS targets)
    if(TARGET ${target})
      target_compile_options(${target} PRIVATE ${option})
    endif()
  endforeach()
endfunction()
