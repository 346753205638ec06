# The Windows build's extras: icon and version information in each program, and the zip
# (`cpack -G ZIP`) with the programs, the default database, the README and the licence texts
# of the libraries linked in.
set(NAVERO_WINDOWS_DIR ${CMAKE_BINARY_DIR}/windows)
set(NAVERO_ICO ${NAVERO_WINDOWS_DIR}/navero-editor.ico)
if(TARGET navero_icon_tool)
  # The icon tool runs under Wine (the toolchain's emulator).
  add_custom_command(
    OUTPUT ${NAVERO_ICO}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${NAVERO_WINDOWS_DIR}
    COMMAND navero_icon_tool --ico ${NAVERO_ICO} 16 24 32 48 64 256
    DEPENDS navero_icon_tool
    VERBATIM)
  add_custom_target(navero_ico DEPENDS ${NAVERO_ICO})
endif()

function(navero_windows_resources target description)
  set(NAVERO_RC_NAME ${target})
  set(NAVERO_RC_DESCRIPTION ${description})
  set(rc ${NAVERO_WINDOWS_DIR}/${target}.rc)
  configure_file(${CMAKE_SOURCE_DIR}/resources/windows/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${NAVERO_ICO})
  add_dependencies(${target} navero_ico)
endfunction()

if(TARGET navero_ico)
  navero_windows_resources(navero "Navero Editor command-line tool")
  if(TARGET navero-editor)
    navero_windows_resources(navero-editor "Navero Editor")
  endif()
endif()

# The zip: programs at the top, the database in disasm_map/ beside them (where the programs
# look first), the texts in the top folder and licences/.
install(TARGETS navero RUNTIME DESTINATION .)
if(TARGET navero-editor)
  install(TARGETS navero-editor RUNTIME DESTINATION .)
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/disasm_map/ DESTINATION disasm_map)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION .)
install(DIRECTORY ${NAVERO_WINDOWS_DEPS}/licences/ DESTINATION licences)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME navero-editor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Navero Editor developers")
set(CPACK_SYSTEM_NAME windows-x86_64)
set(CPACK_STRIP_FILES ON)
include(CPack)
