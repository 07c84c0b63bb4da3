// SPDX-License-Identifier: MIT
// padpreload.cpp -- preloaded into the game by padstory_test.sh: a gamepad that is SDL 2's
// virtual joystick, attached as the game asks for joysticks and driven by the lines of a FIFO
//
// WOBBLER_PAD_FIFO names the FIFO. Each line is one command:
//   button N 0|1    (SDL 2 game controller button N up or down: 0 A, 1 B, 2 X, 3 Y, 4 Back,
//                    6 Start, 9 and 10 the shoulders, 11 to 14 the d-pad up, down, left, right)
//   axis N VALUE    (axis N at VALUE, -32768 to 32767: 0 and 1 the left stick)
//   detach          (the pad goes away)
// sdl12-compat loads SDL 2 before the game opens its pads; the virtual joystick's functions
// are taken from that library (SDL 2.0.14 or later).
#include <SDL/SDL.h>
#include <dlfcn.h>
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// SDL 2's own values.
constexpr unsigned sdl2InitJoystick = 0x200, sdl2InitGameController = 0x2000;
constexpr int sdl2JoystickTypeGameController = 1;
constexpr int padAxes = 6, padButtons = 15, padHats = 0;

struct Sdl2 {
    int (*initSubSystem)(unsigned);
    int (*attachVirtual)(int, int, int, int);
    int (*detachVirtual)(int);
    void *(*joystickOpen)(int);
    int (*setVirtualButton)(void *, int, unsigned char);
    int (*setVirtualAxis)(void *, int, short);
    const char *(*getError)();
};
Sdl2 sdl2;
int padIndex = -1;
void *pad = nullptr;

template <typename F>
bool take(void *library, const char *name, F &function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    if (!function) fprintf(stderr, "padpreload: no %s in SDL 2\n", name);
    return function != nullptr;
}

void *drive(void *) {
    const char *path = getenv("WOBBLER_PAD_FIFO");
    FILE *commands = path ? fopen(path, "r") : nullptr;
    if (!commands) {
        fprintf(stderr, "padpreload: cannot read WOBBLER_PAD_FIFO (%s)\n", path ? path : "unset");
        return nullptr;
    }
    char line[128];
    while (fgets(line, sizeof line, commands)) {
        int number = 0, value = 0;
        if (sscanf(line, "button %d %d", &number, &value) == 2) {
            sdl2.setVirtualButton(pad, number, static_cast<unsigned char>(value));
        } else if (sscanf(line, "axis %d %d", &number, &value) == 2) {
            sdl2.setVirtualAxis(pad, number, static_cast<short>(value));
        } else if (strncmp(line, "detach", 6) == 0) {
            sdl2.detachVirtual(padIndex);
        } else {
            fprintf(stderr, "padpreload: no such command: %s", line);
        }
    }
    fclose(commands);
    return nullptr;
}

void attachPad() {
    void *library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (!library) library = dlopen("libSDL2-2.0.so.0", RTLD_NOW);
    if (!library || !take(library, "SDL_InitSubSystem", sdl2.initSubSystem) ||
        !take(library, "SDL_JoystickAttachVirtual", sdl2.attachVirtual) ||
        !take(library, "SDL_JoystickDetachVirtual", sdl2.detachVirtual) ||
        !take(library, "SDL_JoystickOpen", sdl2.joystickOpen) ||
        !take(library, "SDL_JoystickSetVirtualButton", sdl2.setVirtualButton) ||
        !take(library, "SDL_JoystickSetVirtualAxis", sdl2.setVirtualAxis) ||
        !take(library, "SDL_GetError", sdl2.getError)) {
        fprintf(stderr, "padpreload: no SDL 2 with virtual joysticks\n");
        return;
    }
    // Before sdl12-compat lists the pads: the virtual one must be among them.
    sdl2.initSubSystem(sdl2InitJoystick | sdl2InitGameController);
    padIndex = sdl2.attachVirtual(sdl2JoystickTypeGameController, padAxes, padButtons, padHats);
    pad = padIndex >= 0 ? sdl2.joystickOpen(padIndex) : nullptr;
    if (!pad) {
        fprintf(stderr, "padpreload: no virtual joystick: %s\n", sdl2.getError());
        return;
    }
    pthread_t thread;
    pthread_create(&thread, nullptr, drive, nullptr);
    pthread_detach(thread);
}

}  // namespace

extern "C" int SDL_InitSubSystem(Uint32 flags) {
    using InitSubSystem = int (*)(Uint32);
    static const InitSubSystem real =
        reinterpret_cast<InitSubSystem>(dlsym(RTLD_NEXT, "SDL_InitSubSystem"));
    if ((flags & SDL_INIT_JOYSTICK) && !pad) attachPad();
    return real(flags);
}
