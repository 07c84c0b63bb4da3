// SPDX-License-Identifier: MIT
// drawtarget.cpp -- what the window system says of the game's window: what the buffer the next
// frame draws into still holds, and how often the display shows a new picture
//
// A framebuffer object (sdl12-compat draws into one of its own and copies it to the window at
// the swap) keeps what was drawn into it; GLX_EXT_buffer_age says how many swaps old the
// window's back buffer is; in the browser the page's canvas keeps its drawing buffer when the GL
// layer asked for that. Nothing else says anything, and then nothing is assumed: drawn into the
// window's own buffer with no age said (classic SDL 1.2, Windows, sdl12-compat without its
// scaling), the game keeps a framebuffer object of its own and copies it to the back buffer at
// each swap, which costs a copy of the window but spares the whole scene on every changed frame.
#include "drawtarget.h"

#include <SDL/SDL.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <type_traits>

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

#ifndef APIENTRY
#define APIENTRY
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

// ---------------------------------------------------------------- the kept buffer

// From GL 3.0, ARB_framebuffer_object and EXT_framebuffer_object/_blit, which share the values.
constexpr GLenum glFramebuffer = 0x8D40, glReadFramebuffer = 0x8CA8, glDrawFramebuffer = 0x8CA9,
                 glRenderbuffer = 0x8D41, glColourAttachment0 = 0x8CE0, glDepthAttachment = 0x8D00,
                 glRgba8 = 0x8058, glDepthComponent24 = 0x81A6, glFramebufferComplete = 0x8CD5;

using GenNames = void(APIENTRY *)(GLsizei, GLuint *);
using DeleteNames = void(APIENTRY *)(GLsizei, const GLuint *);
using BindName = void(APIENTRY *)(GLenum, GLuint);
using RenderbufferStorage = void(APIENTRY *)(GLenum, GLenum, GLsizei, GLsizei);
using FramebufferRenderbuffer = void(APIENTRY *)(GLenum, GLenum, GLenum, GLuint);
using CheckFramebufferStatus = GLenum(APIENTRY *)(GLenum);
using BlitFramebuffer = void(APIENTRY *)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint,
                                         GLbitfield, GLenum);
using IsName = GLboolean(APIENTRY *)(GLuint);

struct FramebufferCalls {
    GenNames genFramebuffers = nullptr, genRenderbuffers = nullptr;
    DeleteNames deleteFramebuffers = nullptr, deleteRenderbuffers = nullptr;
    BindName bindFramebuffer = nullptr, bindRenderbuffer = nullptr;
    RenderbufferStorage renderbufferStorage = nullptr;
    FramebufferRenderbuffer framebufferRenderbuffer = nullptr;
    CheckFramebufferStatus checkFramebufferStatus = nullptr;
    BlitFramebuffer blitFramebuffer = nullptr;
    IsName isFramebuffer = nullptr;
};

#ifndef __EMSCRIPTEN__
// The calls' names in GL 3.0 and ARB_framebuffer_object, and with EXT_framebuffer_object and
// EXT_framebuffer_blit, in FramebufferCalls' order (the browser's canvas keeps no frames this
// way).
constexpr int framebufferCallCount = 11;
using CallNames = std::array<const char *, framebufferCallCount>;
constexpr CallNames coreCallNames = {"glGenFramebuffers",        "glGenRenderbuffers",
                                     "glDeleteFramebuffers",     "glDeleteRenderbuffers",
                                     "glBindFramebuffer",        "glBindRenderbuffer",
                                     "glRenderbufferStorage",    "glFramebufferRenderbuffer",
                                     "glCheckFramebufferStatus", "glBlitFramebuffer",
                                     "glIsFramebuffer"};
constexpr CallNames extCallNames = {"glGenFramebuffersEXT",        "glGenRenderbuffersEXT",
                                    "glDeleteFramebuffersEXT",     "glDeleteRenderbuffersEXT",
                                    "glBindFramebufferEXT",        "glBindRenderbufferEXT",
                                    "glRenderbufferStorageEXT",    "glFramebufferRenderbufferEXT",
                                    "glCheckFramebufferStatusEXT", "glBlitFramebufferEXT",
                                    "glIsFramebufferEXT"};

// All of them, or none.
FramebufferCalls lookUpFramebufferCalls(const CallNames &names) {
    std::array<void *, framebufferCallCount> found{};
    for (int k = 0; k < framebufferCallCount; ++k) {
        found[size_t(k)] = SDL_GL_GetProcAddress(names[size_t(k)]);
        if (!found[size_t(k)]) return FramebufferCalls{};
    }
    FramebufferCalls c;
    const auto take = [&](auto &call, int k) {
        call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(found[size_t(k)]);
    };
    take(c.genFramebuffers, 0);
    take(c.genRenderbuffers, 1);
    take(c.deleteFramebuffers, 2);
    take(c.deleteRenderbuffers, 3);
    take(c.bindFramebuffer, 4);
    take(c.bindRenderbuffer, 5);
    take(c.renderbufferStorage, 6);
    take(c.framebufferRenderbuffer, 7);
    take(c.checkFramebufferStatus, 8);
    take(c.blitFramebuffer, 9);
    take(c.isFramebuffer, 10);
    return c;
}
#endif

struct KeptBuffer {
    GLuint framebuffer = 0, colour = 0, depth = 0;
    int width = 0, height = 0;
};
FramebufferCalls framebufferCalls;
// The context has what the kept buffer needs, and nothing says the back buffer's age.
bool keptBufferOffered = false;
KeptBuffer kept;

