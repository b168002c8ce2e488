# The shape of src/gl: each OpenGL library in a folder of its own that is its
# include root (loader, toolkit, codec), its headers under that folder's gl/
# (included as "gl/..."). walkdemo_check_gl_layout(DIR RESULT) sets RESULT to
# one line per file or folder out of that shape, empty when there is none;
# src/gl/CMakeLists.txt stops the configuration on any. It catches what the
# build would not: src itself is on every include path too, so a header left
# directly in src/gl is still found as "gl/..." while it belongs to no
# library and is missing from the reference (docs/Doxyfile reads the three
# gl/ folders), and an include name held by two libraries is found in
# whichever root comes first on the includer's path.
set(WALKDEMO_GL_LIBRARY_FOLDERS loader toolkit codec)

function(walkdemo_check_gl_layout dir result)
  set(faults)
  file(GLOB entries RELATIVE ${dir} ${dir}/*)
  foreach(entry IN LISTS entries)
    if(NOT entry STREQUAL "CMakeLists.txt" AND NOT entry IN_LIST WALKDEMO_GL_LIBRARY_FOLDERS)
      list(APPEND faults "src/gl/${entry} lies in no library's folder (src/gl/loader, src/gl/toolkit or src/gl/codec)")
    endif()
  endforeach()
  set(names)
  set(owners)
  foreach(library IN LISTS WALKDEMO_GL_LIBRARY_FOLDERS)
    file(GLOB_RECURSE headers RELATIVE ${dir}/${library} ${dir}/${library}/*.h ${dir}/${library}/*.inc)
    foreach(header IN LISTS headers)
      if(NOT header MATCHES "^gl/")
        list(APPEND faults "src/gl/${library}/${header} is outside src/gl/${library}/gl, so no \"gl/...\" include finds it")
        continue()
      endif()
      list(FIND names "${header}" seen)
      if(seen GREATER -1)
        list(GET owners ${seen} owner)
        list(APPEND faults "${header} is in both src/gl/${owner}/gl and src/gl/${library}/gl")
      else()
        list(APPEND names "${header}")
        list(APPEND owners ${library})
      endif()
    endforeach()
  endforeach()
  set(${result} "${faults}" PARENT_SCOPE)
endfunction()
