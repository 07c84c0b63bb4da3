// SPDX-License-Identifier: MIT
// redraw.cpp -- which pixels a frame must draw again: the whole window, or only where the hero
// was and is, when the picture the buffer holds is known
//
// In a fixed-camera scene nothing but the hero moves, and the overlay paints its opaque panel
// whole every frame. So when the buffer this frame draws into still holds an earlier frame of
// the same view, only the hero's pixels of that frame and of this one can differ: the scene is
// cleared and drawn again inside the box round both, scissored, exactly as the full frame
// draws it there. Whether the buffer holds such a frame is asked, never assumed: a framebuffer
// object (sdl12-compat draws into one of its own and copies it to the window at the swap) keeps
// what was drawn into it, and GLX_EXT_buffer_age says how many swaps old the window's back
// buffer is. Anything else, and anything the box cannot see, draws the whole window.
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
// Pixels added on every side of a box: the vertices are projected here in double precision,
// GL's in float, and a pixel whose centre a triangle touches belongs to it.
constexpr GLint boxMargin = 2;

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

// The hero's frame as the scene places him: model-view before his placement, the projection
// and the viewport, kept by drawHero within the current view.
bool matrixKnown = false;
std::array<GLfloat, 16> heroModelview{}, heroProjection{};
std::array<GLint, 4> heroViewport{};

FullFrameReason reason = FullFrameReason::firstFrame;
PixelBox redrawBox;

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

// Column-major 4 x 4 matrices, as GL keeps them.
using Matrix = std::array<double, 16>;

Matrix multiply(const Matrix &a, const Matrix &b) {
    Matrix r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[c * 4 + k];
            r[c * 4 + row] = sum;
        }
    return r;
}

Matrix translation(double x, double y, double z) {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

// glRotatef's matrix about one of the axes (0 x, 1 y, 2 z).
Matrix rotation(double degrees, int axis) {
    const double radians = degrees * 0.017453292519943295;
    const double c = std::cos(radians), s = std::sin(radians);
    Matrix r = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    r[a * 4 + a] = c;
    r[a * 4 + b] = s;
    r[b * 4 + a] = -s;
    r[b * 4 + b] = c;
    return r;
}

Matrix toMatrix(const std::array<GLfloat, 16> &m) {
    Matrix r{};
    std::copy(m.begin(), m.end(), r.begin());
    return r;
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
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    for (int p = 0; p < Wobbleri.partCount; ++p) {
        const ModelPart &part = Wobbleri.parts[p];
        // Part 0's placement is the one kept in the history; the others are the model's own.
        const float *v = p == 0 ? place.values.data() : &part.x;
        m = multiply(m, translation(v[0], v[1], v[2]));
        m = multiply(m, rotation(v[3], 0));
        m = multiply(m, rotation(v[4], 1));
        m = multiply(m, rotation(v[5], 2));
        for (int32_t t = 0; t < part.triangleCount; ++t)
            for (const ModelCorner &corner : part.triangles[t].corners) {
                const double x = corner.vertex[0], y = corner.vertex[1], z = corner.vertex[2];
                const double cx = m[0] * x + m[4] * y + m[8] * z + m[12];
                const double cy = m[1] * x + m[5] * y + m[9] * z + m[13];
                const double cw = m[3] * x + m[7] * y + m[11] * z + m[15];
                if (!(cw > 1e-6)) return false;
                minX = std::min(minX, cx / cw);
                maxX = std::max(maxX, cx / cw);
                minY = std::min(minY, cy / cw);
                maxY = std::max(maxY, cy / cw);
            }
    }
    if (minX > maxX) return true;  // no triangles: nothing of him to draw
    const auto window = [](double ndc, GLint origin, GLint size) {
        return origin + (ndc + 1.0) * 0.5 * size;
    };
    const double left = window(minX, heroViewport[0], heroViewport[2]);
    const double right = window(maxX, heroViewport[0], heroViewport[2]);
    const double bottom = window(minY, heroViewport[1], heroViewport[3]);
    const double top = window(maxY, heroViewport[1], heroViewport[3]);
    // Far outside the window a box is simply the window's; keep the numbers in range.
    const auto clampPixel = [](double v) { return GLint(std::max(-1e6, std::min(1e6, v))); };
    const GLint x0 = clampPixel(std::floor(left)) - boxMargin;
    const GLint y0 = clampPixel(std::floor(bottom)) - boxMargin;
    const GLint x1 = clampPixel(std::ceil(right)) + boxMargin;
    const GLint y1 = clampPixel(std::ceil(top)) + boxMargin;
    box = {x0, y0, x1 - x0, y1 - y0};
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

bool isEmpty(const PixelBox &b) {
    return b.w <= 0 || b.h <= 0;
}

PixelBox unite(const PixelBox &a, const PixelBox &b) {
    if (isEmpty(a)) return b;
    if (isEmpty(b)) return a;
    const GLint x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const GLint x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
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
    reason = FullFrameReason::firstFrame;
    redrawBox = PixelBox{};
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

void noteFramePresented() {
    lastDrawPresented = true;
}

FullFrameReason lastFullFrameReason() {
    return reason;
}

PixelBox lastRedrawBox() {
    return redrawBox;
}

bool heroScreenBox(PixelBox &box) {
    return matrixKnown && projectHero(heroPlacement(), box);
}
