// SPDX-License-Identifier: MIT
// startup.cpp -- the game's one start-up: its window, the game state and assets in it, the
// window opened again at a new size, and the game's one end
#include "startup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "game.h"
#include "inventory.h"
#include "pace.h"
#include "renderer.h"
#include "scenes.h"
#include "sound.h"
#include "speech.h"
#include "walkareas.h"

namespace {

#ifdef _WIN32
// SDL 1.2 for Windows resizes a GL window in place, keeping the window and its GL context, only
// when the flags asked for are those the window has: an asynchronous blit (no meaning for GL) and
// hardware acceleration (it never grants them) would make every mode set shut GL down, make and
// destroy a probe window for the pixel format and start a new context. Hardware surfaces and a
// palette SDL itself takes out of a GL mode.
constexpr Uint32 startFlags = SDL_OPENGL | SDL_HWSURFACE | SDL_RESIZABLE | SDL_HWPALETTE;
constexpr bool askForHardwareBlits = false;
#else
constexpr Uint32 startFlags =
    SDL_OPENGL | SDL_HWSURFACE | SDL_ASYNCBLIT | SDL_RESIZABLE | SDL_HWPALETTE;
constexpr bool askForHardwareBlits = true;
#endif

// The window's size when full screen began: where leaving full screen takes it back.
WindowSize windowedSize = {0, 0};
// The desktop's size as SDL reports it before the first mode set (afterwards it reports the
// mode's): the room a window has where the system tells no work area.
WindowSize desktopSize = {0, 0};

void noteDesktopSize() {
    if (surface || desktopSize.width > 0) return;
    if (const SDL_VideoInfo *info = SDL_GetVideoInfo())
        desktopSize = {info->current_w, info->current_h};
}

// The room for a window: the system's work area and frame, else the desktop with no frame.
bool screenRoom(WindowSize &work, WindowSize &frame) {
    if (systemWorkArea(work, frame)) return true;
    if (desktopSize.width <= 0 || desktopSize.height <= 0) return false;
    work = desktopSize;
    frame = {0, 0};
    return true;
}

bool sameSize(WindowSize a, WindowSize b) {
    return a.width == b.width && a.height == b.height;
}

// Where leaving full screen goes: the size from before, or the nearest that fits the screen now.
WindowSize sizeBack() {
    WindowSize work, frame;
    if (!screenRoom(work, frame)) return windowedSize;
    const WindowSize fitted = fitWindowSize(work, frame, windowedSize);
    if (!sameSize(fitted, windowedSize))
        printf(
            "toggleFullScreen: the window's %dx%d does not fit the work area %dx%d with its "
            "frame %dx%d; back at %dx%d\n",
            windowedSize.width, windowedSize.height, work.width, work.height, frame.width,
            frame.height, fitted.width, fitted.height);
    return fitted;
}

// A held key acts again after the delay and then every interval, in ms: a held i toggles the
// inventory at this pace, and a held verb fires again as soon as the verbs are idle.
constexpr int keyRepeatDelay = 100;
constexpr int keyRepeatInterval = 30;

#ifndef __EMSCRIPTEN__
void setWindowIcon() {
    // The icon is optional: without the file the window keeps the default.
    SDL_Surface *icon = SDL_LoadBMP("data/wobbler.bmp");
    if (!icon) {
        SDL_ClearError();
        return;
    }
    // Colour 0 is the picture's background: keyed out, the icon is round, not square.
    SDL_SetColorKey(icon, SDL_SRCCOLORKEY, 0);
    SDL_WM_SetIcon(icon, nullptr);
    SDL_FreeSurface(icon);
}
#endif

// SDL 1.2 for Windows takes the mouse focus away at every mode set, wherever the pointer is, so
// that the next mouse move over the window can start tracking it again (WIN_UpdateMouse). That
// loss says nothing about the pointer, yet it would freeze the game, black at the start and on a
// stale picture after a resize, until the pointer moved over the window. Taken out of the queue
// here, every other event kept in its order.
void dropModeSetFocusLoss() {
    SDL_Event pending[128];
    const int count = SDL_PeepEvents(pending, 128, SDL_GETEVENT, SDL_ALLEVENTS);
    if (count <= 0) return;
    int kept = 0;
    for (int k = 0; k < count; ++k) {
        const SDL_Event &event = pending[k];
        if (event.type == SDL_ACTIVEEVENT && !event.active.gain &&
            event.active.state == SDL_APPMOUSEFOCUS)
            continue;
        pending[kept++] = event;
    }
    SDL_PeepEvents(pending, kept, SDL_ADDEVENT, SDL_ALLEVENTS);
}

}  // namespace

Uint32 videoFlags = startFlags;
uint32_t modeSets = 0;
bool fullScreen = false;

WindowSize fitWindowSize(WindowSize work, WindowSize frame, WindowSize design) {
    if (design.width <= 0 || design.height <= 0) return {1, 1};
    const int64_t roomWidth = std::max(1, work.width - frame.width);
    const int64_t roomHeight = std::max(1, work.height - frame.height);
    if (design.width <= roomWidth && design.height <= roomHeight) return design;
    // The side that runs out of room first sets the scale.
    if (roomWidth * design.height <= roomHeight * design.width)
        return {int(roomWidth),
                int(std::max<int64_t>(1, roomWidth * design.height / design.width))};
    return {int(std::max<int64_t>(1, roomHeight * design.width / design.height)), int(roomHeight)};
}

