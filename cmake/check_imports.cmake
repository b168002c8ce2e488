# The refusal of a load-time import of the DLLs the toolkit loads itself.
# opengl32.dll, glu32.dll, dinput8.dll and the XInput DLLs are loaded at run
# time from System32 only, for the reason core/system_library.h gives; an
# import of one of them would have Windows load it at start-up by the
# ordinary search instead, before AppMain.
#
# Included, it defines walkdemo_check_imports(TARGET): a step after the link
# of TARGET that reads the linked program. Run as a script
# (cmake -DPROGRAM=file -DNAME=text -P check_imports.cmake), it reads the
# PE import table and the delay-load table of PROGRAM and, when either names
# one of those DLLs, deletes PROGRAM (so the next build links it again
# instead of passing over it) and stops with the DLL named and what to do
# instead. Plain CMake reading the file, so MinGW, clang and MSVC builds on
# any host check alike.

if(NOT CMAKE_SCRIPT_MODE_FILE)
  function(walkdemo_check_imports target)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DNAME=${target}
              -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
      VERBATIM)
  endfunction()
  return()
endif()
cmake_minimum_required(VERSION 3.25)

# What to do instead, by DLL (lower case).
set(instead_opengl32.dll "link nothing for OpenGL: the toolkit loads opengl32.dll from System32 and defines every OpenGL 1.1 and WGL function itself (gl/gl_headers.h); remove opengl32 from target_link_libraries, and compile GL code of another library by linking that library to walkdemo::gl")
set(instead_glu32.dll "link nothing for GLU: the toolkit defines every GLU function and loads glu32.dll from System32 by the first call (gl/glu_entry_points.h); remove glu32 from target_link_libraries")
set(instead_dinput8.dll "link nothing for DirectInput: the input module loads dinput8.dll from System32 and reads keyboard and mouse (input/input.h); remove dinput8 from target_link_libraries")
# Every XInput DLL MinGW-w64 has an import library for, and Windows' own.
set(xinput_dlls xinput1_1.dll xinput1_2.dll xinput1_3.dll xinput1_4.dll xinput9_1_0.dll xinputuap.dll)
foreach(dll IN LISTS xinput_dlls)
  set(instead_${dll} "link nothing for XInput: the pad module loads xinput1_4.dll or xinput9_1_0.dll from System32 and reads the pads (input/pads.h); remove xinput from target_link_libraries")
endforeach()

