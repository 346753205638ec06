# Collects the .cpp files of the given top-level folders (recursively).
function(navero_glob out)
  set(result "")
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# One static library per layer: navero_<folder> from every .cpp of the folder, linking the
# layers named after it (only layers below it: docs/architecture.md, tests/layers_test.py).
function(navero_layer folder)
  navero_glob(sources ${folder})
  add_library(navero_${folder} STATIC ${sources})
  target_include_directories(navero_${folder} PUBLIC ${CMAKE_SOURCE_DIR})
  foreach(below ${ARGN})
    target_link_libraries(navero_${folder} PUBLIC navero_${below})
  endforeach()
endfunction()
