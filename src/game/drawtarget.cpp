// SPDX-License-Identifier: MIT
// drawtarget.cpp -- what the window system says of the game's window: what the buffer the next
// frame draws into still holds, and how often the display shows a new picture
//
// A framebuffer object (sdl12-compat draws into one of its own and copies it to the window at
// the swap) keeps what was drawn into it; GLX_EXT_buffer_age says how many swaps old the
// window's back buffer is; in the browser the page's canvas keeps its drawing buffer when the GL
// layer asked for that. Nothing else says anything, and then nothing is assumed.
#include "drawtarget.h"

#include <SDL/SDL.h>

#include <cstring>

#include "game.h"

#ifdef __EMSCRIPTEN__
// library_wobbler.js: whether the page's canvas keeps its drawing buffer between frames.
extern "C" int wobblerDrawingBufferKept();
#endif

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace {

// GL 3.0 and ARB/EXT_framebuffer_object share the value.
constexpr GLenum drawFramebufferBinding = 0x8CA6;
// GLX_EXT_buffer_age and glXQueryContext's GLX_SCREEN, from the GLX registry.
constexpr int glxBackBufferAge = 0x20F4;
constexpr int glxScreen = 0x800C;

// Support for the framebuffer query and the GLX entry points, looked up once per context.
bool targetChecked = false;
bool framebufferQueryable = false;
using CurrentDisplay = void *(*)();
using CurrentDrawable = unsigned long (*)();
using CurrentContext = void *(*)();
using QueryDrawable = void (*)(void *, unsigned long, int, unsigned int *);
using QueryContext = int (*)(void *, void *, int, int *);
using QueryExtensions = const char *(*)(void *, int);
using GetMscRate = int (*)(void *, unsigned long, int32_t *, int32_t *);
CurrentDisplay glxCurrentDisplay = nullptr;
CurrentDrawable glxCurrentDrawable = nullptr;
QueryDrawable glxQueryDrawable = nullptr;
bool bufferAgeOffered = false;
GetMscRate glxGetMscRate = nullptr;

bool hasWord(const char *list, const char *word) {
    if (!list) return false;
    const size_t length = strlen(word);
    for (const char *p = strstr(list, word); p; p = strstr(p + 1, word))
        if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0')) return true;
    return false;
}

void checkTarget() {
    targetChecked = true;
    const char *version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
    const char *extensions = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
    framebufferQueryable = (version && version[0] >= '3' && version[0] <= '9') ||
                           hasWord(extensions, "GL_ARB_framebuffer_object") ||
                           hasWord(extensions, "GL_EXT_framebuffer_object");

    // Through SDL, so a game not shown through GLX (another platform, EGL) just finds none.
    glxCurrentDisplay =
        reinterpret_cast<CurrentDisplay>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
    glxCurrentDrawable =
        reinterpret_cast<CurrentDrawable>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
    glxQueryDrawable = reinterpret_cast<QueryDrawable>(SDL_GL_GetProcAddress("glXQueryDrawable"));
    auto currentContext =
        reinterpret_cast<CurrentContext>(SDL_GL_GetProcAddress("glXGetCurrentContext"));
    auto queryContext = reinterpret_cast<QueryContext>(SDL_GL_GetProcAddress("glXQueryContext"));
    auto queryExtensions =
        reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    bufferAgeOffered = false;
    glxGetMscRate = nullptr;
    if (glxCurrentDisplay && glxCurrentDrawable && glxQueryDrawable && currentContext &&
        queryContext && queryExtensions) {
        void *display = glxCurrentDisplay();
        void *context = currentContext();
        int screen = 0;
        if (display && context && queryContext(display, context, glxScreen, &screen) == 0) {
            const char *offered = queryExtensions(display, screen);
            bufferAgeOffered = hasWord(offered, "GLX_EXT_buffer_age");
            if (hasWord(offered, "GLX_OML_sync_control"))
                glxGetMscRate =
                    reinterpret_cast<GetMscRate>(SDL_GL_GetProcAddress("glXGetMscRateOML"));
        }
    }
}

}  // namespace

DrawTarget (*queryDrawTarget)() = queryWindowDrawTarget;

DrawTarget queryWindowDrawTarget() {
    DrawTarget target{0, 0, SDL_GetAppState(), surface && (surface->flags & SDL_FULLSCREEN)};
#ifdef __EMSCRIPTEN__
    // The page draws into its canvas alone; a canvas that keeps its drawing buffer holds the
    // frame drawn last, as a back buffer of age 1 does. Nothing need be asked of GL.
    if (wobblerDrawingBufferKept()) target.bufferAge = 1;
    return target;
#endif
    if (!targetChecked) checkTarget();
    if (framebufferQueryable) glGetIntegerv(drawFramebufferBinding, &target.framebuffer);
    if (target.framebuffer == 0 && bufferAgeOffered) {
        void *display = glxCurrentDisplay();
        const unsigned long drawable = glxCurrentDrawable();
        unsigned int age = 0;
        if (display && drawable) glxQueryDrawable(display, drawable, glxBackBufferAge, &age);
        target.bufferAge = age <= unsigned(oldestBufferAge) ? int(age) : oldestBufferAge + 1;
    }
    return target;
}

void forgetDrawTarget() {
    targetChecked = false;
}

double displayRefreshRate() {
#ifdef _WIN32
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    // 0 and 1 both mean the hardware's default rate.
    if (EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode) && mode.dmDisplayFrequency > 1)
        return double(mode.dmDisplayFrequency);
    return 0.0;
#else
    if (!targetChecked) checkTarget();
    if (!glxGetMscRate) return 0.0;
    void *display = glxCurrentDisplay();
    const unsigned long drawable = glxCurrentDrawable();
    int32_t numerator = 0, denominator = 0;
    if (!display || !drawable || !glxGetMscRate(display, drawable, &numerator, &denominator) ||
        numerator <= 0 || denominator <= 0)
        return 0.0;
    return double(numerator) / double(denominator);
#endif
}