# The unsigned little-endian number of `size` bytes at file offset `offset`.
function(read_number out offset size)
  math(EXPR offset "${offset}")
  file(READ "${PROGRAM}" hex OFFSET ${offset} LIMIT ${size} HEX)
  string(LENGTH "${hex}" length)
  math(EXPR wanted "${size} * 2")
  if(NOT length EQUAL wanted)
    message(FATAL_ERROR "${NAME}: ${PROGRAM} ends at byte ${offset}; it is not a whole PE file")
  endif()
  set(value "")
  foreach(at RANGE 0 ${wanted} 2)
    if(at LESS wanted)
      string(SUBSTRING "${hex}" ${at} 2 pair)
      string(PREPEND value "${pair}")
    endif()
  endforeach()
  math(EXPR value "0x${value}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

# The zero-ended name at file offset `offset`, in lower case.
function(read_name out offset)
  file(READ "${PROGRAM}" hex OFFSET ${offset} LIMIT 256 HEX)
  string(REGEX REPLACE "(..)" "\\1;" bytes "${hex}")
  set(name "")
  foreach(pair IN LISTS bytes)
    if(pair STREQUAL "00")
      break()
    endif()
    math(EXPR code "0x${pair}")
    string(ASCII ${code} char)
    string(APPEND name "${char}")
  endforeach()
  string(TOLOWER "${name}" name)
  set(${out} "${name}" PARENT_SCOPE)
endfunction()

# The file offset of the relative virtual address `rva`, through the section
# table; -1 when no section holds it.
function(file_offset out rva)
  set(offset -1)
  foreach(section RANGE 1 ${sections})
    math(EXPR entry "${section_table} + (${section} - 1) * 40")
    read_number(virtual_size "${entry} + 8" 4)
    read_number(virtual_address "${entry} + 12" 4)
    read_number(raw_size "${entry} + 16" 4)
    read_number(raw_offset "${entry} + 20" 4)
    if(raw_size GREATER virtual_size)
      set(virtual_size ${raw_size})
    endif()
    math(EXPR section_end "${virtual_address} + ${virtual_size}")
    if(rva GREATER_EQUAL virtual_address AND rva LESS section_end)
      math(EXPR offset "${rva} - ${virtual_address} + ${raw_offset}")
      break()
    endif()
  endforeach()
  set(${out} ${offset} PARENT_SCOPE)
endfunction()

# The DLL names of one import table: entries of `entry_size` bytes from the
# directory's address, the name's address `name_at` bytes into each, ended
# by an entry whose name is zero.
function(table_names out directory entry_size name_at)
  set(names "")
  if(directory GREATER 0)
    file_offset(entry ${directory})
    while(entry GREATER_EQUAL 0)
      read_number(name_rva "${entry} + ${name_at}" 4)
      if(name_rva EQUAL 0)
        break()
      endif()
      if(entry_size EQUAL 32)
        # Delay-load entries of the oldest linkers hold addresses, not RVAs.
        read_number(attributes ${entry} 4)
        math(EXPR relative "${attributes} & 1")
        if(relative EQUAL 0)
          math(EXPR name_rva "${name_rva} - ${image_base}")
        endif()
      endif()
      file_offset(name_offset ${name_rva})
      if(name_offset GREATER_EQUAL 0)
        read_name(name ${name_offset})
        list(APPEND names "${name}")
      endif()
      math(EXPR entry "${entry} + ${entry_size}")
    endwhile()
  endif()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

foreach(required PROGRAM NAME)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "check_imports.cmake: ${required} is not given")
  endif()
endforeach()

read_number(pe_header 60 4)
read_number(signature ${pe_header} 4)
if(NOT signature EQUAL 17744)  # "PE\0\0"
  message(FATAL_ERROR "${NAME}: ${PROGRAM} is not a PE program")
endif()
read_number(sections "${pe_header} + 6" 2)
read_number(optional_size "${pe_header} + 20" 2)
math(EXPR optional "${pe_header} + 24")
math(EXPR section_table "${optional} + ${optional_size}")
read_number(magic ${optional} 2)
if(magic EQUAL 523)  # PE32+
  read_number(image_base "${optional} + 24" 8)
  math(EXPR directories "${optional} + 112")
  read_number(directory_count "${optional} + 108" 4)
else()
  read_number(image_base "${optional} + 28" 4)
  math(EXPR directories "${optional} + 96")
  read_number(directory_count "${optional} + 92" 4)
endif()

# Directory 1: the import table (20-byte entries, name at 12); directory
# 13: the delay-load table (32-byte entries, name at 4), loaded by the same
# search at the first call.
set(imports "")
if(directory_count GREATER 1)
  read_number(import_rva "${directories} + 8" 4)
  table_names(imports ${import_rva} 20 12)
endif()
set(delayed "")
if(directory_count GREATER 13)
  read_number(delay_rva "${directories} + 104" 4)
  table_names(delayed ${delay_rva} 32 4)
endif()

foreach(dll opengl32.dll glu32.dll dinput8.dll ${xinput_dlls})
  if(dll IN_LIST imports OR dll IN_LIST delayed)
    file(REMOVE "${PROGRAM}")
    message(FATAL_ERROR "${NAME} imports ${dll}, which Windows would then load at start-up by the ordinary search, a look-alike in the program's folder first; ${instead_${dll}}. (The program was deleted.)")
  endif()
endforeach()
