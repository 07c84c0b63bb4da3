// SPDX-License-Identifier: MIT
// xscreen.h -- what the X server shows in the game's window, read through Xlib (for the test
// programs that run on X only; include it after the game's headers: Xlib's macros None, Bool
// and Status would rename what they declare)
#pragma once

#include <SDL/SDL.h>
#include <SDL/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

struct ScreenWindow {
    Display *display = nullptr;
    Window window = 0;
};

// The game's window once the server shows it (polled while SDL takes the events), with a 24-bit
// depth; false when it never comes on screen within 2 s: what is drawn before it is, is lost.
inline bool windowOnScreen(ScreenWindow &w) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0) return false;
    w.display = info.info.x11.display;
    w.window = info.info.x11.window;
    XWindowAttributes attributes{};
    for (int k = 0; k < 200; ++k) {
        SDL_PumpEvents();
        if (XGetWindowAttributes(w.display, w.window, &attributes) &&
            attributes.map_state == IsViewable)
            break;
        SDL_Delay(10);
    }
    return attributes.map_state == IsViewable && attributes.depth == 24;
}

inline int ignoreXError(Display *, XErrorEvent *) {
    return 0;
}

// What the server shows in the window's width x height from its top left, in GL's order (rows
// from the bottom, RGB); empty when it cannot be read.
inline std::vector<unsigned char> readScreen(const ScreenWindow &w, int width, int height) {
    // A window partly off a desktop's screen gives BadMatch, which Xlib's own handler would end
    // the test program for: an empty picture fails the comparison instead.
    XSync(w.display, False);
    XErrorHandler previous = XSetErrorHandler(ignoreXError);
    XImage *image =
        XGetImage(w.display, w.window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    XSync(w.display, False);
    XSetErrorHandler(previous);
    if (!image) return {};
    std::vector<unsigned char> rgb(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned long p = XGetPixel(image, x, height - 1 - y);
            unsigned char *out = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
            out[0] = (unsigned char)((p & image->red_mask) >> 16);
            out[1] = (unsigned char)((p & image->green_mask) >> 8);
            out[2] = (unsigned char)(p & image->blue_mask);
        }
    XDestroyImage(image);
    return rgb;
}
