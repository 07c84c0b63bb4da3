// SPDX-License-Identifier: MIT
// monkey.cpp -- a monkey at the keyboard: random X input for the game's window, from a seed that
// replays it
//
// Usage: monkey SEED EVENTS SECONDS   (DISPLAY: the display where the game's window is)
// Sends EVENTS input events spread over SECONDS: every key of the game's key table but Escape
// (pressed and released, arrows held down for a while), keys outside the table, window resizes down
// to 1 x 1, input focus taken away and given back, the pointer leaving and entering the window.
// Ends with every key released, the focus and the pointer in the window at 1024 x 768.
// Exit status 0 when the window was there to the end, 1 when it went away, 2 on bad usage.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

namespace {

constexpr const char *windowTitle = "Wobbler adventure";

// The game's key table without Escape, which would end the run.
constexpr std::array<KeySym, 10> tableKeys = {XK_e,  XK_i,    XK_p,     XK_t,    XK_u,
                                              XK_Up, XK_Down, XK_Right, XK_Left, XK_F1};
constexpr std::array<KeySym, 4> arrowKeys = {XK_Up, XK_Down, XK_Right, XK_Left};
// Keys the game has no use for, modifiers among them.
constexpr std::array<KeySym, 12> otherKeys = {XK_space,     XK_a,         XK_Return,   XK_Tab,
                                              XK_1,         XK_BackSpace, XK_F2,       XK_Shift_L,
                                              XK_Control_L, XK_Alt_L,     XK_KP_Enter, XK_q};

enum Kind {
    tableTap,
    arrowHold,
    otherTap,
    resize,
    focusOut,
    focusIn,
    pointerOut,
    pointerIn,
    kinds
};
constexpr const char *kindNames[kinds] = {
    "table key taps", "arrow holds and releases", "other key taps", "resizes", "focus losses",
    "focus gains",    "pointer leaves",           "pointer entries"};
// How often each kind is picked, out of the sum.
constexpr std::array<int, kinds> weights = {40, 15, 12, 8, 5, 5, 5, 5};

int ignoreErrors(Display *, XErrorEvent *) {
    return 0;
}

// The game's top-level window, found by its title (a mode change may give a new one).
Window findWindow(Display *display) {
    Window root = DefaultRootWindow(display), parent, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        char *name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (strcmp(name, windowTitle) == 0) found = children[i];
            XFree(name);
        }
    }
    if (children) XFree(children);
    return found;
}

struct Monkey {
    Display *display;
    Window window;
    std::mt19937 random;
    std::array<bool, arrowKeys.size()> held{};
    long events = 0;
    std::array<long, kinds> counts{};

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

    void key(KeySym sym, bool down) {
        KeyCode code = XKeysymToKeycode(display, sym);
        if (code == 0) return;
        XTestFakeKeyEvent(display, code, down, CurrentTime);
        ++events;
    }
    void tap(KeySym sym) {
        key(sym, true);
        XFlush(display);
        // Now and then long enough for the game's key repeat (100 ms).
        if (pick(10) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(120 + pick(200)));
        key(sym, false);
    }
    bool geometry(int &x, int &y, unsigned &w, unsigned &h) {
        Window root, child;
        unsigned border, depth;
        if (!XGetGeometry(display, window, &root, &x, &y, &w, &h, &border, &depth)) return false;
        return XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
    }
    void pointerInside() {
        int x, y;
        unsigned w, h;
        if (!geometry(x, y, w, h)) return;
        XTestFakeMotionEvent(display, -1, x + pick(int(w)), y + pick(int(h)), CurrentTime);
        ++events;
    }
    void pointerOutside() {
        int x, y;
        unsigned w, h;
        if (!geometry(x, y, w, h)) return;
        const int screenW = DisplayWidth(display, DefaultScreen(display));
        const int screenH = DisplayHeight(display, DefaultScreen(display));
        // The corner farthest from the window; a window that covers the
        // screen leaves nowhere else to go.
        int px = x > screenW - int(x + w) ? 0 : screenW - 1;
        int py = y > screenH - int(y + h) ? 0 : screenH - 1;
        XTestFakeMotionEvent(display, -1, px, py, CurrentTime);
        ++events;
    }
    void resizeWindow() {
        const int screenW = DisplayWidth(display, DefaultScreen(display));
        const int screenH = DisplayHeight(display, DefaultScreen(display));
        unsigned w, h;
        switch (pick(4)) {
            case 0:  // the smallest the server allows
                w = h = 1;
                break;
            case 1:  // tiny and thin
                w = 1 + pick(16);
                h = 1 + pick(16);
                break;
            default:
                w = 1 + pick(screenW);
                h = 1 + pick(screenH);
                break;
        }
        XResizeWindow(display, window, w, h);
        ++events;
    }

