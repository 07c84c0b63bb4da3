// SPDX-License-Identifier: MIT
// speech.cpp -- the countdown slots and the speech box
#include "speech.h"

#include <GL/gl.h>

#include <cstring>

#include "fontengine.h"
#include "game.h"
#include "hotspots.h"
#include "layout.h"

std::array<int32_t, timerSlots> timer = {-1, -1, -1, -1, -1, -1, -1, -1,
                                         -1, -1, -1, -1, -1, -1, -1, -1};
int32_t timerCount = 0;
int32_t drawSpeechStatus = 0;
int32_t speechTimer = 0;
char tmpText1[speechRowLength + 1];
char tmpText2[speechRowLength + 1];
char tmpText3[speechRowLength + 1];
char tmpText4[speechRowLength + 1];
char tmpText5[speechRowLength + 1];

namespace {

// The rows top to bottom, with the HUD line each one is printed on.
const std::array<char *, speechRows> speechRowText = {tmpText1, tmpText2, tmpText3, tmpText4,
                                                      tmpText5};

// Handles are 0 .. -15 (slot 0 .. 15) or 2 (refused).
constexpr int32_t handleRefused = 2;
constexpr int32_t checkRunning = 2;
constexpr int32_t checkExpired = 1;

int32_t allocateTimer(int32_t t) {
    if (timerCount > timerSlots - 1) return handleRefused;
    for (int32_t slot = 0; slot < timerSlots; ++slot) {
        if (timer[slot] < 0) {
            ++timerCount;
            timer[slot] = t;
            return -slot;
        }
    }
    return handleRefused;
}

int32_t checkTimer(int32_t handle) {
    // A handle that names no slot was never handed out: nothing runs for it,
    // so it reads as expired, but there is no slot to give back either.
    if (handle < -(timerSlots - 1)) {
        action = verbIdle;
        return checkExpired;
    }
    if (timer[-handle] >= 0) return checkRunning;
    action = verbIdle;
    --timerCount;
    return checkExpired;
}

// Gives back the slot of a handle that was handed out, whether or not it has
// run down yet; a refused handle holds none.
void releaseTimer(int32_t handle) {
    if (handle > 0 || handle < -(timerSlots - 1)) return;
    timer[-handle] = -1;
    --timerCount;
}

}  // namespace

int32_t addAndCheckTimer(int32_t t) {
    return t > 0 ? allocateTimer(t) : checkTimer(t);
}

void runTimers() {
    for (int32_t &slot : timer) {
        if (slot >= 0) --slot;
    }
}

void clearTimers() {
    timer.fill(-1);
}

void addSpeech(const char *text, int32_t duration) {
    const size_t len = strlen(text);
    const size_t rows = len / speechRowLength;
    const size_t rest = len % speechRowLength;

    // A message that is replaced will never be checked again: its slot goes
    // back now, or every replacement would keep one until the pool ran dry.
    if (drawSpeechStatus == 2) releaseTimer(speechTimer);
    drawSpeechStatus = 2;
    // A duration of zero or less would turn the allocation into a check of
    // some slot; the shortest real countdown is the nearest sound meaning.
    speechTimer = addAndCheckTimer(duration > 0 ? duration : 1);
    for (char *row : speechRowText) memset(row, 0, speechRowLength + 1);
    action = verbBusy;

    // Cut by position only: the dialogue texts pad each speaker to a row of his own.
    const size_t fullRows = rows < speechRows ? rows : speechRows;
    for (size_t k = 0; k < fullRows; ++k)
        memcpy(speechRowText[k], text + speechRowLength * k, speechRowLength);
    if (rows < speechRows) memcpy(speechRowText[rows], text + speechRowLength * rows, rest);
}

void updateSpeech() {
    if (drawSpeechStatus == 2) drawSpeechStatus = addAndCheckTimer(speechTimer);
    if (drawSpeechStatus == 2) return;

    // The voyage has no way out but the end of its text.
    if (map == sceneVoyage) map = sceneIsland;
    action = verbIdle;
    // This frame draws no verb panel, and a key may come before the next one:
    // the verbs act on what is in reach now, not on what was named before
    // the message (on the island, not on the charterer left on the beach).
    closeObject = hotspotInReach();
}

void drawSpeech() {
    if (drawSpeechStatus != 2) return;
    glEnable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    for (int k = 0; k < speechRows; ++k) {
        if (speechRowText[k][0] != '\0')
            glPrint(speechRowX, panelTextY + speechRowStep * k, 1.0f, 1, "%s", speechRowText[k]);
    }
}

void resetSpeech() {
    clearTimers();
    timerCount = 0;
    drawSpeechStatus = 0;
    speechTimer = 0;
    for (char *row : speechRowText) memset(row, 0, speechRowLength + 1);
}
