// SPDX-License-Identifier: MIT
// webevents.cpp -- the browser's events as the game's SDL 1.2 loop expects them: activation,
// key repeat, the page's size and full screen
#include "webevents.h"

#include <SDL/SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "game.h"

namespace {

KeyRepeat repeatSetting = {0, 0};
HeldKey heldKey;
// The press that the repeats copy.
SDL_Event heldPress{};

// The page is active while it is shown and has the focus; it starts so, as the window does.
bool pageVisible = true, pageFocused = true, pageActive = true;

// The canvas's size the game was last asked to take, in the device's pixels: the page's layout
// moves the canvas without a resize of the window too (when its touch controls appear, or at full
// screen), so the size is looked at before every pass.
int askedWidth = 0, askedHeight = 0;

// Repeats handed on in one pass at most: a pass after a long stall does not flood the game.
constexpr int repeatLimit = 8;

}  // namespace

bool pageSize(int &width, int &height) {
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) !=
        EMSCRIPTEN_RESULT_SUCCESS)
        return false;
    const double ratio = emscripten_get_device_pixel_ratio();
    width = int(std::lround(cssWidth * ratio));
    height = int(std::lround(cssHeight * ratio));
    return width > 0 && height > 0;
}

namespace {

// The keys of the table of controls that are no letters, by the names the page gives them (its
// walk pad's places, and the full-screen key); emscripten's SDL has no key names.
struct KeyName {
    SDLKey sym;
    const char *name;
};
constexpr std::array<KeyName, 6> keyNames = {{
    {SDLK_UP, "up"},
    {SDLK_DOWN, "down"},
    {SDLK_LEFT, "left"},
    {SDLK_RIGHT, "right"},
    {SDLK_F1, "F1"},
    {SDLK_ESCAPE, "Esc"},
}};

}  // namespace

// A key's name on the page: one of the names above, the letter in upper case, or "" for a key
// the page has no name for.
extern "C" EMSCRIPTEN_KEEPALIVE const char *wobblerKeyName(int sym) {
    for (const KeyName &key : keyNames) {
        if (key.sym == sym) return key.name;
    }
    static char letter[2] = {};
    letter[0] = sym >= 'a' && sym <= 'z' ? char(sym - 'a' + 'A') : '\0';
    return letter;
}

// Emscripten's SDL takes one event at a time from its queue and adds none; SDL's own takes,
// looks at or adds any number, of a range of types, leaving the rest in their order.
int SDL_PeepEvents(SDL_Event *events, int numevents, SDL_eventaction what, Uint32 minType,
                   Uint32 maxType) {
    if (numevents < 0 || (numevents > 0 && !events && what != SDL_PEEKEVENT)) {
        SDL_SetError("SDL_PeepEvents: %d events at %p", numevents, static_cast<void *>(events));
        return -1;
    }
    if (what == SDL_ADDEVENT) {
        int added = 0;
        while (added < numevents && SDL_PushEvent(&events[added]) == 0) ++added;
        return added;
    }
    static std::vector<SDL_Event> queue;
    queue.clear();
    SDL_Event event;
    while (SDL_PollEvent(&event)) queue.push_back(event);
    int matched = 0;
    for (SDL_Event &queued : queue) {
        const bool match = queued.type >= minType && queued.type <= maxType &&
                           (events == nullptr || matched < numevents);
        if (match) {
            if (events) events[matched] = queued;
            ++matched;
            if (what == SDL_GETEVENT) continue;
        }
        SDL_PushEvent(&queued);
    }
    return matched;
}

// SDL 1.2's calls, which emscripten's SDL leaves empty.
int SDL_EnableKeyRepeat(int delay, int interval) {
    if (delay < 0 || interval < 0) {
        SDL_SetError("SDL_EnableKeyRepeat: delay %d and interval %d must not be negative", delay,
                     interval);
        return -1;
    }
    repeatSetting = {delay, interval};
    return 0;
}

void SDL_GetKeyRepeat(int *delay, int *interval) {
    if (delay) *delay = repeatSetting.delay;
    if (interval) *interval = repeatSetting.interval;
}

KeyRepeat keyRepeatSetting() {
    return repeatSetting;
}

bool nextKeyRepeat(uint32_t &due) {
    if (!heldKey.down || repeatSetting.delay <= 0) return false;
    due = heldKey.due;
    return true;
}

// The page goes to full screen and back itself, from the player's own press (F1 or its control):
// browsers grant full screen only to the handler of a press, not to the game's next frame, which
// is where the key table's F1 calls this. So the game's half does nothing, and succeeds.
int SDL_WM_ToggleFullScreen(SDL_Surface *) {
    return 1;
}

void initBrowserEvents() {
    askedWidth = askedHeight = 0;
}

void prepareBrowserEvents() {
    // Every event of the pass, in order; reused from pass to pass.
    static std::vector<SDL_Event> events;
    events.clear();
    const uint32_t now = SDL_GetTicks();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_KEYDOWN:
                if (keyPressed(heldKey, event.key.keysym.sym, now, repeatSetting)) {
                    heldPress = event;
                    events.push_back(event);
                }
                break;
            case SDL_KEYUP:
                keyReleased(heldKey, event.key.keysym.sym);
                events.push_back(event);
                break;
            case SDL_WINDOWEVENT:
                // The page's focus and visibility, which SDL 1.2 games know as activation.
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        pageFocused = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        pageFocused = false;
                        break;
                    case SDL_WINDOWEVENT_SHOWN:
                        pageVisible = true;
                        break;
                    case SDL_WINDOWEVENT_HIDDEN:
                        pageVisible = false;
                        break;
                    default:
                        break;
                }
                if (pageActive != (pageVisible && pageFocused)) {
                    pageActive = pageVisible && pageFocused;
                    SDL_Event active{};
                    active.active.type = SDL_ACTIVEEVENT;
                    active.active.gain = pageActive ? 1 : 0;
                    active.active.state = SDL_APPACTIVE | SDL_APPINPUTFOCUS;
                    events.push_back(active);
                }
                break;
            default:
                events.push_back(event);
                break;
        }
    }
    // The key's own repeats, a press each, as SDL would have queued them.
    const int repeats = repeatsDue(heldKey, now, repeatSetting, repeatLimit);
    for (int r = 0; r < repeats; ++r) events.push_back(heldPress);
    int width = 0, height = 0;
    if (pageSize(width, height) && (width != askedWidth || height != askedHeight)) {
        askedWidth = width;
        askedHeight = height;
        if (!surface || surface->w != width || surface->h != height) {
            SDL_Event resize{};
            resize.resize.type = SDL_VIDEORESIZE;
            resize.resize.w = width;
            resize.resize.h = height;
            events.push_back(resize);
        }
    }
    for (SDL_Event &kept : events) SDL_PushEvent(&kept);
}