WindowSize windowSizeOnScreen(WindowSize design) {
    noteDesktopSize();
    WindowSize work, frame;
    if (!screenRoom(work, frame)) return design;
    const WindowSize fitted = fitWindowSize(work, frame, design);
    if (!sameSize(fitted, design))
        printf(
            "windowSizeOnScreen: %dx%d does not fit the work area %dx%d with its frame %dx%d; "
            "the window opens at %dx%d\n",
            design.width, design.height, work.width, work.height, frame.width, frame.height,
            fitted.width, fitted.height);
    return fitted;
}

bool openGameWindow(int width, int height) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) < 0) {
        fprintf(stderr, "Video initialization failed: %s\n", SDL_GetError());
        return false;
    }
    const SDL_VideoInfo *videoInfo = SDL_GetVideoInfo();
    if (!videoInfo) {
        fprintf(stderr, "Video query failed: %s\n", SDL_GetError());
        return false;
    }

    if (askForHardwareBlits && videoInfo->blit_hw) videoFlags |= SDL_HWACCEL;
    noteDesktopSize();

    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    askForSwapInterval();
    // SDL takes the icon only before the first mode set. A web page has no window icon (its
    // icons are files beside it), and decoding the picture would only hold up its start.
#ifndef __EMSCRIPTEN__
    setWindowIcon();
#endif
    surface = SDL_SetVideoMode(width, height, windowBpp, videoFlags);
    if (!surface) {
        fprintf(stderr, "Video mode set failed: %s\n", SDL_GetError());
        return false;
    }
    dropModeSetFocusLoss();
    if (SDL_EnableKeyRepeat(keyRepeatDelay, keyRepeatInterval) < 0) {
        fprintf(stderr, "Setting keyboard repeat failed: %s\n", SDL_GetError());
        return false;
    }
    SDL_WM_SetCaption("Wobbler adventure", "");
    return true;
}

int initGame() {
    // The hero starts with the rubber sausage.
    addInventoryItem(itemSausage);
    loadWalkAreas();
    return 1;
}

void startGame(int width, int height) {
    initGame();
    initGL();
    resizeWindow(width, height);
    clearTimers();
    loadSounds();
}

bool takeResize(int width, int height) {
    if (surface && surface->w == width && surface->h == height) return true;
    return resizeVideo(width, height) != nullptr;
}

SDL_Surface *resizeVideo(int width, int height) {
    surface = SDL_SetVideoMode(width, height, windowBpp, videoFlags);
    if (!surface) {
        fprintf(stderr, "Could not get a surface after resize: %s\n", SDL_GetError());
        return nullptr;
    }
    ++modeSets;
    dropModeSetFocusLoss();
    // Some platforms hand out a new context even at the same depth.
    if (!glResourcesAlive()) restoreGLResources();
    resizeWindow(width, height);
    return surface;
}

void toggleFullScreen() {
    if (!surface) return;
#ifdef __EMSCRIPTEN__
    // The page goes to full screen and back itself, and the canvas's size reaches the game as
    // resize events: no size of the game's own is set or given back here.
    SDL_WM_ToggleFullScreen(surface);
    return;
#endif
    if (!fullScreen) windowedSize = {surface->w, surface->h};
    WindowSize client;
    if (windowOverMonitor(!fullScreen, client)) {
        fullScreen = !fullScreen;
        const WindowSize want = fullScreen ? client : sizeBack();
        if (resizeVideo(want.width, want.height)) return;
        Quit(1);
    }
    if (SDL_WM_ToggleFullScreen(surface)) {
        fullScreen = !fullScreen;
        if (fullScreen) return;
        const WindowSize back = sizeBack();
        if (sameSize(back, {surface->w, surface->h}) || resizeVideo(back.width, back.height))
            return;
        Quit(1);
    }
    const WindowSize was = {surface->w, surface->h};
    const WindowSize want = fullScreen ? sizeBack() : was;
    videoFlags ^= SDL_FULLSCREEN;
    if (resizeVideo(want.width, want.height)) {
        fullScreen = !fullScreen;
        return;
    }
    videoFlags ^= SDL_FULLSCREEN;
    if (resizeVideo(was.width, was.height)) return;
    // Neither mode can be had: ended as after a failed resize, everything released.
    Quit(1);
}

void restoreGLResources() {
    rebuildGLResources();
    // The fixed state starts with the house's grey; the game may be anywhere.
    restoreSceneColour();
}

void resetStartup() {
    videoFlags = startFlags;
    modeSets = 0;
    fullScreen = false;
    windowedSize = {0, 0};
}

[[noreturn]] void Quit(int code) {
    printf("Closing game\n");
    // Seen even if a sanitizer ends the process at exit before stdio flushes.
    fflush(stdout);
    // Without a window there is no GL context whose objects could be deleted.
    freeGLResources(surface != nullptr);
    freeSounds();
    closeAudio();
    SDL_Quit();
    exit(code);
}
