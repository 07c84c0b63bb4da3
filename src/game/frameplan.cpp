// SPDX-License-Identifier: MIT
// frameplan.cpp -- one frame's plan: what it draws, and whether and when it is shown, made in one
// place from what the last frames drew, the buffer it draws into, what it would show and the
// display's pace
//
// A frame that would show what the window shows already is neither drawn nor swapped, on a
// framebuffer object as on the window's own back buffer: the window keeps its picture until the
// window system says it lost it (an expose asks for a whole frame). A frame that changes
// something draws the whole scene unless the buffer is known to hold one of the frames recorded
// here in the same view; then only the hero's pixels of that frame and of this one can differ,
// and the scene is drawn again inside the box round both. The overlay's panel lies below the
// scene's scissor: it is drawn again when what it shows changed, when the buffer holds another
// frame than the one shown last, or when the box reaches its rows. Paced, a frame waits for the
// display's next refresh: between two refreshes nothing drawn would be seen.
#include "frameplan.h"

#include <SDL/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "renderer.h"

namespace {

// Nothing drawn yet; WOBBLER_WHOLE_FRAMES set (and not 0) draws every frame whole, trusting
// nothing a buffer keeps: for a driver that loses pictures unsaid, or a drawing bug's hunt.
DrawnFrames startRecord() {
    DrawnFrames drawn;
    drawn.buffers = buffersReplaced;
    const char *whole = getenv("WOBBLER_WHOLE_FRAMES");
    drawn.everyFrameWhole = whole && *whole && strcmp(whole, "0") != 0;
    return drawn;
}

// The wait before a pass ends within this of the time it aims at (SDL_Delay's millisecond):
// a frame that close to its refresh counts as due.
constexpr int64_t dueSlack = 1000;
// Unpaced, a pass that showed nothing gives the processor back for this long.
constexpr int64_t unpacedYield = 1000;

PixelBox intersect(const PixelBox &a, const std::array<GLint, 4> &s) {
    const GLint x0 = std::max(a.x, s[0]), y0 = std::max(a.y, s[1]);
    const GLint x1 = std::min(a.x + a.w, s[0] + s[2]), y1 = std::min(a.y + a.h, s[1] + s[3]);
    if (x1 <= x0 || y1 <= y0) return PixelBox{};
    return {x0, y0, x1 - x0, y1 - y0};
}

// Which recorded frame the buffer holds (its index), or the reason none is known to be there.
FullFrameReason heldFrame(const DrawnFrames &drawn, const DrawTarget &target, int &index) {
    // A framebuffer object keeps what was drawn into it last, swap or no swap.
    const int age = target.framebuffer != 0 ? 1 : target.bufferAge;
    if (age <= 0) return FullFrameReason::bufferUnknown;
    if (age > drawn.count) return FullFrameReason::bufferTooOld;
    index = age - 1;
    return FullFrameReason::none;
}

// Why this frame, which changes something, draws the whole scene, or none.
FullFrameReason wholeReason(const DrawnFrames &drawn, const DrawTarget &target,
                            const FrameView &now, int &held) {
    if (drawn.wholeAsked || now.buffers != drawn.buffers) return FullFrameReason::asked;
    if (drawn.everyFrameWhole) return FullFrameReason::everyFrame;
    if (drawn.count == 0) return FullFrameReason::firstFrame;
    if (!(now.view == drawn.view)) return FullFrameReason::viewChanged;
    return heldFrame(drawn, target, held);
}

}  // namespace

DrawnFrames drawnFrames = startRecord();

