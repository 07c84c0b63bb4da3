// SPDX-License-Identifier: MIT
// webkeyrepeat_test.cpp -- the browser build's key repeat: SDL 1.2's rule over presses,
// releases and the clock (src/game/keyrepeat.cpp), which the page's own test measures end to end
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "keyrepeat.h"

namespace {

constexpr KeyRepeat gameRepeat = {100, 30};
constexpr int noLimit = INT_MAX;
constexpr int keyU = 'u', keyI = 'i';

// The ticks at which repeats are handed on when passes come at every tick of passes, while a
// key pressed at 0 is held until releasedAt.
std::vector<uint32_t> repeatTicks(const std::vector<uint32_t> &passes, uint32_t releasedAt,
                                  int limit = noLimit) {
    HeldKey held;
    EXPECT_TRUE(keyPressed(held, keyU, 0, gameRepeat));
    std::vector<uint32_t> ticks;
    for (uint32_t now : passes) {
        if (now >= releasedAt) keyReleased(held, keyU);
        for (int n = repeatsDue(held, now, gameRepeat, limit); n > 0; --n) ticks.push_back(now);
    }
    return ticks;
}

std::vector<uint32_t> everyMs(uint32_t from, uint32_t to, uint32_t step) {
    std::vector<uint32_t> ticks;
    for (uint32_t t = from; t <= to; t += step) ticks.push_back(t);
    return ticks;
}

TEST(WebKeyRepeat, FirstAfterTheDelayThenEveryInterval) {
    EXPECT_EQ(repeatTicks(everyMs(1, 200, 1), 1000), (std::vector<uint32_t>{100, 130, 160, 190}));
}

// Passes 45 ms apart (a slow page): each hands on every repeat due since the one before, so
// the count over a second is the one the interval gives.
TEST(WebKeyRepeat, SlowPassesKeepThePace) {
    const std::vector<uint32_t> ticks = repeatTicks(everyMs(45, 1080, 45), 2000);
    EXPECT_EQ(ticks.size(), size_t(1 + (1080 - 100) / 30));
    EXPECT_EQ(ticks.front(), 135u);
}

TEST(WebKeyRepeat, ReleaseStopsIt) {
    EXPECT_EQ(repeatTicks(everyMs(1, 400, 1), 150), (std::vector<uint32_t>{100, 130}));
}

TEST(WebKeyRepeat, AStallHandsOnAtMostTheLimit) {
    // Nothing for two seconds, then passes again: 8 at once, the next an interval later.
    const std::vector<uint32_t> ticks = repeatTicks({2000, 2029, 2030, 2060}, 5000, 8);
    EXPECT_EQ(ticks,
              (std::vector<uint32_t>{2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2030, 2060}));
}

TEST(WebKeyRepeat, TheBrowsersOwnRepeatIsDroppedAndOnlyTheLastKeyRepeats) {
    HeldKey held;
    EXPECT_TRUE(keyPressed(held, keyU, 0, gameRepeat));
    EXPECT_FALSE(keyPressed(held, keyU, 50, gameRepeat)) << "the browser's repeat of u";
    EXPECT_TRUE(keyPressed(held, keyI, 60, gameRepeat));
    EXPECT_EQ(repeatsDue(held, 159, gameRepeat, noLimit), 0);
    EXPECT_EQ(repeatsDue(held, 160, gameRepeat, noLimit), 1);
    EXPECT_EQ(held.sym, keyI);
    // u comes up while i is held: i goes on repeating.
    keyReleased(held, keyU);
    EXPECT_EQ(repeatsDue(held, 190, gameRepeat, noLimit), 1);
    keyReleased(held, keyI);
    EXPECT_EQ(repeatsDue(held, 400, gameRepeat, noLimit), 0);
}

TEST(WebKeyRepeat, NoneWhenTheGameAsksForNone) {
    HeldKey held;
    EXPECT_TRUE(keyPressed(held, keyU, 0, KeyRepeat{}));
    EXPECT_EQ(repeatsDue(held, 10000, KeyRepeat{}, noLimit), 0);
}

TEST(WebKeyRepeat, TheClockWrapping) {
    HeldKey held;
    const uint32_t press = UINT32_MAX - 50;
    EXPECT_TRUE(keyPressed(held, keyU, press, gameRepeat));
    EXPECT_EQ(repeatsDue(held, press + 99u, gameRepeat, noLimit), 0);
    EXPECT_EQ(repeatsDue(held, press + 130u, gameRepeat, noLimit), 2);
}

}  // namespace
