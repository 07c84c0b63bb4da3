// SPDX-License-Identifier: MIT
// speechbox.cpp -- the speech box as the tests read it: its rows, its text, its message run out
#include "speechbox.h"

#include <gtest/gtest.h>

#include "actions.h"
#include "speech.h"

std::vector<std::string> shownRows() {
    return {tmpText1, tmpText2, tmpText3, tmpText4, tmpText5};
}

std::string shownText() {
    std::string text;
    for (const std::string &row : shownRows()) text += row;
    return text;
}

void expireMessage() {
    while (timer[size_t(-speechTimer)] >= 0) runTimers();
    EXPECT_EQ(addAndCheckTimer(speechTimer), 1) << "the message's slot did not read as expired";
    EXPECT_EQ(action, verbIdle) << "the verbs stay locked after the message";
}
