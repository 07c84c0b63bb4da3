# SPDX-License-Identifier: MIT
# mingw-w64-x86_64.cmake -- cross-building the game for 64-bit Windows with Debian's MinGW-w64.
# SDL and SDL_mixer come from tools/windows/build-deps.sh: give its prefix as
# -DWOBBLER_MINGW_PREFIX=CACHE/prefix (default: the cache that script fills by default).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(mingwHost x86_64-w64-mingw32)
# The Win32 threads flavour for the game: nothing to ship beside the program (no libwinpthread
# DLL). GoogleTest needs std::mutex, which only the POSIX flavour has: the test programs'
# build asks for it with -DWOBBLER_MINGW_THREADS=posix.
set(WOBBLER_MINGW_THREADS win32 CACHE STRING "MinGW-w64's threads flavour: win32 or posix")
set(CMAKE_C_COMPILER ${mingwHost}-gcc-${WOBBLER_MINGW_THREADS})
set(CMAKE_CXX_COMPILER ${mingwHost}-g++-${WOBBLER_MINGW_THREADS})
set(CMAKE_RC_COMPILER ${mingwHost}-windres)

set(WOBBLER_MINGW_PREFIX /var/cache/wobbler-tests/mingw/prefix
    CACHE PATH "Where tools/windows/build-deps.sh installed SDL and SDL_mixer for Windows")
# Try-compiles see the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES WOBBLER_MINGW_PREFIX WOBBLER_MINGW_THREADS)
set(CMAKE_FIND_ROOT_PATH /usr/${mingwHost} ${WOBBLER_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config reads only the Windows libraries' .pc files, never the machine's own.
set(ENV{PKG_CONFIG_LIBDIR} ${WOBBLER_MINGW_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
# Programs built here run under Wine (the test programs' discovery, the checks).
find_program(WOBBLER_WINE wine)
if(WOBBLER_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${WOBBLER_WINE})
endif()