    void step() {
        int total = 0;
        for (int w : weights) total += w;
        int roll = pick(total), kind = 0;
        while (roll >= weights[kind]) roll -= weights[kind++];
        ++counts[kind];
        switch (kind) {
            case tableTap:
                tap(tableKeys[pick(tableKeys.size())]);
                break;
            case arrowHold: {
                int a = pick(arrowKeys.size());
                held[a] = !held[a];
                key(arrowKeys[a], held[a]);
                break;
            }
            case otherTap:
                tap(otherKeys[pick(otherKeys.size())]);
                break;
            case resize:
                resizeWindow();
                break;
            case focusOut:
                XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
                XSetInputFocus(display, None, RevertToNone, CurrentTime);
                ++events;
                break;
            case focusIn:
                XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
                ++events;
                break;
            case pointerOut:
                pointerOutside();
                break;
            case pointerIn:
                pointerInside();
                break;
        }
        XSync(display, False);
    }

    void settle() {
        for (size_t a = 0; a < held.size(); ++a)
            if (held[a]) key(arrowKeys[a], false);
        held.fill(false);
        XResizeWindow(display, window, 1024, 768);
        XSync(display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (Window current = findWindow(display)) window = current;
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
        pointerInside();
        XSync(display, False);
    }
};

}  // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: monkey SEED EVENTS SECONDS\n");
        return 2;
    }
    const unsigned long seed = strtoul(argv[1], nullptr, 0);
    const long wanted = strtol(argv[2], nullptr, 0);
    const double seconds = strtod(argv[3], nullptr);
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "monkey: cannot open the display\n");
        return 2;
    }
    int event, error, major, minor;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        fprintf(stderr, "monkey: the display has no XTEST extension\n");
        return 2;
    }
    // A window that goes away between two requests is noticed by the search
    // below, not by an error that ends the program.
    XSetErrorHandler(ignoreErrors);

    Monkey monkey{display, findWindow(display), std::mt19937(uint32_t(seed))};
    if (!monkey.window) {
        fprintf(stderr, "monkey: no window titled \"%s\"\n", windowTitle);
        return 1;
    }
    printf("monkey: seed %lu, %ld events over %g s\n", seed, wanted, seconds);
    fflush(stdout);
    XSetInputFocus(display, monkey.window, RevertToPointerRoot, CurrentTime);
    monkey.pointerInside();

    const auto start = std::chrono::steady_clock::now();
    const double pause = seconds / double(wanted);
    std::uniform_real_distribution<double> jitter(0.0, 2.0 * pause);
    for (long steps = 1; monkey.events < wanted; ++steps) {
        monkey.step();
        std::this_thread::sleep_for(std::chrono::duration<double>(jitter(monkey.random)));
        // Every so often: is the game's window still there?
        if (steps % 50 == 0) {
            Window current = findWindow(display);
            if (!current) {
                fprintf(stderr, "monkey: the window went away after %ld events\n", monkey.events);
                return 1;
            }
            monkey.window = current;
        }
    }
    monkey.settle();
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printf("monkey: %ld events in %.1f s:", monkey.events, took);
    for (int k = 0; k < kinds; ++k)
        printf("%s %ld %s", k ? "," : "", monkey.counts[k], kindNames[k]);
    printf("\n");
    const bool there = findWindow(display) != 0;
    XCloseDisplay(display);
    if (!there) fprintf(stderr, "monkey: the window is gone at the end\n");
    return there ? 0 : 1;
}
