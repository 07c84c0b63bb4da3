// SPDX-License-Identifier: MIT
// webfloor.cpp -- the least a page built as the game's is can do: SDL's window, emscripten's GL
// emulation and one triangle a frame, for tools/web/bench.sh to time its first draw beside the
// game's (what the browser and the toolchain cost before the game does anything of its own)
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <emscripten.h>

#include <cstdio>

namespace {

void frame() {
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_TRIANGLES);
    glColor3f(1.0f, 0.8f, 0.2f);
    glVertex2f(-0.5f, -0.5f);
    glVertex2f(0.5f, -0.5f);
    glVertex2f(0.0f, 0.5f);
    glEnd();
    SDL_GL_SwapBuffers();
}

}  // namespace

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) < 0 || !SDL_SetVideoMode(1024, 768, 0, SDL_OPENGL)) {
        fprintf(stderr, "webfloor: no window: %s\n", SDL_GetError());
        return 1;
    }
    emscripten_set_main_loop(frame, 0, 1);
    return 0;
}
