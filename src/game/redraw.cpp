// SPDX-License-Identifier: MIT
// redraw.cpp -- which pixels a frame must draw again: the whole window, or only where the hero
// was and is, when the picture the buffer holds is known
//
// In a fixed-camera scene nothing but the hero moves, and the overlay's panel lies below the
// scene's scissor (hud.cpp draws it again whenever it changes or the region reaches its rows).
// So when the buffer this frame draws into still holds an earlier frame of
// the same view, only the hero's pixels of that frame and of this one can differ: the scene is
// cleared and drawn again inside the box round both, scissored, exactly as the full frame
// draws it there. Whether the buffer holds such a frame is asked, never assumed: a framebuffer
// object (sdl12-compat draws into one of its own and copies it to the window at the swap) keeps
// what was drawn into it, and GLX_EXT_buffer_age says how many swaps old the window's back
// buffer is. Anything else, and anything the box cannot see, draws the whole window. A frame
// that drew nothing into a framebuffer object is not swapped: the window already shows what the
// framebuffer holds (the game draws it whole again when the window system says it lost it).
#include "redraw.h"

#include <SDL/SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "game.h"
#include "models.h"
#include "objectdrawer.h"
#include "renderer.h"

namespace {

// GL 3.0 and ARB/EXT_framebuffer_object share the value.
constexpr GLenum drawFramebufferBinding = 0x8CA6;
// GLX_EXT_buffer_age and glXQueryContext's GLX_SCREEN, from the GLX registry.
constexpr int glxBackBufferAge = 0x20F4;
constexpr int glxScreen = 0x800C;

// Frames kept for a buffer that is older than the last one.
constexpr int historyLength = 4;
struct Placement {
    bool present = false;  // false: no hero model to draw
    std::array<float, 6> values{};
};

struct DrawnFrame {
    Placement hero;
    bool heroShown = false;  // the scene drew the hero
    bool boxKnown = false;
    PixelBox box;
};

// Everything the picture outside the hero depends on that can change during play.
struct View {
    int32_t scene = -1;
    std::array<GLint, 4> scissor{};
    float aspect = 0.0f;
    std::array<GLfloat, 4> clearColour{};
    GLint framebuffer = 0;
    uint8_t appState = 0;
    bool fullScreen = false;

    bool operator==(const View &o) const {
        return scene == o.scene && scissor == o.scissor && aspect == o.aspect &&
               clearColour == o.clearColour && framebuffer == o.framebuffer &&
               appState == o.appState && fullScreen == o.fullScreen;
    }
};

bool fullAsked = true;
View lastView;
// history[0] is the frame drawn last.
std::array<DrawnFrame, historyLength> history{};
int historyCount = 0;
bool lastDrawPresented = false;
// The frame being drawn goes into a framebuffer object, which keeps it whether swapped or not.
bool drawnIntoFramebuffer = false;

// The hero's frame as the scene places him: model-view before his placement, the projection
// and the viewport, kept by drawHero within the current view.
bool matrixKnown = false;
std::array<GLfloat, 16> heroModelview{}, heroProjection{};
std::array<GLint, 4> heroViewport{};

FullFrameReason reason = FullFrameReason::firstFrame;
PixelBox redrawBox;
// Swaps since the frame the buffer held was drawn, on a frame that drew only the region; else 0.
int heldAge = 0;

// Support for the framebuffer query and the GLX entry points, looked up once per context.
bool targetChecked = false;
// buffersReplaced as the last frame found it.
unsigned buffersSeen = 0;
bool framebufferQueryable = false;
using CurrentDisplay = void *(*)();
using CurrentDrawable = unsigned long (*)();
using CurrentContext = void *(*)();
using QueryDrawable = void (*)(void *, unsigned long, int, unsigned int *);
using QueryContext = int (*)(void *, void *, int, int *);
using QueryExtensions = const char *(*)(void *, int);
CurrentDisplay glxCurrentDisplay = nullptr;
CurrentDrawable glxCurrentDrawable = nullptr;
QueryDrawable glxQueryDrawable = nullptr;
bool bufferAgeOffered = false;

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
    if (glxCurrentDisplay && glxCurrentDrawable && glxQueryDrawable && currentContext &&
        queryContext && queryExtensions) {
        void *display = glxCurrentDisplay();
        void *context = currentContext();
        int screen = 0;
        if (display && context && queryContext(display, context, glxScreen, &screen) == 0)
            bufferAgeOffered = hasWord(queryExtensions(display, screen), "GLX_EXT_buffer_age");
    }
}

