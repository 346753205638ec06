# Collects the .cpp files of the given top-level folders (recursively).
function(navero_glob out)
  set(result "")
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND result ${found})
  endforeach()
  navero_platform_sources(result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Platform variants: on Windows, name_windows.cpp stands in for name.cpp beside it (or is
# an addition when there is none); elsewhere the _windows.cpp files are left out.
function(navero_platform_sources list_var)
  set(files ${${list_var}})
  set(windows_files ${files})
  list(FILTER windows_files INCLUDE REGEX "_windows\\.cpp$")
  if(WIN32)
    foreach(f ${windows_files})
      string(REGEX REPLACE "_windows\\.cpp$" ".cpp" replaced ${f})
      list(REMOVE_ITEM files ${replaced})
    endforeach()
  else()
    list(FILTER files EXCLUDE REGEX "_windows\\.cpp$")
  endif()
  set(${list_var} ${files} PARENT_SCOPE)
endfunction()

# One static library per layer: navero_<folder> from every .cpp of the folder (with its
# platform variants), linking the layers named after it (only layers below it:
# docs/architecture.md, tests/layers_test.py).
function(navero_layer folder)
  navero_glob(sources ${folder})
  add_library(navero_${folder} STATIC ${sources})
  target_include_directories(navero_${folder} PUBLIC ${CMAKE_SOURCE_DIR})
  foreach(below ${ARGN})
    target_link_libraries(navero_${folder} PUBLIC navero_${below})
  endforeach()
endfunction()