FramePlan planFrame(const DrawnFrames &drawn, const DrawTarget &target, const FrameView &now,
                    const DisplayPace &pace, int64_t clock) {
    FramePlan plan;
    plan.shows = now;
    plan.shownAt = pace.lastShownAt;

    // What: a frame that would show what the window shows already draws nothing.
    const bool unchanged = !drawn.wholeAsked && !drawn.everyFrameWhole && drawn.count > 0 &&
                           now.buffers == drawn.buffers && now.view == drawn.view &&
                           now.hero == drawn.heroes[0].place && now.overlay == drawn.overlay;

    // When: the loop's own clock keeps the display's beat unless the swap waits for it itself.
    // Off the beat (input woke the pass), a change is shown at once if the last frame shown is
    // a whole refresh old (without the wait's slack, which would let frames shown off the beat
    // come faster than the display shows them); else it waits for the beat.
    const bool clockPaced = pace.paced && !pace.swapWaits;
    const bool onBeat = clock + dueSlack >= pace.nextFrameAt;
    const bool showsNow = !unchanged && clock >= pace.lastShownAt + pace.period;
    if (clockPaced && !onBeat && !showsNow) {
        plan.due = false;
        plan.reason = FullFrameReason::none;
        plan.nextFrameAt = plan.nextPassAt = pace.nextFrameAt;
        return plan;
    }
    // One refresh after the last beat; a frame a whole period late, or shown off the beat,
    // starts the beat anew; one the swap shows before its beat keeps it.
    if (!pace.paced)
        plan.nextFrameAt = clock;
    else if (!onBeat && !clockPaced)
        plan.nextFrameAt = pace.nextFrameAt;
    else if (onBeat && clock - pace.nextFrameAt < pace.period)
        plan.nextFrameAt = pace.nextFrameAt + pace.period;
    else
        plan.nextFrameAt = clock + pace.period;

    int held = 0;
    plan.reason = unchanged ? FullFrameReason::none : wholeReason(drawn, target, now, held);
    if (!unchanged && plan.reason == FullFrameReason::none) {
        const ShownHero &old = drawn.heroes[size_t(held)];
        PixelBox box;
        if (!old.boxKnown || !projectHero(drawn.heroMatrix, now.hero, box))
            plan.reason = FullFrameReason::heroUnknown;
        else if (!(old.place == now.hero))
            plan.sceneBox = intersect(unite(old.box, box), now.view.scissor);
    }
    if (plan.reason == FullFrameReason::none) {
        plan.heldAge = held + 1;
        // Only a picture of the frame shown last holds the panel as it was drawn or kept; the
        // box may reach the panel's top row, which the panel then covers again.
        plan.drawOverlay =
            !unchanged &&
            (plan.heldAge != 1 || !(now.overlay == drawn.overlay) ||
             (!isEmpty(plan.sceneBox) && plan.sceneBox.y < overlayPanelRows(now.overlay.viewport)));
    } else {
        const std::array<GLint, 4> &s = now.view.scissor;
        plan.sceneBox = {s[0], s[1], s[2], s[3]};
        plan.drawOverlay = true;
    }
    plan.present = !unchanged;
    plan.shownAt = plan.present ? clock : pace.lastShownAt;

    // The next pass: at once after a swap that waited for the display; else at the next due
    // frame, or unpaced a millisecond after a pass that showed nothing.
    if (!pace.paced)
        plan.nextPassAt = plan.present ? clock : clock + unpacedYield;
    else if (pace.swapWaits && plan.present)
        plan.nextPassAt = clock;
    else
        plan.nextPassAt = plan.nextFrameAt;
    return plan;
}

FramePlan wholeScenePlan() {
    FramePlan plan;
    plan.reason = FullFrameReason::asked;
    const std::array<GLint, 4> &s = sceneScissor;
    plan.sceneBox = {s[0], s[1], s[2], s[3]};
    plan.drawOverlay = true;
    return plan;
}

void recordFrame(DrawnFrames &drawn, const FramePlan &plan, const HeroMatrix &matrix) {
    // A frame that drew nothing leaves the picture, and the record, as they were.
    if (!plan.due || !plan.present) return;
    if (plan.reason != FullFrameReason::none) drawn.count = 0;
    drawn.heroMatrix = matrix;
    std::move_backward(drawn.heroes.begin(), drawn.heroes.end() - 1, drawn.heroes.end());
    ShownHero &shown = drawn.heroes[0];
    shown.place = plan.shows.hero;
    shown.boxKnown = projectHero(matrix, shown.place, shown.box);
    drawn.count = std::min(drawn.count + 1, int(drawn.heroes.size()));
    drawn.view = plan.shows.view;
    drawn.overlay = plan.shows.overlay;
    drawn.buffers = plan.shows.buffers;
    drawn.wholeAsked = false;
}

void forceFullFrame() {
    drawnFrames.wholeAsked = true;
    // A new context or mode may offer other buffers.
    forgetDrawTarget();
}

void resetFramePlan() {
    drawnFrames = startRecord();
    queryDrawTarget = queryWindowDrawTarget;
    forgetDrawTarget();
}