Placement heroPlacement() {
    Placement p;
    if (const ModelPart *hero = heroPart()) {
        p.present = true;
        p.values = {hero->x, hero->y, hero->z, hero->rotX, hero->rotY, hero->rotZ};
    }
    return p;
}

bool samePlacement(const Placement &a, const Placement &b) {
    return a.present == b.present && (!a.present || a.values == b.values);
}

// The window box of every vertex of the hero at this placement, each part placed in the frame
// of the one before as drawObject places them. False when a vertex lies at or behind the eye
// (its projection would not bound him) or a placement is not finite.
bool projectHero(const Placement &place, PixelBox &box) {
    box = PixelBox{};
    if (!place.present) return true;
    for (float v : place.values)
        if (!std::isfinite(v)) return false;
    Matrix m = multiply(toMatrix(heroProjection), toMatrix(heroModelview));
    DeviceBounds bounds = noBounds;
    for (int p = 0; p < Wobbleri.partCount; ++p) {
        const ModelPart &part = Wobbleri.parts[p];
        // Part 0's placement is the one kept in the history; the others are the model's own.
        m = placePart(m, p == 0 ? place.values.data() : &part.x);
        for (int32_t t = 0; t < part.triangleCount; ++t)
            for (const ModelCorner &corner : part.triangles[t].corners)
                if (!addVertex(m, corner.vertex, bounds)) return false;
    }
    // No triangles: nothing of him to draw, and an empty box.
    box = windowBox(bounds, heroViewport);
    return true;
}

bool frameBox(DrawnFrame &frame) {
    if (!frame.heroShown) {
        frame.box = PixelBox{};
        frame.boxKnown = true;
    } else if (!frame.boxKnown) {
        frame.boxKnown = matrixKnown && projectHero(frame.hero, frame.box);
    }
    return frame.boxKnown;
}

PixelBox intersect(const PixelBox &a, const std::array<GLint, 4> &s) {
    const GLint x0 = std::max(a.x, s[0]), y0 = std::max(a.y, s[1]);
    const GLint x1 = std::min(a.x + a.w, s[0] + s[2]), y1 = std::min(a.y + a.h, s[1] + s[3]);
    if (x1 <= x0 || y1 <= y0) return PixelBox{};
    return {x0, y0, x1 - x0, y1 - y0};
}

View currentView(const DrawTarget &target) {
    View v;
    v.scene = map;
    v.scissor = sceneScissor;
    v.aspect = aspectRatio;
    glGetFloatv(GL_COLOR_CLEAR_VALUE, v.clearColour.data());
    v.framebuffer = target.framebuffer;
    v.appState = target.appState;
    v.fullScreen = target.fullScreen;
    return v;
}

// Which kept frame the buffer holds, or the reason none of them is known to be there.
FullFrameReason heldFrame(const DrawTarget &target, int &index) {
    int age = 0;
    if (target.framebuffer != 0) {
        // A framebuffer object keeps what was drawn into it last, swap or no swap.
        age = 1;
    } else if (lastDrawPresented) {
        age = target.bufferAge;
    }
    if (age <= 0) return FullFrameReason::bufferUnknown;
    if (age > historyCount) return FullFrameReason::bufferTooOld;
    index = age - 1;
    return FullFrameReason::none;
}

