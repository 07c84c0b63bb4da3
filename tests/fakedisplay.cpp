// SPDX-License-Identifier: MIT
// fakedisplay.cpp -- a display that says what real ones say: its refresh rate
// (GLX_OML_sync_control), the age of the window's back buffer (GLX_EXT_buffer_age) and whether
// it keeps the swap interval asked for
//
// The game finds the GLX calls through SDL_GL_GetProcAddress and the swap interval through
// SDL_GL_SetAttribute and SDL_GL_GetAttribute; a program that links this file has its own
// definitions of those three found first, which hand out the answers below and pass every other
// question on to SDL, so the tests see the same display whatever the X server offers.
#include "fakedisplay.h"

#include <SDL/SDL.h>
#include <dlfcn.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

FakeDisplay fakeDisplay;
int fakeAskedInterval = -1;

namespace {

// From the GLX registry.
constexpr int glxSwapInterval = 0x20F1;
constexpr int glxBackBufferAge = 0x20F4;

template <typename F>
F real(const char *name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

using GetProcAddress = void *(*)(const char *);
using QueryExtensions = const char *(*)(void *, int);
using QueryDrawable = void (*)(void *, unsigned long, int, unsigned int *);

void *realProc(const char *name) {
    static const GetProcAddress get = real<GetProcAddress>("SDL_GL_GetProcAddress");
    return get ? get(name) : nullptr;
}

// The server's own list without the words this display decides, then those it offers.
const char *fakeQueryExtensions(void *display, int screen) {
    static std::string list;
    const auto queryExtensions =
        reinterpret_cast<QueryExtensions>(realProc("glXQueryExtensionsString"));
    const char *offered = queryExtensions ? queryExtensions(display, screen) : nullptr;
    list.clear();
    const std::string all = offered ? offered : "";
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find(' ', at);
        if (end == std::string::npos) end = all.size();
        const std::string word = all.substr(at, end - at);
        if (!word.empty() && word != "GLX_EXT_buffer_age" && word != "GLX_OML_sync_control" &&
            word != "GLX_EXT_swap_control" && word != "GLX_MESA_swap_control")
            list += word + " ";
        at = end + 1;
    }
    list += "GLX_EXT_swap_control ";
    if (fakeDisplay.bufferAge >= 0) list += "GLX_EXT_buffer_age ";
    if (fakeDisplay.refresh > 0.0) list += "GLX_OML_sync_control ";
    return list.c_str();
}

int keptInterval() {
    return fakeDisplay.keepsInterval && fakeAskedInterval > 0 ? fakeAskedInterval : 0;
}

void fakeQueryDrawable(void *display, unsigned long drawable, int attribute, unsigned int *value) {
    if (attribute == glxBackBufferAge) {
        *value = fakeDisplay.bufferAge > 0 ? unsigned(fakeDisplay.bufferAge) : 0u;
        return;
    }
    if (attribute == glxSwapInterval) {
        *value = unsigned(keptInterval());
        return;
    }
    if (const auto queryDrawable = reinterpret_cast<QueryDrawable>(realProc("glXQueryDrawable")))
        queryDrawable(display, drawable, attribute, value);
}

// As Mesa says it: the rate as a fraction of whole numbers.
int fakeGetMscRate(void *, unsigned long, int32_t *numerator, int32_t *denominator) {
    if (fakeDisplay.refresh <= 0.0) return 0;
    *numerator = int32_t(std::lround(fakeDisplay.refresh * 1000.0));
    *denominator = 1000;
    return 1;
}

}  // namespace

extern "C" void *SDL_GL_GetProcAddress(const char *name) {
    if (strcmp(name, "glXQueryExtensionsString") == 0)
        return reinterpret_cast<void *>(fakeQueryExtensions);
    if (strcmp(name, "glXQueryDrawable") == 0) return reinterpret_cast<void *>(fakeQueryDrawable);
    if (strcmp(name, "glXGetMscRateOML") == 0)
        return fakeDisplay.refresh > 0.0 ? reinterpret_cast<void *>(fakeGetMscRate) : nullptr;
    return realProc(name);
}

extern "C" int SDL_GL_SetAttribute(SDL_GLattr attribute, int value) {
    using SetAttribute = int (*)(SDL_GLattr, int);
    static const SetAttribute set = real<SetAttribute>("SDL_GL_SetAttribute");
    if (attribute == SDL_GL_SWAP_CONTROL) fakeAskedInterval = value;
    return set ? set(attribute, value) : -1;
}

extern "C" int SDL_GL_GetAttribute(SDL_GLattr attribute, int *value) {
    using GetAttribute = int (*)(SDL_GLattr, int *);
    static const GetAttribute get = real<GetAttribute>("SDL_GL_GetAttribute");
    if (attribute == SDL_GL_SWAP_CONTROL) {
        *value = keptInterval();
        return 0;
    }
    return get ? get(attribute, value) : -1;
}
