// SPDX-License-Identifier: MIT
// keyrepeat.cpp -- SDL 1.2's key repeat as a rule over presses, releases and the clock: for the
// controls that are no keys (pad buttons, touch), and for a platform whose SDL keeps none
#include "keyrepeat.h"

bool keyPressed(HeldKey &held, int sym, uint32_t now, const KeyRepeat &repeat) {
    if (held.down && held.sym == sym) return false;
    held = {true, sym, now + uint32_t(repeat.delay)};
    return true;
}

void keyReleased(HeldKey &held, int sym) {
    if (held.down && held.sym == sym) held.down = false;
}

int repeatsDue(HeldKey &held, uint32_t now, const KeyRepeat &repeat, int limit) {
    if (!held.down || repeat.delay <= 0) return 0;
    const uint32_t step = uint32_t(repeat.interval > 0 ? repeat.interval : repeat.delay);
    int count = 0;
    // Due at or before now, on a clock that may wrap.
    while (int32_t(now - held.due) >= 0) {
        if (count == limit) {
            held.due = now + step;
            break;
        }
        ++count;
        held.due += step;
    }
    return count;
}
