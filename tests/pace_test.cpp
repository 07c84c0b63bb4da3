// SPDX-License-Identifier: MIT
// pace_test.cpp -- frames paced to the display: the setting, when the plan says a frame is due
// and the next pass runs, and the real loop, which still runs one update step per millisecond
// while it shows at most one frame per refresh
#include "pace.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "frame.h"
#include "frameplan.h"
#include "game.h"
#include "models.h"
#include "pass.h"
#include "physics.h"
#include "renderer.h"
#include "startup.h"
#include "testsupport.h"

namespace {

struct SettingCase {
    const char *value;  // null: unset
    bool paced;
    double hertz;
    bool complains;  // not a setting: the display's pace, and a line on standard error
};

const SettingCase settingCases[] = {
    {nullptr, true, 0.0, false},   {"", true, 0.0, false},    {"on", true, 0.0, false},
    {"off", false, 0.0, false},    {"0", false, 0.0, false},  {"30", true, 30.0, false},
    {"144.5", true, 144.5, false}, {"fast", true, 0.0, true}, {"-5", true, 0.0, true},
    {"60Hz", true, 0.0, true},
};

TEST(Pace, TheSettingIsOnOffOrARate) {
    for (const SettingCase &c : settingCases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        beginCaptureStderr();
        const PacingSetting s = pacingSetting(c.value);
        const std::string said = endCaptureStderr();
        EXPECT_EQ(s.paced, c.paced);
        EXPECT_EQ(s.hertz, c.hertz);
        EXPECT_EQ(!said.empty(), c.complains) << said;
    }
}

// A frame that changes something (nothing drawn yet), or one that changes nothing (the record
// holds what it would show).
struct Frames {
    DrawnFrames drawn;
    FrameView now;
};

Frames frames(bool changed) {
    Frames f;
    f.now.view.scissor = {0, 150, 1024, 618};
    f.now.view.framebuffer = 7;
    if (!changed) {
        f.drawn.count = 1;
        f.drawn.view = f.now.view;
        f.drawn.heroes[0].boxKnown = true;
    }
    return f;
}

constexpr int64_t period = 16667;

// Against a frame due at 100000 on the beat, after a frame shown at lastShown.
struct TimingCase {
    const char *what;
    bool paced, swapWaits, changed;
    int64_t lastShown, clock;
    bool due, present;
    int64_t nextFrameAt, nextPassAt;
};

constexpr int64_t beat = 100000, shownLastBeat = beat - period, longAgo = 0;

const TimingCase timingCases[] = {
    {"unpaced, a change", false, false, true, shownLastBeat, 90000, true, true, 90000, 90000},
    {"unpaced, nothing changed: a millisecond's rest", false, false, false, shownLastBeat, 90000,
     true, false, 90000, 91000},
    {"paced, before the beat, a frame shown less than a refresh ago: it waits", true, false, true,
     shownLastBeat, 90000, false, false, beat, beat},
    {"paced, before the beat, nothing changed: it waits", true, false, false, longAgo, 90000, false,
     false, beat, beat},
    {"paced, before the beat, the last frame shown a refresh ago: at once, a new beat", true, false,
     true, longAgo, 90000, true, true, 90000 + period, 90000 + period},
    {"paced, within the wait's slack of the beat", true, false, true, shownLastBeat, 99500, true,
     true, beat + period, beat + period},
    {"paced, on the beat", true, false, true, shownLastBeat, beat, true, true, beat + period,
     beat + period},
    {"paced, a little late: the beat is kept", true, false, true, shownLastBeat, 105000, true, true,
     beat + period, beat + period},
    {"paced, a whole period late: a new beat", true, false, true, shownLastBeat, 130000, true, true,
     130000 + period, 130000 + period},
    {"paced, nothing changed on the beat: the next beat", true, false, false, shownLastBeat, beat,
     true, false, beat + period, beat + period},
    {"the swap waits: a change goes at once, the next pass too", true, true, true, shownLastBeat,
     90000, true, true, beat, 90000},
    {"the swap waits, nothing changed: the next beat", true, true, false, shownLastBeat, beat, true,
     false, beat + period, beat + period},
};

TEST(Pace, ThePlanSaysWhenTheFrameIsShownAndTheNextPassRuns) {
    for (const TimingCase &c : timingCases) {
        SCOPED_TRACE(c.what);
        const Frames f = frames(c.changed);
        DisplayPace pace;
        pace.paced = c.paced;
        pace.swapWaits = c.swapWaits;
        pace.period = period;
        pace.nextFrameAt = beat;
        pace.lastShownAt = c.lastShown;
        const DrawTarget target{7, 0, 0, false};
        const FramePlan plan = planFrame(f.drawn, target, f.now, pace, c.clock);
        EXPECT_EQ(plan.due, c.due);
        EXPECT_EQ(plan.present, c.present);
        EXPECT_EQ(plan.nextFrameAt, c.nextFrameAt);
        EXPECT_EQ(plan.nextPassAt, c.nextPassAt);
        EXPECT_EQ(plan.shownAt, c.present ? c.clock : c.lastShown);
        if (!plan.due) {
            EXPECT_FALSE(plan.drawOverlay);
            EXPECT_TRUE(isEmpty(plan.sceneBox)) << "a frame that waits draws nothing";
        }
    }
}

// A swap said to wait for the refresh that comes back at once, twice in a row, does not wait.
TEST(Pace, ASwapThatDoesNotWaitIsFound) {
    displayPace.paced = true;
    displayPace.swapWaits = true;
    displayPace.period = period;
    noteSwap(1000000, false);
    noteSwap(1000000 + period, true);
    EXPECT_TRUE(displayPace.swapWaits) << "a refresh apart";
    noteSwap(1000000 + period + 900, false);
    EXPECT_TRUE(displayPace.swapWaits) << "after a pass that swapped nothing";
    noteSwap(1000000 + period + 1800, true);
    EXPECT_FALSE(displayPace.swapWaits);
}

// A clock that only the test moves: the wait's sleeps move it a millisecond each, and the
// frame counter reads the same time.
struct HandPace {
    static inline int64_t clock = 0;
    static inline int sleeps = 0;
    static inline int pushAt = -1;  // the sleep after which a key press is queued; -1: none
    static inline int sleepsAfterPush = 0;
    static int64_t now() { return clock; }
    static uint32_t ticks() { return uint32_t(clock / 1000); }
    static void sleep(uint32_t milliseconds) {
        if (sleeps >= pushAt && pushAt >= 0) ++sleepsAfterPush;
        clock += int64_t(milliseconds) * 1000;
        if (++sleeps == pushAt) {
            SDL_Event press{};
            press.type = SDL_KEYDOWN;
            press.key.type = SDL_KEYDOWN;
            press.key.state = SDL_PRESSED;
            press.key.keysym.sym = SDLK_LEFT;
            SDL_PushEvent(&press);
        }
    }
    explicit HandPace(int push) {
        clock = 1000000000;
        sleeps = sleepsAfterPush = 0;
        pushAt = push;
        paceClock = now;
        paceDelay = sleep;
        displayPace = DisplayPace{};
        displayPace.paced = true;
        displayPace.period = period;
        displayPace.nextFrameAt = clock;
    }
    ~HandPace() {
        resetPace();
        frameTicks = SDL_GetTicks;
    }
    HandPace(const HandPace &) = delete;
    HandPace &operator=(const HandPace &) = delete;
};

// Only the events the test queues: the window's own (its map's expose, focus as the pointer
// comes and goes) would wake the wait too.
int onlyQueued(const SDL_Event *event) {
    return event->type != SDL_ACTIVEEVENT && event->type != SDL_VIDEOEXPOSE;
}

void dropEvents() {
    SDL_PumpEvents();
    for (SDL_Event e; SDL_PollEvent(&e);) {
    }
}

struct WakeCase {
    const char *what;
    int pushAt;  // the sleep after which a key is pressed; -1: none
};

const WakeCase wakeCases[] = {
    {"no input: it sleeps until the next refresh", -1},
    {"a key on the first millisecond", 1},
    {"a key in the middle of the wait", 7},
    {"a key on the last millisecond before the refresh", 15},
};

// After a frame shown on the beat the loop waits for the next refresh, looking for input after
// every millisecond's sleep: a key queued ends the wait before the next sleep, and is left in
// the queue for the pass.
TEST(Pace, InputEndsTheWaitWithinAMillisecond) {
    ASSERT_NO_FATAL_FAILURE(startShippedGame());
    showText = 0;
    SDL_SetEventFilter(onlyQueued);
    for (const WakeCase &c : wakeCases) {
        SCOPED_TRACE(c.what);
        dropEvents();
        HandPace pace(c.pushAt);
        const int64_t start = HandPace::clock;
        heroPart()->x += 0.5f;  // a change: the frame is shown
        lastTick = int32_t(SDL_GetTicks());
        runPass();
        ASSERT_TRUE(lastFramePlan().present);
        ASSERT_EQ(lastFramePlan().nextPassAt, start + period);
        waitForNextPass();
        if (c.pushAt < 0) {
            EXPECT_GE(HandPace::clock + 1000, start + period) << "woke before the refresh";
            EXPECT_LT(HandPace::clock, start + period + 1000) << "slept past the refresh";
        } else {
            EXPECT_EQ(HandPace::sleepsAfterPush, 0) << "slept on with a key queued";
            EXPECT_EQ(HandPace::sleeps, c.pushAt);
            SDL_Event e{};
            EXPECT_TRUE(SDL_PollEvent(&e) && e.type == SDL_KEYDOWN) << "the key left the queue";
        }
    }
    dropEvents();
    SDL_SetEventFilter(nullptr);
    freeGLResources();
}

// Five seconds of passes a millisecond apart (input keeps waking the loop), paced at 60 Hz: the
// frame-rate line counts the frames at the display's pace, shown or found unchanged, not the
// passes between them.
TEST(Pace, TheFrameRateLineCountsFramesAtTheDisplaysPace) {
    ASSERT_NO_FATAL_FAILURE(startShippedGame());
    showText = 0;
    for (bool walking : {false, true}) {
        SCOPED_TRACE(walking ? "walking" : "standing");
        HandPace pace(-1);
        resetFrameCounter();
        frameTicks = HandPace::ticks;
        // The counter's first line comes 5 s after its clock's start.
        HandPace::clock = 1000;
        displayPace.nextFrameAt = HandPace::clock;
        int due = 0, shown = 0, passes = 0;
        beginCaptureStdout();
        // Up to the first frame at the display's pace from the counter's 5 s on.
        for (; HandPace::ticks() < 5000 + 17; HandPace::clock += 1000, ++passes) {
            if (walking) heroPart()->x = -3.0f - 0.001f * float(passes);
            drawGLScene();
            due += lastFramePlan().due;
            shown += lastFramePlan().present;
        }
        const std::string printed = endCaptureStdout();
        int frames = 0;
        float seconds = 0.0f;
        ASSERT_EQ(sscanf(printed.c_str(), "%d frames in %g seconds", &frames, &seconds), 2)
            << printed;
        EXPECT_GE(seconds, 5.0f);
        EXPECT_LE(seconds, 5.017f);
        EXPECT_EQ(printed.find("FPS"), printed.rfind("FPS")) << "more than one line: " << printed;
        EXPECT_EQ(frames, due);
        // One a refresh, give or take the ends of the five seconds.
        const int refreshes = int(double(seconds) * 1e6 / double(period));
        EXPECT_GE(frames, refreshes - 2);
        EXPECT_LE(frames, refreshes + 2) << "more frames than refreshes";
        EXPECT_GT(passes, 4 * frames);
        if (walking) {
            EXPECT_GE(shown, frames - 2);
        } else {
            EXPECT_LE(shown, 1);
        }
    }
    freeGLResources();
}

// Focus as the pointer comes and goes would stop the game, and the loop would wait for it.
int noFocusEvents(const SDL_Event *event) {
    return event->type != SDL_ACTIVEEVENT;
}

// Walking for a second of SDL's clock through the game's own passes and waits, paced at 60 Hz:
// every millisecond runs one step (each prints the hero's place), each pass catches up all of
// them, and the passes and the swaps keep to the refresh instead of running hundreds a second.
TEST(Pace, TheUpdateStillRunsOneStepPerMillisecond) {
    ASSERT_NO_FATAL_FAILURE(startShippedGame());
    showText = 0;  // the intro read
    setenv("WOBBLER_PACING", "60", 1);
    startPacing();
    unsetenv("WOBBLER_PACING");
    ASSERT_TRUE(displayPace.paced);
    ASSERT_EQ(displayPace.period, period);
    SDL_SetEventFilter(noFocusEvents);

    // Up and Left held, as SDL hands the presses to the loop: he walks a circle.
    for (SDLKey key : {SDLK_UP, SDLK_LEFT}) {
        SDL_Event press{};
        press.type = SDL_KEYDOWN;
        press.key.type = SDL_KEYDOWN;
        press.key.state = SDL_PRESSED;
        press.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&press), 0) << SDL_GetError();
    }
    lastTick = int32_t(SDL_GetTicks());
    const int32_t startTick = lastTick;
    const uint64_t startPresented = framesPresented;
    const int64_t startClock = paceClock();
    int passes = 0, lagging = 0;
    beginCaptureStdout();
    while (int32_t(SDL_GetTicks()) - startTick < 1000) {
        const int32_t before = int32_t(SDL_GetTicks());
        runPass();
        lagging += lastTick < before;
        ++passes;
        waitForNextPass();
    }
    // The pass after the second's end catches up its last milliseconds.
    runPass();
    ++passes;
    const std::string printed = endCaptureStdout();
    const double seconds = double(paceClock() - startClock) / 1e6;
    const int32_t steps = lastTick - startTick;
    const auto presented = int(framesPresented - startPresented);

    std::istringstream lines(printed);
    int places = 0;
    for (std::string line; std::getline(lines, line);) places += line.find("FPS") == line.npos;
    EXPECT_EQ(moveForward, walkForward) << "the key press did not reach the game";
    EXPECT_EQ(lagging, 0) << "passes that left milliseconds for later";
    EXPECT_GE(steps, 1000);
    EXPECT_EQ(places, steps) << "steps that did not walk, or walked twice";
    // At most one swap per refresh, give or take the ends of the second; the passes that woke
    // for the key presses aside, as many passes.
    EXPECT_LE(presented, int(seconds * 1e6 / period) + 2);
    EXPECT_LE(passes, int(seconds * 1e6 / period) + 6);
    EXPECT_GE(presented, 5) << "walking showed almost nothing";
    std::printf("%d steps, %d passes, %d swaps in %.3f s\n", steps, passes, presented, seconds);
    SDL_SetEventFilter(nullptr);
    freeGLResources();
}

}  // namespace
