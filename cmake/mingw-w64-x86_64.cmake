# Cross-build for 64-bit Windows with Debian's MinGW-w64 compilers (posix threads).
# The libraries come from scripts/windows-deps.sh, in NAVERO_WINDOWS_DEPS.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(NAVERO_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${NAVERO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NAVERO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${NAVERO_MINGW}-windres)

if(NOT NAVERO_WINDOWS_DEPS)
  if(DEFINED ENV{NAVERO_WINDOWS_DEPS})
    set(NAVERO_WINDOWS_DEPS $ENV{NAVERO_WINDOWS_DEPS})
  else()
    get_filename_component(NAVERO_WINDOWS_DEPS ${CMAKE_CURRENT_LIST_DIR}/../build-windows/deps ABSOLUTE)
  endif()
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${NAVERO_MINGW} ${NAVERO_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes and the thread library go into the programs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Programs built here that the build itself runs (the font tool) run under Wine, in a Wine
# folder of the build tree.
if(DEFINED ENV{WINEPREFIX})
  set(NAVERO_WINE_PREFIX $ENV{WINEPREFIX})
else()
  get_filename_component(NAVERO_WINE_PREFIX ${NAVERO_WINDOWS_DEPS}/../wine ABSOLUTE)
endif()
# No .NET or HTML engine: Wine would offer to download them.
set(CMAKE_CROSSCOMPILING_EMULATOR
    /usr/bin/env;WINEPREFIX=${NAVERO_WINE_PREFIX};WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=;wine)
