// SPDX-License-Identifier: MIT
// modesetfocus.cpp -- preloaded into the game by focus_test.sh: every mode set is followed by a
// mouse-focus loss, as SDL 1.2 for Windows posts one at each (WIN_UpdateMouse), wherever the
// pointer is
#include <SDL/SDL.h>
#include <dlfcn.h>

extern "C" SDL_Surface *SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags) {
    using SetVideoMode = SDL_Surface *(*)(int, int, int, Uint32);
    static const SetVideoMode real =
        reinterpret_cast<SetVideoMode>(dlsym(RTLD_NEXT, "SDL_SetVideoMode"));
    SDL_Surface *surface = real(width, height, bpp, flags);
    if (surface) {
        SDL_Event event{};
        event.type = SDL_ACTIVEEVENT;
        event.active.gain = 0;
        event.active.state = SDL_APPMOUSEFOCUS;
        SDL_PushEvent(&event);
    }
    return surface;
}
