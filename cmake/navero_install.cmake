# Install rules and the Debian package: programs, the default database, the desktop entry
# with its MIME type and icons, manual pages and bash completion.
include(GNUInstallDirs)

install(TARGETS navero RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The programs look for the database in ../share/navero/disasm_map/ from their folder.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/disasm_map/ DESTINATION ${CMAKE_INSTALL_DATADIR}/navero/disasm_map)

# Manual pages, compressed as Debian ships them.
set(NAVERO_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(NAVERO_MAN_PAGES "")
foreach(page navero.1 navero-editor.1)
  add_custom_command(
    OUTPUT ${NAVERO_MAN_DIR}/${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${NAVERO_MAN_DIR}
    COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/resources/man/${page} > ${NAVERO_MAN_DIR}/${page}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/resources/man/${page}
    VERBATIM)
  list(APPEND NAVERO_MAN_PAGES ${NAVERO_MAN_DIR}/${page}.gz)
endforeach()
add_custom_target(navero_man ALL DEPENDS ${NAVERO_MAN_PAGES})
install(FILES ${NAVERO_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/resources/completion/navero
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

if(TARGET navero-editor)
  install(TARGETS navero-editor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/navero-editor.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/navero-editor.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
  # The icon is drawn at build time by tools/icon_tool.cpp.
  set(NAVERO_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
  set(NAVERO_ICON_SIZES 16 32 48 64 128 256)
  add_custom_command(
    OUTPUT ${NAVERO_ICON_DIR}/256x256/apps/navero-editor.png
    COMMAND navero_icon_tool ${NAVERO_ICON_DIR} ${NAVERO_ICON_SIZES}
    DEPENDS navero_icon_tool
    VERBATIM)
  add_custom_target(navero_icons ALL DEPENDS ${NAVERO_ICON_DIR}/256x256/apps/navero-editor.png)
  install(DIRECTORY ${NAVERO_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME navero-editor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Navero Editor developers")
set(CPACK_PACKAGE_CONTACT "Navero Editor developers <navero-editor@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor and research tool for one Super Nintendo role-playing game")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Opens your own cartridge image (ROM) and battery save (SRAM) to edit saved games\n\
(party, gold, inventories, flags, character records and provinces) and write the\n\
save back with fresh checksums; browses and exports the game's pictures; prints\n\
the game's tables and texts; and disassembles its 65816 code and bytecode into\n\
annotated listings. No game data is included.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
