// SPDX-License-Identifier: MIT
// wrapped.cpp -- the calls the game makes, wrapped at link time (bench/CMakeLists.txt): each a
// pass-through that times where the start-up goes
#include "wrapped.h"

#include <GL/gl.h>
#include <SDL/SDL.h>

#include <cstdint>

#include "layout.h"
#include "objectloader.h"
#include "stats.h"

// Stands between the callers and the libraries or game functions they call, and adds the time
// spent in each call to phaseTime. Every wrapper forwards its arguments and result unchanged. The
// drawGLScene wrapper also hands the first frame to onFirstGamePresent when swapRole asks for it.
// These names are indexed by Phase, so their order has to follow that enum.
const char *const phaseNames[phaseCount] = {
    "SDL_Init (audio+video)",       "window + GL context (SDL_SetVideoMode)",
    "mixer device (Mix_OpenAudio)", "TGA reading (9 files)",
    "mipmaps (gluBuild2DMipmaps)",  "font lists (BuildFont)",
    "model parsing (10 .fm1)",      "first frame (drawGLScene, swap included)"};
// The wrappers add to these sums instead of overwriting them, since a phase such as reading
// textures is made of several calls.
double phaseTime[phaseCount] = {};
SwapRole swapRole = SwapRole::present;
int windowWidth = hudWidth, windowHeight = hudHeight;

namespace {
// Set once and not cleared: it limits both the first-frame timing and the report to a single call
// per process.
bool firstFrameDone = false;
}  // namespace

extern "C" {
// The linker's wrap option sends calls of a symbol to __wrap_ plus its name and resolves __real_
// plus its name to the original. The C++ functions therefore appear under their mangled names,
// inside extern "C" so they are not mangled again. A changed parameter type in one of them changes
// its symbol, and the names here must follow.
int __real_SDL_Init(Uint32);
SDL_Surface *__real_SDL_SetVideoMode(int, int, int, Uint32);
int __real_Mix_OpenAudio(int, Uint16, int, int);
void __real_SDL_GL_SwapBuffers();
GLint __real_gluBuild2DMipmaps(GLenum, GLint, GLsizei, GLsizei, GLenum, GLenum, const void *);
unsigned char *__real__Z10gltLoadTGAPKcPiS1_S1_Pj(const char *, GLint *, GLint *, GLint *,
                                                  GLenum *);
Model __real__Z10loadObjectPKch(const char *, uint8_t);
void __real__Z9BuildFontj(GLuint);
int __real__Z11drawGLScenev();

int __wrap_SDL_Init(Uint32 flags) {
    double t = now();
    int r = __real_SDL_Init(flags);
    phaseTime[phaseSdlInit] += now() - t;
    return r;
}
SDL_Surface *__wrap_SDL_SetVideoMode(int w, int h, int bpp, Uint32 flags) {
    double t = now();
    SDL_Surface *r = __real_SDL_SetVideoMode(w, h, bpp, flags);
    phaseTime[phaseWindow] += now() - t;
    return r;
}
int __wrap_Mix_OpenAudio(int rate, Uint16 format, int channels, int chunk) {
    double t = now();
    int r = __real_Mix_OpenAudio(rate, format, channels, chunk);
    phaseTime[phaseMixer] += now() - t;
    return r;
}
GLint __wrap_gluBuild2DMipmaps(GLenum target, GLint components, GLsizei w, GLsizei h, GLenum format,
                               GLenum type, const void *pixels) {
    double t = now();
    GLint r = __real_gluBuild2DMipmaps(target, components, w, h, format, type, pixels);
    phaseTime[phaseMipmaps] += now() - t;
    return r;
}
unsigned char *__wrap__Z10gltLoadTGAPKcPiS1_S1_Pj(const char *name, GLint *w, GLint *h,
                                                  GLint *components, GLenum *format) {
    double t = now();
    unsigned char *r = __real__Z10gltLoadTGAPKcPiS1_S1_Pj(name, w, h, components, format);
    phaseTime[phaseTga] += now() - t;
    return r;
}
Model __wrap__Z10loadObjectPKch(const char *name, uint8_t textured) {
    double t = now();
    Model r = __real__Z10loadObjectPKch(name, textured);
    phaseTime[phaseModels] += now() - t;
    return r;
}
void __wrap__Z9BuildFontj(GLuint texture) {
    double t = now();
    __real__Z9BuildFontj(texture);
    phaseTime[phaseFont] += now() - t;
}
// The order after the first frame matters. Its time is added before onFirstGamePresent copies
// phaseTime, and firstFrameDone is set before that call because the callback draws more scenes
// through this same wrapper.
int __wrap__Z11drawGLScenev() {
    if (firstFrameDone) return __real__Z11drawGLScenev();
    double t = now();
    int r = __real__Z11drawGLScenev();
    phaseTime[phaseFirstFrame] += now() - t;
    firstFrameDone = true;
    if (swapRole == SwapRole::startupGame) onFirstGamePresent();
    return r;
}
// Empty frames swap through here as well, so the game and the bare window wait for the same
// completion before their clocks are read.
void __wrap_SDL_GL_SwapBuffers() {
    __real_SDL_GL_SwapBuffers();
    // Software GL presents at the swap, but make sure the frame is really out.
    glFinish();
}
}
