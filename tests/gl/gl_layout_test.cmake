# cmake -DWORK=<folder> -P gl_layout_test.cmake: walkdemo_check_gl_layout
# (cmake/gl_layout.cmake) on small trees of the shape of src/gl made in
# WORK, and on this tree's own src/gl. The sound tree and this one give no
# fault; each tree below gives exactly the one fault of the file added to
# the sound tree, named by that file.
cmake_minimum_required(VERSION 3.25)
if(NOT WORK)
  message(FATAL_ERROR "gl_layout_test.cmake: WORK is not given")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/gl_layout.cmake)

set(sound
  CMakeLists.txt
  loader/CMakeLists.txt loader/entry_points.cpp loader/gl/gl_headers.h loader/gl/glu_entries.inc
  loader/gl/generated/gl_registry.h loader/gl/generated/opengl32_entries.inc loader/generate/generate_gl.py
  toolkit/CMakeLists.txt toolkit/fonts.cpp toolkit/gl/fonts.h toolkit/gl/internal/texture_upload.h
  codec/CMakeLists.txt codec/row_flip.cpp codec/gl/picture_codec.h codec/gl/internal/row_flip.h)

# Each case: its name | the file added to the sound tree | the fault told.
set(cases
  "the sound tree||"
  "a header directly in src/gl|fonts.h|src/gl/fonts.h lies in no library's folder"
  "a source directly in src/gl|picture.cpp|src/gl/picture.cpp lies in no library's folder"
  "a folder beside the libraries'|internal/row_flip.h|src/gl/internal lies in no library's folder"
  "a public name in two libraries|codec/gl/fonts.h|gl/fonts.h is in both src/gl/toolkit/gl and src/gl/codec/gl"
  "an internal name in two libraries|toolkit/gl/internal/row_flip.h|gl/internal/row_flip.h is in both src/gl/toolkit/gl and src/gl/codec/gl"
  "a generated list in two libraries|toolkit/gl/generated/gl_registry.h|gl/generated/gl_registry.h is in both src/gl/loader/gl and src/gl/toolkit/gl"
  "a header outside its library's gl folder|toolkit/textures.h|src/gl/toolkit/textures.h is outside src/gl/toolkit/gl"
  "a list outside its library's gl folder|loader/glu_entries.inc|src/gl/loader/glu_entries.inc is outside src/gl/loader/gl")

set(failed)
set(number 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}|")
  list(GET fields 0 name)
  list(GET fields 1 added)
  list(GET fields 2 told)
  math(EXPR number "${number} + 1")
  set(tree ${WORK}/gl_layout/${number})
  file(REMOVE_RECURSE ${tree})
  foreach(file IN LISTS sound added)
    if(file)
      file(WRITE ${tree}/${file} "")
    endif()
  endforeach()
  walkdemo_check_gl_layout(${tree} faults)
  list(LENGTH faults count)
  if(told STREQUAL "")
    if(count GREATER 0)
      list(APPEND failed "${name}: no fault expected, told: ${faults}")
    endif()
  elseif(NOT count EQUAL 1)
    list(APPEND failed "${name}: one fault expected (${told}), told ${count}: ${faults}")
  else()
    string(FIND "${faults}" "${told}" at)
    if(at EQUAL -1)
      list(APPEND failed "${name}: expected \"${told}\", told: ${faults}")
    endif()
  endif()
endforeach()

walkdemo_check_gl_layout(${CMAKE_CURRENT_LIST_DIR}/../../src/gl faults)
if(faults)
  list(APPEND failed "this tree's src/gl: ${faults}")
endif()

if(failed)
  list(JOIN failed "\n  " failed)
  message(FATAL_ERROR "gl layout:\n  ${failed}")
endif()
message(STATUS "gl layout: ${number} trees and this tree's src/gl as expected")
