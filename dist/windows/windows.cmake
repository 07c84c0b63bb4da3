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