// Decides this frame's reason and box; the new frame is history[0] afterwards.
void decide() {
    if (buffersReplaced != buffersSeen) {
        buffersSeen = buffersReplaced;
        forceFullFrame();
    }
    const DrawTarget target = queryDrawTarget();
    drawnIntoFramebuffer = target.framebuffer != 0;
    const View view = currentView(target);
    DrawnFrame now;
    now.hero = heroPlacement();

    reason = FullFrameReason::none;
    int held = 0;
    if (fullAsked)
        reason = FullFrameReason::asked;
    else if (historyCount == 0)
        reason = FullFrameReason::firstFrame;
    else if (!(view == lastView))
        reason = FullFrameReason::viewChanged;
    else
        reason = heldFrame(target, held);

    if (reason == FullFrameReason::none) {
        // The same view draws the same models: whether the hero is in it does not change.
        now.heroShown = history[0].heroShown;
        DrawnFrame &old = history[held];
        if (!frameBox(old) || !frameBox(now)) {
            reason = FullFrameReason::heroUnknown;
        } else if (old.heroShown == now.heroShown && samePlacement(old.hero, now.hero)) {
            redrawBox = PixelBox{};
        } else {
            redrawBox = intersect(unite(old.box, now.box), view.scissor);
        }
    }

    heldAge = reason == FullFrameReason::none ? held + 1 : 0;
    if (reason != FullFrameReason::none) {
        // The scene tells again, as it draws, whether and where the hero is.
        redrawBox = {view.scissor[0], view.scissor[1], view.scissor[2], view.scissor[3]};
        if (!(view == lastView) || fullAsked) matrixKnown = false;
        historyCount = 0;
    }
    std::move_backward(history.begin(), history.end() - 1, history.end());
    history[0] = now;
    historyCount = std::min(historyCount + 1, historyLength);
    lastView = view;
    fullAsked = false;
    lastDrawPresented = false;
}

}  // namespace

DrawTarget (*queryDrawTarget)() = queryWindowDrawTarget;

DrawTarget queryWindowDrawTarget() {
    if (!targetChecked) checkTarget();
    DrawTarget target{0, 0, SDL_GetAppState(), surface && (surface->flags & SDL_FULLSCREEN)};
    if (framebufferQueryable) glGetIntegerv(drawFramebufferBinding, &target.framebuffer);
    if (target.framebuffer == 0 && bufferAgeOffered) {
        void *display = glxCurrentDisplay();
        const unsigned long drawable = glxCurrentDrawable();
        unsigned int age = 0;
        if (display && drawable) glxQueryDrawable(display, drawable, glxBackBufferAge, &age);
        target.bufferAge = age <= unsigned(historyLength) ? int(age) : historyLength + 1;
    }
    return target;
}

void forceFullFrame() {
    fullAsked = true;
    // A new context or mode may offer other buffers.
    targetChecked = false;
}

void resetRedraw() {
    queryDrawTarget = queryWindowDrawTarget;
    buffersSeen = buffersReplaced;
    fullAsked = false;
    targetChecked = false;
    historyCount = 0;
    history.fill(DrawnFrame{});
    lastView = View{};
    matrixKnown = false;
    lastDrawPresented = false;
    drawnIntoFramebuffer = false;
    reason = FullFrameReason::firstFrame;
    redrawBox = PixelBox{};
    heldAge = 0;
}

bool beginSceneRedraw() {
    decide();
    if (reason != FullFrameReason::none) {
        glDisable(GL_SCISSOR_TEST);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Nothing of the scene shows under the overlay's opaque panel: leave those pixels alone.
        glScissor(sceneScissor[0], sceneScissor[1], sceneScissor[2], sceneScissor[3]);
        glEnable(GL_SCISSOR_TEST);
        return true;
    }
    if (isEmpty(redrawBox)) {
        glDisable(GL_SCISSOR_TEST);
        return false;
    }
    glScissor(redrawBox.x, redrawBox.y, redrawBox.w, redrawBox.h);
    glEnable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
}

void drawHero() {
    glGetFloatv(GL_MODELVIEW_MATRIX, heroModelview.data());
    glGetFloatv(GL_PROJECTION_MATRIX, heroProjection.data());
    glGetIntegerv(GL_VIEWPORT, heroViewport.data());
    matrixKnown = true;
    if (historyCount > 0) history[0].heroShown = true;
    drawObject(Wobbleri);
}

bool frameMustBePresented(bool overlayDrawn) {
    // A window's own back buffer is another buffer after the swap: which picture the window
    // shows then is not known, so it is always swapped.
    return overlayDrawn || !drawnIntoFramebuffer || reason != FullFrameReason::none ||
           !isEmpty(redrawBox);
}

void noteFramePresented() {
    lastDrawPresented = true;
}

bool lastFramePresented() {
    return lastDrawPresented;
}

FullFrameReason lastFullFrameReason() {
    return reason;
}

PixelBox lastRedrawBox() {
    return redrawBox;
}

int lastHeldFrameAge() {
    return heldAge;
}

bool heroScreenBox(PixelBox &box) {
    return matrixKnown && projectHero(heroPlacement(), box);
}
