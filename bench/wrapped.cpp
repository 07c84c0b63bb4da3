// SPDX-License-Identifier: MIT
// wrapped.cpp -- the calls the game makes, wrapped at link time (bench/CMakeLists.txt): each a
// pass-through that times where the start-up goes
#include "wrapped.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>

#include <cstdint>

#include "fontengine.h"
#include "frame.h"
#include "layout.h"
#include "loadtga.h"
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
bool firstFrameDone = false;
}  // namespace

// The linker sends the game's calls to each __wrap_ and the wrapper's to __real_ by name alone,
// and a C++ name says nothing of the return type: each pair is declared as the very function it
// stands in for, so a wrapper that no longer matches it stops the build here, rather than time
// a call of another type in silence. (A new parameter changes the name, and the __real_ of the
// old one then finds nothing to link to.)
#define WRAPPED(function, symbol) extern "C" decltype(function) __real_##symbol, __wrap_##symbol
WRAPPED(SDL_Init, SDL_Init);
WRAPPED(SDL_SetVideoMode, SDL_SetVideoMode);
WRAPPED(Mix_OpenAudio, Mix_OpenAudio);
WRAPPED(SDL_GL_SwapBuffers, SDL_GL_SwapBuffers);
WRAPPED(gluBuild2DMipmaps, gluBuild2DMipmaps);
WRAPPED(gltLoadTGA, _Z10gltLoadTGAPKcPiS1_S1_Pj);
WRAPPED(loadObject, _Z10loadObjectPKch);
WRAPPED(BuildFont, _Z9BuildFontj);
WRAPPED(drawGLScene, _Z11drawGLScenev);
#undef WRAPPED

extern "C" {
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
