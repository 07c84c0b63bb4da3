# SPDX-License-Identifier: MIT
# windows.cmake -- what a Windows build adds to the game core (cross-built with
# cmake/mingw-w64-x86_64.cmake): the include folder for <SDL/SDL.h>, a program that needs no
# DLL of the compiler's, and a program file that is the same from every build.

# sdl.pc names only include/SDL; the sources include <SDL/SDL.h>.
pkg_get_variable(WOBBLER_SDL_INCLUDEDIR sdl includedir)
target_include_directories(wobblercore PUBLIC ${WOBBLER_SDL_INCLUDEDIR})
# libgcc and libstdc++ go into the program, so it needs only SDL.dll and SDL_mixer.dll beside
# it; no link time is stamped into the PE header.
add_link_options(-static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp)
# The distribution's hardening (stack protector, fortified calls) needs GCC's libssp, taken in
# whole here as well, not as one more DLL to ship.
target_link_libraries(wobblercore PUBLIC -l:libssp.a)

# The version information of wobbler.rc, from the project's version and the licence's copyright
# line, so that neither is written twice.
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE WOBBLER_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright (\\(c\\) )?[0-9, -]+ " "" WOBBLER_COMPANY "${WOBBLER_COPYRIGHT}")
if(WOBBLER_COPYRIGHT STREQUAL "" OR WOBBLER_COMPANY STREQUAL WOBBLER_COPYRIGHT)
  message(FATAL_ERROR "windows.cmake: no \"Copyright (c) YEAR HOLDER\" line in ${CMAKE_SOURCE_DIR}/LICENSE")
endif()
string(REPLACE "(c)" "\\251" WOBBLER_COPYRIGHT "${WOBBLER_COPYRIGHT}")
set(WOBBLER_RESOURCE_INCLUDE ${CMAKE_BINARY_DIR}/windows-resource)
file(CONFIGURE OUTPUT ${WOBBLER_RESOURCE_INCLUDE}/wobblerversion.h @ONLY CONTENT
  "// wobblerversion.h -- the version and the copyright holder for wobbler.rc (made by dist/windows/windows.cmake)\n\
#define WOBBLER_VERSION \"@PROJECT_VERSION@\"\n\
#define WOBBLER_VERSION_NUMBERS @PROJECT_VERSION_MAJOR@,@PROJECT_VERSION_MINOR@,@PROJECT_VERSION_PATCH@,0\n\
#define WOBBLER_COMPANY \"@WOBBLER_COMPANY@\"\n\
#define WOBBLER_COPYRIGHT \"@WOBBLER_COPYRIGHT@\"\n")
