// SPDX-License-Identifier: MIT
// wmdelete.cpp -- asks a window to close the way a window manager does (WM_DELETE_WINDOW)
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

// Sends the window a WM_PROTOCOLS client message, a request its program may act on or ignore,
// instead of destroying it. Exit status 0 means the event was sent, not that the window closed.
int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: wmdelete WINDOW-ID\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "wmdelete: cannot open the display\n");
        return 1;
    }
    const Window window = strtoul(argv[1], nullptr, 0);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    // XSendEvent only queues the request; XSync waits until the server has processed it, before
    // the connection closes.
    XSync(display, False);
    XCloseDisplay(display);
    return sent ? 0 : 1;
}
