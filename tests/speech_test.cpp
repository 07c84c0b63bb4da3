// SPDX-License-Identifier: MIT
// speech_test.cpp -- the countdown slots and the speech box: row cuts, expiry, a full pool
#include "speech.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "actions.h"
#include "hud.h"
#include "scenes.h"
#include "speechbox.h"
#include "testsupport.h"

namespace {

// A text whose every position is recognisable: '0'..'9' then 'A'..'Z', repeating.
std::string patterned(size_t length) {
    static const char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::string text;
    for (size_t i = 0; i < length; ++i) text += alphabet[(i * 7 + i / 62) % 62];
    return text;
}

// A speaker's line filled with spaces to one full row.
std::string padded(const std::string &line) {
    return line + std::string(70 - line.size(), ' ');
}

struct Slice {
    size_t offset, count;
};

struct CutCase {
    const char *name;
    std::string text;
    size_t expectedLength;
    // Each shown row as a slice of the text; a count of 0 is an empty row.
    std::vector<Slice> slices;
    // For the dialogues: the rows as the story writes them (empty: use slices).
    std::vector<std::string> rows;
};

std::vector<CutCase> cutCases() {
    const std::string departure1 =
        "Garvik: Okay, you seem to have enough money. Where do you want to go?";
    const std::string departure2 =
        "Wobbler: Thanks Garvik! Let's go to secret island and search the mystical "
        "refrigerator!";
    const std::string loan1 =
        "Wobbler: Hi! Can I loan some money? I got these fine items for pawn.";
    const std::string loan2 =
        "Officer: Sure, here is 5000 pieces of gold for you. Remember to pay them back!";
    return {
        {"Short", patterned(32), 32, {{0, 32}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}, {}},
        {"OneFullRow", patterned(70), 70, {{0, 70}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}, {}},
        {"FourRowsAndARest",
         patterned(312),
         312,
         {{0, 70}, {70, 70}, {140, 70}, {210, 70}, {280, 32}},
         {}},
        {"TooLong", patterned(400), 400, {{0, 70}, {70, 70}, {140, 70}, {210, 70}, {280, 70}}, {}},
        {"Charter",
         padded("Wobbler: Hi! Can I charter a ship?") +
             padded("Garvik: Hi! I'm Garvik and I can charter a ship for you for 5000") +
             padded("pieces of gold. Do you have any money?") +
             padded("Wobbler: No, I don't have money.") + "Garvik: Then you won't get ship!",
         312,
         {},
         {padded("Wobbler: Hi! Can I charter a ship?"),
          padded("Garvik: Hi! I'm Garvik and I can charter a ship for you for 5000"),
          padded("pieces of gold. Do you have any money?"),
          padded("Wobbler: No, I don't have money."), "Garvik: Then you won't get ship!"}},
        {"Departure",
         departure1 + " " + departure2,
         157,
         {},
         {"Garvik: Okay, you seem to have enough money. Where do you want to go? ",
          "Wobbler: Thanks Garvik! Let's go to secret island and search the mysti",
          "cal refrigerator!", "", ""}},
        {"LoanRequest",
         padded("Wobbler: Hi! Can I loan some money?") +
             padded("Officer: Sure, if you will give me some items for pawn.") +
             "Wobbler: I have to go and look for something to give to him.",
         200,
         {},
         {padded("Wobbler: Hi! Can I loan some money?"),
          padded("Officer: Sure, if you will give me some items for pawn."),
          "Wobbler: I have to go and look for something to give to him.", "", ""}},
        {"Loan",
         loan1 + "  " + loan2,
         148,
         {},
         {"Wobbler: Hi! Can I loan some money? I got these fine items for pawn.  ",
          "Officer: Sure, here is 5000 pieces of gold for you. Remember to pay th", "em back!", "",
          ""}},
    };
}

void PrintTo(const CutCase &c, std::ostream *os) {
    *os << c.name;
}

class RowCut : public testing::TestWithParam<CutCase> {};

TEST_P(RowCut, CutsByPositionIntoFiveRowsOfSeventy) {
    const CutCase &c = GetParam();
    ASSERT_EQ(c.text.size(), c.expectedLength);
    std::vector<std::string> expected = c.rows;
    for (const Slice &s : c.slices) expected.push_back(c.text.substr(s.offset, s.count));
    ASSERT_EQ(expected.size(), 5u);

    // A long message first: the new one must leave nothing of it behind.
    addSpeech(patterned(400).c_str(), 1000);
    addSpeech(c.text.c_str(), 3000);

    EXPECT_EQ(shownRows(), expected);
    for (const char *row : {tmpText1, tmpText2, tmpText3, tmpText4, tmpText5})
        EXPECT_EQ(row[70], '\0');
    EXPECT_EQ(drawSpeechStatus, 2);
    EXPECT_EQ(action, verbBusy);
}

INSTANTIATE_TEST_SUITE_P(Texts, RowCut, testing::ValuesIn(cutCases()),
                         [](const testing::TestParamInfo<CutCase> &testInfo) {
                             return std::string(testInfo.param.name);
                         });

TEST(StoryTexts, IntroFillsTwoRows) {
    ASSERT_EQ(strlen(introText), 128u);
    addSpeech(introText, 5000);
    EXPECT_EQ(std::string(tmpText1),
              "Once upon a time there was a wobbler who didn't like summer because it");
    EXPECT_EQ(std::string(tmpText2), " was too hot. Now he must find the mystical refrigerator!!");
    EXPECT_EQ(tmpText3[0], '\0');
}

// The speech box's half of a frame: the check for the message's end, then its rows.
void speechFrame() {
    updateSpeech();
    drawSpeech();
}

// Every frame of the game checks the message; one tick per millisecond.
TEST(Expiry, MessageOfTwoSecondsExpiresOnTheCheckAfterTick2001) {
    ASSERT_TRUE(openGLWindow());
    addSpeech("Hmm. I found some cool stuff here, cool!", 2000);
    const int32_t handle = speechTimer;
    for (int tick = 1; tick <= 2000; ++tick) {
        runTimers();
        speechFrame();
        ASSERT_EQ(drawSpeechStatus, 2) << "expired early, after tick " << tick;
        ASSERT_EQ(action, verbBusy);
    }
    runTimers();
    speechFrame();
    EXPECT_EQ(drawSpeechStatus, 1);
    EXPECT_EQ(action, verbIdle);
    EXPECT_EQ(timerCount, 0);
    EXPECT_LT(timer[-handle], 0);
}

TEST(Expiry, TicksWithoutFramesCatchUpOnTheNextCheck) {
    ASSERT_TRUE(openGLWindow());
    addSpeech("It's a door, you stupid.", 3000);
    for (int tick = 0; tick < 3000; ++tick) runTimers();
    speechFrame();
    EXPECT_EQ(drawSpeechStatus, 2);
    runTimers();
    speechFrame();
    EXPECT_EQ(drawSpeechStatus, 1);
}

TEST(Expiry, IntroTakesSlotZeroAndItsHandleReadsAsSlotZero) {
    ASSERT_TRUE(openGLWindow());
    addSpeech(introText, 5000);
    ASSERT_EQ(speechTimer, 0);
    EXPECT_EQ(timer[0], 5000);
    EXPECT_EQ(timerCount, 1);

    // The check of handle 0 must look at slot 0 and take nothing new.
    runTimers();
    speechFrame();
    EXPECT_EQ(drawSpeechStatus, 2);
    EXPECT_EQ(timerCount, 1);
    EXPECT_EQ(timer[0], 4999);
    for (int slot = 1; slot < timerSlots; ++slot) EXPECT_EQ(timer[slot], -1) << "slot " << slot;

    for (int tick = 0; tick < 5000; ++tick) runTimers();
    speechFrame();
    EXPECT_EQ(drawSpeechStatus, 1);
    EXPECT_EQ(timerCount, 0);
}

// Sixteen running countdowns of its own leave no slot for a message: it shows
// and never expires by itself.
TEST(Expiry, MessageWithEverySlotTakenShowsAndNeverExpiresByItself) {
    ASSERT_TRUE(openGLWindow());
    for (int i = 0; i < timerSlots; ++i) addAndCheckTimer(2000);
    ASSERT_EQ(timerCount, 16);
    addSpeech("I need to get some money.", 2000);
    EXPECT_EQ(speechTimer, 2);
    EXPECT_EQ(std::string(tmpText1), "I need to get some money.");

    for (int frame = 0; frame < 1000; ++frame) {
        for (int tick = 0; tick < 20; ++tick) runTimers();
        speechFrame();
        ASSERT_EQ(drawSpeechStatus, 2) << "frame " << frame;
    }
    // Every slot has long run out, but nothing checks them.
    for (int slot = 0; slot < timerSlots; ++slot) EXPECT_LT(timer[slot], 0);
    EXPECT_EQ(timerCount, 16);
    EXPECT_EQ(action, verbBusy);
    EXPECT_EQ(std::string(tmpText1), "I need to get some money.");
}

// A message that replaces one still showing takes over its slot: the old
// countdown is never checked again, so it must not stay counted.
TEST(Expiry, ReplacedMessageGivesBackItsSlot) {
    ASSERT_TRUE(openGLWindow());
    addSpeech("It's a green box with some stuff inside.", 3000);
    addSpeech("It's an empty green box.", 1000);
    EXPECT_EQ(timerCount, 1);
    EXPECT_EQ(speechTimer, 0);
    EXPECT_EQ(timer[0], 1000);
    for (int slot = 1; slot < timerSlots; ++slot) EXPECT_LT(timer[slot], 0) << "slot " << slot;
    for (int tick = 0; tick < 1001; ++tick) runTimers();
    speechFrame();
    EXPECT_EQ(drawSpeechStatus, 1);
    EXPECT_EQ(timerCount, 0);
    EXPECT_EQ(action, verbIdle);
}

// However many messages replace one another, the pool never runs dry and the
// last one expires on time (a key held through a story text does this).
TEST(Expiry, SeventeenMessagesInARowTheLastStillExpires) {
    ASSERT_TRUE(openGLWindow());
    for (int i = 0; i < 17; ++i) {
        addSpeech("That makes no sense.", 2000);
        ASSERT_NE(speechTimer, 2) << "message " << i + 1 << " found no slot";
        runTimers();
        speechFrame();
    }
    EXPECT_EQ(timerCount, 1);
    addSpeech("I need to get some money.", 2000);
    for (int tick = 0; tick < 2000; ++tick) runTimers();
    speechFrame();
    EXPECT_EQ(drawSpeechStatus, 2);
    runTimers();
    speechFrame();
    EXPECT_EQ(drawSpeechStatus, 1);
    EXPECT_EQ(action, verbIdle);
    EXPECT_EQ(timerCount, 0);
}

// A refused allocation leaves handle 2, and checking 2 asks for a fresh 2 ms
// slot: when that is granted the message ends at once without a last row.
TEST(Expiry, RefusedHandleIsCheckedAsATwoMillisecondRequest) {
    ASSERT_TRUE(openGLWindow());
    timerCount = 16;
    addSpeech("It's too big to pick up", 2000);
    ASSERT_EQ(speechTimer, 2);
    timerCount = 0;
    map = sceneVoyage;
    speechFrame();
    EXPECT_EQ(drawSpeechStatus, 0);
    EXPECT_EQ(timer[0], 2);
    EXPECT_EQ(timerCount, 1);
    EXPECT_EQ(action, verbIdle);
    EXPECT_EQ(map, sceneIsland);
}

TEST(Timers, AllocationTakesTheFirstFreeSlot) {
    EXPECT_EQ(addAndCheckTimer(10), 0);
    EXPECT_EQ(addAndCheckTimer(20), -1);
    EXPECT_EQ(addAndCheckTimer(30), -2);
    EXPECT_EQ(timerCount, 3);
    for (int tick = 0; tick < 11; ++tick) runTimers();
    EXPECT_LT(timer[0], 0);
    EXPECT_EQ(timer[1], 9);
    // A freed slot is taken again before the later ones.
    EXPECT_EQ(addAndCheckTimer(5), 0);
    EXPECT_EQ(timerCount, 4);
}

TEST(Timers, CheckReportsRunningThenExpiredAndReleases) {
    action = verbBusy;
    const int32_t handle = addAndCheckTimer(3);
    ASSERT_EQ(handle, 0);
    const int32_t other = addAndCheckTimer(100);
    for (int tick = 0; tick < 3; ++tick) {
        runTimers();
        EXPECT_EQ(addAndCheckTimer(other), 2);
        EXPECT_EQ(addAndCheckTimer(handle), 2);
    }
    EXPECT_EQ(action, verbBusy);
    runTimers();
    EXPECT_EQ(addAndCheckTimer(handle), 1);
    EXPECT_EQ(action, verbIdle);
    EXPECT_EQ(timerCount, 1);
}

TEST(Timers, FullPoolRefuses) {
    for (int i = 0; i < timerSlots; ++i) ASSERT_EQ(addAndCheckTimer(100), -i);
    EXPECT_EQ(addAndCheckTimer(100), 2);
    EXPECT_EQ(timerCount, 16);
}

TEST(Timers, CheckOfAHandleBeyondThePoolTouchesNoSlot) {
    addAndCheckTimer(50);
    for (int32_t handle : {-16, -1000, INT_MIN}) {
        EXPECT_EQ(addAndCheckTimer(handle), 1) << handle;
        EXPECT_EQ(timerCount, 1) << handle;
    }
    EXPECT_EQ(timer[0], 50);
}

TEST(Timers, ClearFreesEverySlot) {
    for (int i = 0; i < 5; ++i) addAndCheckTimer(100);
    clearTimers();
    for (int slot = 0; slot < timerSlots; ++slot) EXPECT_EQ(timer[slot], -1);
    runTimers();
    for (int slot = 0; slot < timerSlots; ++slot) EXPECT_EQ(timer[slot], -1);
}

TEST(Timers, NonPositiveDurationStillShowsAndNeverChecksASlot) {
    ASSERT_TRUE(openGLWindow());
    addAndCheckTimer(100);
    addSpeech("Look! I'm stupid!.", 0);
    EXPECT_EQ(drawSpeechStatus, 2);
    EXPECT_EQ(speechTimer, -1);
    EXPECT_EQ(timerCount, 2);
    EXPECT_EQ(timer[0], 100);
}

}  // namespace
