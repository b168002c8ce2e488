# walkdemo_program_resources(TARGET "description" [icon.ico]): gives a shipped
# program its version information, application manifest and, when given, its
# icon (resource 1), compiled by the resource compiler (windres with MinGW, rc
# with MSVC) from templates in src/shell/resources. The icon's path must be
# absolute; a changed icon compiles the resources again.
# Product name and version are those of the project that makes the program
# (walkdemo's own, or an outside project's); a project without a VERSION
# gives 0.0.0.
function(walkdemo_program_resources target description)
  set(icon "${ARGV2}")
  set(walkdemo_resource_dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../src/shell/resources)
  set(WALKDEMO_PROGRAM ${target})
  set(WALKDEMO_DESCRIPTION "${description}")
  foreach(part MAJOR MINOR PATCH)
    if(NOT PROJECT_VERSION_${part})
      set(PROJECT_VERSION_${part} 0)
    endif()
  endforeach()
  set(PROJECT_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}")
  set(WALKDEMO_VERSION_QUAD "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
  set(WALKDEMO_VERSION_QUAD_DOTS "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
  set(out ${CMAKE_BINARY_DIR}/resources/${target})
  set(WALKDEMO_MANIFEST ${out}.manifest)
  set(WALKDEMO_ICON_RESOURCE "")
  set(depends ${out}.manifest)
  if(icon)
    # The resource compiler takes the path as a C string: forward slashes.
    file(TO_CMAKE_PATH "${icon}" icon)
    set(WALKDEMO_ICON_RESOURCE "1 ICON \"${icon}\"")
    list(APPEND depends ${icon})
  endif()
  configure_file(${walkdemo_resource_dir}/program.manifest ${out}.manifest @ONLY)
  configure_file(${walkdemo_resource_dir}/program.rc.in ${out}.rc @ONLY)
  target_sources(${target} PRIVATE ${out}.rc)
  set_source_files_properties(${out}.rc PROPERTIES OBJECT_DEPENDS "${depends}")
  if(MSVC)
    # The manifest comes from the resource; the linker must not add another.
    target_link_options(${target} PRIVATE /MANIFEST:NO)
  endif()
endfunction()