void deleteKeptBuffer(const FramebufferCalls &c = framebufferCalls) {
    if (kept.framebuffer != 0 && c.deleteFramebuffers) {
        c.deleteFramebuffers(1, &kept.framebuffer);
        const GLuint renderbuffers[2] = {kept.colour, kept.depth};
        c.deleteRenderbuffers(2, renderbuffers);
    }
    kept = KeptBuffer{};
}

// A colour and a depth buffer of the window's size; bound. False when GL will not have it.
bool makeKeptBuffer(int width, int height) {
    const FramebufferCalls &c = framebufferCalls;
    deleteKeptBuffer();
    c.genFramebuffers(1, &kept.framebuffer);
    c.genRenderbuffers(1, &kept.colour);
    c.genRenderbuffers(1, &kept.depth);
    c.bindFramebuffer(glFramebuffer, kept.framebuffer);
    c.bindRenderbuffer(glRenderbuffer, kept.colour);
    c.renderbufferStorage(glRenderbuffer, glRgba8, width, height);
    c.bindRenderbuffer(glRenderbuffer, kept.depth);
    c.renderbufferStorage(glRenderbuffer, glDepthComponent24, width, height);
    c.bindRenderbuffer(glRenderbuffer, 0);
    c.framebufferRenderbuffer(glFramebuffer, glColourAttachment0, glRenderbuffer, kept.colour);
    c.framebufferRenderbuffer(glFramebuffer, glDepthAttachment, glRenderbuffer, kept.depth);
    kept.width = width;
    kept.height = height;
    if (c.checkFramebufferStatus(glFramebuffer) == glFramebufferComplete) return true;
    fprintf(stderr,
            "makeKeptBuffer: drawtarget.cpp: a %d x %d framebuffer is not complete; drawing into "
            "the window's own buffer\n",
            width, height);
    c.bindFramebuffer(glFramebuffer, 0);
    deleteKeptBuffer();
    return false;
}

bool hasWord(const char *list, const char *word) {
    if (!list) return false;
    const size_t length = strlen(word);
    for (const char *p = strstr(list, word); p; p = strstr(p + 1, word))
        if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0')) return true;
    return false;
}

void checkTarget() {
    targetChecked = true;
#ifdef __EMSCRIPTEN__
    // The page draws into its canvas alone, which keeps its drawing buffer itself: no GLX to
    // ask and no framebuffer of its own to keep. WebGL's strings would each wait for the GPU
    // process at the start.
    framebufferQueryable = bufferAgeOffered = keptBufferOffered = false;
    glxGetMscRate = nullptr;
    return;
#endif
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

    // The kept buffer: GL 3.0 or ARB_framebuffer_object, else both EXT extensions. A new
    // context knows no names of the old one.
    const FramebufferCalls before = framebufferCalls;
    framebufferCalls = FramebufferCalls{};
#ifndef __EMSCRIPTEN__
    if (framebufferQueryable && !bufferAgeOffered) {
        framebufferCalls = lookUpFramebufferCalls(coreCallNames);
        if (!framebufferCalls.blitFramebuffer && hasWord(extensions, "GL_EXT_framebuffer_object") &&
            hasWord(extensions, "GL_EXT_framebuffer_blit"))
            framebufferCalls = lookUpFramebufferCalls(extCallNames);
    }
#endif
    keptBufferOffered = framebufferCalls.blitFramebuffer != nullptr;
    if (kept.framebuffer == 0) return;
    const FramebufferCalls &c = keptBufferOffered ? framebufferCalls : before;
    if (!c.isFramebuffer || c.isFramebuffer(kept.framebuffer) != GL_TRUE) {
        kept = KeptBuffer{};
    } else if (!keptBufferOffered) {
        // Still there, but the back buffer's age is said now: the window's own buffer again.
        GLint bound = 0;
        glGetIntegerv(drawFramebufferBinding, &bound);
        if (GLuint(bound) == kept.framebuffer) c.bindFramebuffer(glFramebuffer, 0);
        deleteKeptBuffer(c);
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

bool bindKeptBuffer(bool wanted) {
    if (!targetChecked) checkTarget();
    if (!keptBufferOffered) return false;
    GLint bound = 0;
    glGetIntegerv(drawFramebufferBinding, &bound);
    const bool ours = kept.framebuffer != 0 && GLuint(bound) == kept.framebuffer;
    // Someone else's framebuffer object (sdl12-compat's) keeps the frames already.
    if (bound != 0 && !ours) return false;
    if (!wanted || !surface || surface->w <= 0 || surface->h <= 0) {
        if (ours) framebufferCalls.bindFramebuffer(glFramebuffer, 0);
        deleteKeptBuffer();
        return false;
    }
    if (kept.framebuffer == 0 || kept.width != surface->w || kept.height != surface->h) {
        if (makeKeptBuffer(surface->w, surface->h)) return true;
        keptBufferOffered = false;
        return false;
    }
    if (!ours) framebufferCalls.bindFramebuffer(glFramebuffer, kept.framebuffer);
    return false;
}

void showKeptBuffer() {
    if (kept.framebuffer == 0 || !keptBufferOffered) return;
    GLint bound = 0;
    glGetIntegerv(drawFramebufferBinding, &bound);
    if (GLuint(bound) != kept.framebuffer) return;
    const FramebufferCalls &c = framebufferCalls;
    // The copy is scissored like any drawing.
    const GLboolean scissored = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    c.bindFramebuffer(glReadFramebuffer, kept.framebuffer);
    c.bindFramebuffer(glDrawFramebuffer, 0);
    c.blitFramebuffer(0, 0, kept.width, kept.height, 0, 0, kept.width, kept.height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    c.bindFramebuffer(glFramebuffer, kept.framebuffer);
    if (scissored) glEnable(GL_SCISSOR_TEST);
}

GLuint keptBufferName() {
    return kept.framebuffer;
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
