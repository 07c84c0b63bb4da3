// SPDX-License-Identifier: MIT
// actions_test.cpp -- the verb responses, the story rules and the nearest-hotspot check
#include "actions.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "fontengine.h"
#include "hotspots.h"
#include "inventory.h"
#include "models.h"
#include "renderer.h"
#include "scenes.h"
#include "speech.h"
#include "speechbox.h"
#include "testsupport.h"

namespace {

// A slot counts down from its duration, and a negative value marks it free, so a slot that stands
// at exactly 0 still counts as running here.
bool anySlotRunning() {
    for (int32_t slot : timer) {
        if (slot >= 0) return true;
    }
    return false;
}

std::string padRow(std::string row) {
    row.resize(70, ' ');
    return row;
}

// The last speaker is left unpadded in each dialogue, because the text is compared whole and ends
// with its last character.
const std::string charterDialogue =
    padRow("Wobbler: Hi! Can I charter a ship?") +
    padRow("Garvik: Hi! I'm Garvik and I can charter a ship for you for 5000") +
    padRow("pieces of gold. Do you have any money?") + padRow("Wobbler: No, I don't have money.") +
    "Garvik: Then you won't get ship!";
// No padRow() here: the first sentence has 69 characters, so the single space completes the row of
// 70 and Wobbler still starts on a new one. His own 87 characters then run on into a third row.
const std::string departureDialogue =
    std::string("Garvik: Okay, you seem to have enough money. Where do you want to go?") + " " +
    "Wobbler: Thanks Garvik! Let's go to secret island and search the mystical refrigerator!";
const std::string loanRequestDialogue =
    padRow("Wobbler: Hi! Can I loan some money?") +
    padRow("Officer: Sure, if you will give me some items for pawn.") +
    "Wobbler: I have to go and look for something to give to him.";
// The same by hand with two spaces: 68 characters and 2 make 70.
const std::string loanDialogue =
    std::string("Wobbler: Hi! Can I loan some money? I got these fine items for pawn.") + "  " +
    "Officer: Sure, here is 5000 pieces of gold for you. Remember to pay them back!";

const std::string noSense = "That makes no sense.";
const std::string moneyRefusal = "Why would I talk to him? I need to get a ship.";
const std::string needMoney = "I need to get some money.";

// The hero and the box, as the loader would have placed them, without data/.
class Verbs : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests move him by writing heroPart, and read from it where a scene switch has put
        // him.
        placeHeroAtStart(heroPart);
        Box.partCount = 1;
        Box.parts = &boxPart;
        boxPart.x = -14.0f;
        boxPart.y = -14.0f;
        clearTimers();
    }
    // The models reach into parts that are members of this fixture, and gtest destroys the fixture
    // after each test. Emptying both models keeps the globals from pointing at dead memory when
    // the next test begins.
    void TearDown() override {
        Wobbleri = Model{};
        Box = Model{};
    }
    // As the verb keys do: the verb goes into action, then the dispatcher runs.
    void verb(int32_t v) {
        // Overwrites whatever action held, verbBusy included. A test that makes the hero speak
        // more than once therefore calls expireMessage() in between, to end the first message
        // properly.
        action = v;
        actionFunction();
    }
    ModelPart heroPart{};
    ModelPart boxPart{};
};

// One cell of a response table: which thing is asked, with which verb, and what must follow. A
// hotspot of 0 or more selects the hotspot table and leaves item unused; -1 selects the item
// table.
struct Answer {
    const char *what;
    int32_t hotspot;  // -1: an item answers
    int32_t item;
    int32_t verb;
    std::string text;  // empty: the scene switches, or nothing happens
    // Compared only when text is not empty; the silent rows carry 0 as a filler.
    int32_t duration;
    int32_t scene;  // scene after the verb
};

// gtest finds this overload through the argument's namespace and prints the row's name in failure
// messages instead of its raw bytes. It has to stay in the same namespace as the type.
void PrintTo(const Answer &a, std::ostream *os) {
    *os << a.what;
}

class ResponseTable : public Verbs, public ::testing::WithParamInterface<Answer> {};

// Every cell of both tables, with the story at its start.
const std::vector<Answer> answers = {
    {"box use", 0, 0, verbUse, noSense, 2000, sceneHouse},
    {"box examine", 0, 0, verbExamine, "It's a green box with some stuff inside.", 3000,
     sceneHouse},
    {"box talk", 0, 0, verbTalk, "I can't talk to a box!", 2000, sceneHouse},
    {"box pick up", 0, 0, verbPickUp, "Hmm. I found some cool stuff here, cool!", 3000, sceneHouse},
    {"door use", 1, 0, verbUse, "", 0, sceneBeach},
    {"door examine", 1, 0, verbExamine, "It's a door, you stupid.", 3000, sceneHouse},
    {"door talk", 1, 0, verbTalk, noSense, 2000, sceneHouse},
    {"door pick up", 1, 0, verbPickUp, noSense, 2000, sceneHouse},
    {"home door use", 2, 0, verbUse, "", 0, sceneHouse},
    {"home door examine", 2, 0, verbExamine, "It's a door, you stupid.", 3000, sceneBeach},
    {"home door talk", 2, 0, verbTalk, noSense, 2000, sceneBeach},
    {"home door pick up", 2, 0, verbPickUp, noSense, 2000, sceneBeach},
    {"bank door (beach) use", 3, 0, verbUse, "", 0, sceneBank},
    {"bank door (beach) examine", 3, 0, verbExamine, "It's the door to bank.", 3000, sceneBeach},
    {"bank door (beach) talk", 3, 0, verbTalk, noSense, 2000, sceneBeach},
    {"bank door (beach) pick up", 3, 0, verbPickUp, noSense, 2000, sceneBeach},
    {"charterer use", 4, 0, verbUse, noSense, 2000, sceneBeach},
    {"charterer examine", 4, 0, verbExamine, "He's the butt-ugly shipcharter dude.", 3000,
     sceneBeach},
    {"charterer talk", 4, 0, verbTalk, charterDialogue, 12000, sceneBeach},
    {"charterer pick up", 4, 0, verbPickUp, noSense, 2000, sceneBeach},
    {"officer use", 5, 0, verbUse, noSense, 2000, sceneBank},
    {"officer examine", 5, 0, verbExamine, "He's the butt-ugly bank officer.", 3000, sceneBank},
    {"officer talk", 5, 0, verbTalk, moneyRefusal, 5000, sceneBank},
    {"officer pick up", 5, 0, verbPickUp, noSense, 2000, sceneBank},
    {"bank door use", 6, 0, verbUse, "", 0, sceneBeach},
    {"bank door examine", 6, 0, verbExamine, "It's the door to bank.", 3000, sceneBank},
    {"bank door talk", 6, 0, verbTalk, noSense, 2000, sceneBank},
    {"bank door pick up", 6, 0, verbPickUp, noSense, 2000, sceneBank},
    {"button use", 7, 0, verbUse, "", 0, sceneEnding},
    {"button examine", 7, 0, verbExamine, "It's some kind of weird button.", 3000, sceneIsland},
    {"button talk", 7, 0, verbTalk, noSense, 2000, sceneIsland},
    {"button pick up", 7, 0, verbPickUp, "It's too big to pick up", 2000, sceneIsland},
    {"wand use", -1, 1, verbUse, "Look! I'm stupid!.", 2000, sceneHouse},
    {"wand examine", -1, 1, verbExamine, "It's a magic wand with a star on the end of it.", 3000,
     sceneHouse},
    {"wand talk", -1, 1, verbTalk, noSense, 2000, sceneHouse},
    {"wand pick up", -1, 1, verbPickUp, noSense, 2000, sceneHouse},
    {"hat use", -1, 2, verbUse, "Look! I'm stupid!.", 2000, sceneHouse},
    {"hat examine", -1, 2, verbExamine, "It's my old hat.", 3000, sceneHouse},
    {"hat talk", -1, 2, verbTalk, noSense, 2000, sceneHouse},
    {"hat pick up", -1, 2, verbPickUp, noSense, 2000, sceneHouse},
    {"sausage use", -1, 3, verbUse, "Look! I'm stupid!.", 2000, sceneHouse},
    {"sausage examine", -1, 3, verbExamine,
     "It's a rubber sausage with some artificial mustard on it.", 3000, sceneHouse},
    {"sausage talk", -1, 3, verbTalk, noSense, 2000, sceneHouse},
    {"sausage pick up", -1, 3, verbPickUp, noSense, 2000, sceneHouse},
    {"car use", -1, 4, verbUse, "Look! I'm stupid!.", 2000, sceneHouse},
    {"car examine", -1, 4, verbExamine, "It's a miniature car.", 3000, sceneHouse},
    {"car talk", -1, 4, verbTalk, noSense, 2000, sceneHouse},
    {"car pick up", -1, 4, verbPickUp, noSense, 2000, sceneHouse},
    {"WC use", -1, 5, verbUse, "Look! I'm stupid!.", 2000, sceneHouse},
    {"WC examine", -1, 5, verbExamine, "It's a miniature WC.", 3000, sceneHouse},
    {"WC talk", -1, 5, verbTalk, noSense, 2000, sceneHouse},
    {"WC pick up", -1, 5, verbPickUp, noSense, 2000, sceneHouse},
    {"no item (0) use", -1, 0, verbUse, "", 0, sceneHouse},
    {"no item (0) examine", -1, 0, verbExamine, "", 0, sceneHouse},
    {"unknown item (6) examine", -1, 6, verbExamine, "", 0, sceneHouse},
    {"unknown item (6) talk", -1, 6, verbTalk, "", 0, sceneHouse},
};

// Indexed by hotspot number, 0 to 7, so that each verb is tried in the scene where its hotspot
// belongs; hotspot 3, for example, is asked on the beach. A further hotspot in the answers needs a
// further entry here, or the lookup runs past the end.
constexpr int32_t hotspotScene[] = {sceneHouse, sceneHouse, sceneBeach, sceneBeach,
                                    sceneBeach, sceneBank,  sceneBank,  sceneIsland};

TEST_P(ResponseTable, GivesTheListedAnswer) {
    const Answer &a = GetParam();
    // Both branches set the scene, closeObject and inventoryMode, since these together decide
    // which table the dispatcher consults.
    if (a.hotspot >= 0) {
        map = hotspotScene[a.hotspot];
        closeObject = a.hotspot;
        inventoryMode = 0;
    } else {
        map = sceneHouse;
        closeObject = -1;
        inventoryMode = 1;
        // Written straight into the slot instead of through addInventoryItem(), so that the rows
        // can also hold 0 and 6, numbers that no item answers to. With itemCount at 1 and
        // selectedItem at 0 this slot is the selected one.
        inventory[0] = a.item;
        itemCount = 1;
        selectedItem = 0;
    }
    verb(a.verb);
    EXPECT_EQ(map, a.scene);
    if (!a.text.empty()) {
        EXPECT_EQ(shownText(), a.text);
        EXPECT_EQ(action, verbBusy);
        EXPECT_EQ(speechTimer, 0);  // the first message takes slot 0...
        EXPECT_EQ(timer[0], a.duration);
        EXPECT_LT(timer[1], 0);  // ...and only that one
    } else {
        // A scene switch or no answer at all: nothing shows and the verbs are free.
        EXPECT_EQ(shownText(), "");
        EXPECT_FALSE(anySlotRunning());
        EXPECT_EQ(action, verbIdle);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCell, ResponseTable, ::testing::ValuesIn(answers),
                         [](const auto &testInfo) {
                             // gtest allows only letters, digits and underscores in a test name,
                             // and no two names alike in one suite. "bank door (beach) use"
                             // becomes "bank_door__beach__use", which stays apart from
                             // "bank_door_use". A new row needs a name that is still unique after
                             // this replacement.
                             std::string name = testInfo.param.what;
                             for (char &c : name) {
                                 // The cast matters because isalnum() is undefined for negative
                                 // values, which a plain char can hold.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

// Guards the padding of the expected texts themselves: 312 is four rows of 70 and 32 more, 157 is
// 70 and 87, 200 is two rows of 70 and 60 more, 148 is 70 and 78. A lost or doubled space would
// shift the rows after it.
TEST(Dialogues, HaveTheirLengths) {
    EXPECT_EQ(charterDialogue.size(), 312u);
    EXPECT_EQ(departureDialogue.size(), 157u);
    EXPECT_EQ(loanRequestDialogue.size(), 200u);
    EXPECT_EQ(loanDialogue.size(), 148u);
}

TEST_F(Verbs, CharterDialogueStartsEverySpeakerOnARowOfHisOwn) {
    map = sceneBeach;
    closeObject = 4;
    verb(verbTalk);
    // Compares row by row where the response table compares the whole text, so a wrap at any width
    // other than 70 shows up here. The first four rows keep their trailing spaces.
    const auto rows = shownRows();
    EXPECT_EQ(rows[0], padRow("Wobbler: Hi! Can I charter a ship?"));
    EXPECT_EQ(rows[1], padRow("Garvik: Hi! I'm Garvik and I can charter a ship for you for 5000"));
    EXPECT_EQ(rows[2], padRow("pieces of gold. Do you have any money?"));
    EXPECT_EQ(rows[3], padRow("Wobbler: No, I don't have money."));
    EXPECT_EQ(rows[4], "Garvik: Then you won't get ship!");
}

// The story flags before the talk, and what the talk leaves.
struct StoryCase {
    // Go into meduusaVar, tiskiVar and boxVar before the talk. There is no value for boxVar
    // afterwards, because talking is not expected to change it.
    int32_t meduusa, tiski, box;
    std::string text;  // empty: nothing shown
    int32_t duration;
    int32_t scene;
    int32_t meduusaAfter, tiskiAfter;
};

void PrintTo(const StoryCase &c, std::ostream *os) {
    *os << "meduusaVar " << c.meduusa << " tiskiVar " << c.tiski << " boxVar " << c.box;
}

class CharterRules : public Verbs, public ::testing::WithParamInterface<StoryCase> {};
// A class of its own although it adds nothing: gtest ties a list of parameters to a suite by its
// class, and the two characters have different lists.
class OfficerRules : public Verbs, public ::testing::WithParamInterface<StoryCase> {};

// All twelve combinations. With meduusaVar at 0 the long dialogue comes whatever the rest holds,
// sets meduusaVar to 1 and adds 1 to tiskiVar, so 2 becomes 3. With meduusaVar at 1 only tiskiVar
// decides: 2 sails, 0 and 1 ask for money and change nothing. boxVar never matters to him.
const std::vector<StoryCase> charterCases = {
    {0, 0, 0, charterDialogue, 12000, sceneBeach, 1, 1},
    {0, 0, 1, charterDialogue, 12000, sceneBeach, 1, 1},
    {0, 1, 0, charterDialogue, 12000, sceneBeach, 1, 2},
    {0, 1, 1, charterDialogue, 12000, sceneBeach, 1, 2},
    {0, 2, 0, charterDialogue, 12000, sceneBeach, 1, 3},
    {0, 2, 1, charterDialogue, 12000, sceneBeach, 1, 3},
    {1, 0, 0, needMoney, 2000, sceneBeach, 1, 0},
    {1, 0, 1, needMoney, 2000, sceneBeach, 1, 0},
    {1, 1, 0, needMoney, 2000, sceneBeach, 1, 1},
    {1, 1, 1, needMoney, 2000, sceneBeach, 1, 1},
    {1, 2, 0, departureDialogue, 7000, sceneVoyage, 1, 2},
    {1, 2, 1, departureDialogue, 7000, sceneVoyage, 1, 2},
};

TEST_P(CharterRules, FirstMatchingRuleAnswers) {
    const StoryCase &c = GetParam();
    meduusaVar = c.meduusa;
    tiskiVar = c.tiski;
    boxVar = c.box;
    map = sceneBeach;
    closeObject = 4;
    verb(verbTalk);
    EXPECT_EQ(shownText(), c.text);
    // Holds for the departure too: its text is still timed in slot 0 after the scene has changed.
    EXPECT_EQ(timer[0], c.duration);
    EXPECT_EQ(map, c.scene);
    EXPECT_EQ(meduusaVar, c.meduusaAfter);
    EXPECT_EQ(tiskiVar, c.tiskiAfter);
    EXPECT_EQ(boxVar, c.box);
    // The departure hands the dialogue over and sails at once: the verbs are free.
    EXPECT_EQ(action, c.scene == sceneVoyage ? verbIdle : verbBusy);
}

INSTANTIATE_TEST_SUITE_P(EveryStoryState, CharterRules, ::testing::ValuesIn(charterCases));

// Here tiskiVar decides first: 0 is refused and 2 gets no answer. At 1 boxVar chooses: without the
// box's items he asks for a pawn and nothing changes, with them he lends and tiskiVar becomes 2.
// meduusaVar makes no difference to him and is left as it was.
const std::vector<StoryCase> officerCases = {
    {0, 0, 0, moneyRefusal, 5000, sceneBank, 0, 0},
    {0, 0, 1, moneyRefusal, 5000, sceneBank, 0, 0},
    {1, 0, 0, moneyRefusal, 5000, sceneBank, 1, 0},
    {1, 0, 1, moneyRefusal, 5000, sceneBank, 1, 0},
    {0, 1, 0, loanRequestDialogue, 12000, sceneBank, 0, 1},
    {1, 1, 0, loanRequestDialogue, 12000, sceneBank, 1, 1},
    {0, 1, 1, loanDialogue, 15000, sceneBank, 0, 2},
    {1, 1, 1, loanDialogue, 15000, sceneBank, 1, 2},
    {0, 2, 0, "", 0, sceneBank, 0, 2},
    {0, 2, 1, "", 0, sceneBank, 0, 2},
    {1, 2, 0, "", 0, sceneBank, 1, 2},
    {1, 2, 1, "", 0, sceneBank, 1, 2},
};

TEST_P(OfficerRules, FirstMatchingRuleAnswers) {
    const StoryCase &c = GetParam();
    meduusaVar = c.meduusa;
    tiskiVar = c.tiski;
    boxVar = c.box;
    map = sceneBank;
    closeObject = 5;
    verb(verbTalk);
    EXPECT_EQ(shownText(), c.text);
    EXPECT_EQ(map, c.scene);
    EXPECT_EQ(meduusaVar, c.meduusaAfter);
    EXPECT_EQ(tiskiVar, c.tiskiAfter);
    if (c.text.empty()) {
        // After the loan he has nothing to say, and the verbs stay usable.
        EXPECT_FALSE(anySlotRunning());
        EXPECT_EQ(action, verbIdle);
    } else {
        EXPECT_EQ(timer[0], c.duration);
        EXPECT_EQ(action, verbBusy);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryStoryState, OfficerRules, ::testing::ValuesIn(officerCases));

TEST_F(Verbs, PickingUpTheBoxTwiceAddsItsItemsOnce) {
    // Added before the capture begins, so the captured output holds only what the pickup prints.
    addInventoryItem(itemSausage);
    map = sceneHouse;
    closeObject = 0;
    beginCaptureStdout();
    verb(verbPickUp);
    // One line for each item the box gives, in the order in which they fill slots 1 to 4. The
    // sausage, number 3, is not among them.
    EXPECT_EQ(endCaptureStdout(), "1\n2\n4\n5\n");
    EXPECT_EQ(boxVar, 1);
    // The count stays at 1 although five slots are now filled, so the items from the box do not
    // become selectable through it.
    EXPECT_EQ(itemCount, 1);
    EXPECT_EQ((std::vector<int32_t>(inventory.begin(), inventory.begin() + 6)),
              (std::vector<int32_t>{3, 1, 2, 4, 5, 0}));
    expireMessage();

    beginCaptureStdout();
    verb(verbPickUp);
    EXPECT_EQ(endCaptureStdout(), "");
    EXPECT_EQ(shownText(), "There's nothing to pick up!");
    // speechTimer holds the message's slot negated. After an earlier message has expired the next
    // one need not sit in slot 0, so the slot is looked up here instead of assumed.
    EXPECT_EQ(timer[-speechTimer], 2000);
    EXPECT_EQ(itemCount, 1);
    EXPECT_EQ((std::vector<int32_t>(inventory.begin(), inventory.begin() + 6)),
              (std::vector<int32_t>{3, 1, 2, 4, 5, 0}));
    expireMessage();

    verb(verbExamine);
    EXPECT_EQ(shownText(), "It's an empty green box.");
    EXPECT_EQ(timer[-speechTimer], 3000);
}

TEST_F(Verbs, TheLoanEmptiesSlotsOneToFour) {
    // Filled by hand, so that slot 5 can hold a second wand. The loan clears by position and not
    // by item: the wand in slot 1 goes, the one in slot 5 stays, and so does the sausage in slot
    // 0.
    inventory = {};
    inventory[0] = itemSausage;
    inventory[1] = itemWand;
    inventory[2] = itemHat;
    inventory[3] = itemCar;
    inventory[4] = itemWC;
    inventory[5] = itemWand;  // not one of the pawned slots
    itemCount = 1;
    // tiskiVar 1 together with boxVar 1 is the one state in which the officer lends.
    tiskiVar = 1;
    boxVar = 1;
    map = sceneBank;
    closeObject = 5;
    verb(verbTalk);
    EXPECT_EQ(tiskiVar, 2);
    EXPECT_EQ((std::vector<int32_t>(inventory.begin(), inventory.begin() + 7)),
              (std::vector<int32_t>{3, 0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(itemCount, 1);
}

TEST_F(Verbs, AVerbWithNothingNearLeavesTheVerbsUsable) {
    closeObject = -1;
    inventoryMode = 0;
    // No message has to expire between the verbs, since none of them may start one.
    for (int32_t v : {verbUse, verbExamine, verbTalk, verbPickUp}) {
        verb(v);
        EXPECT_EQ(action, verbIdle) << "verb " << v;
    }
    EXPECT_EQ(shownText(), "");
    EXPECT_FALSE(anySlotRunning());
    EXPECT_EQ(map, sceneHouse);
}

TEST_F(Verbs, InventoryModeIgnoresTheNamedHotspot) {
    addInventoryItem(itemSausage);
    map = sceneHouse;
    closeObject = 1;  // the door, whose use would leave the house
    inventoryMode = 1;
    verb(verbUse);
    EXPECT_EQ(map, sceneHouse);
    EXPECT_EQ(shownText(), "Look! I'm stupid!.");
}

TEST_F(Verbs, ThePawnedSlotsAnswerNothing) {
    // The selection can reach an emptied slot only when itemCount says so.
    inventory = {};
    inventory[0] = itemSausage;
    itemCount = 2;
    selectedItem = 1;
    inventoryMode = 1;
    verb(verbExamine);
    EXPECT_EQ(action, verbIdle);
    EXPECT_EQ(shownText(), "");
}

// The order carries the story. The pickup sets boxVar to 1, and the first talk with the charterer
// takes tiskiVar from 0 to 1. Only then does the officer lend, which makes it 2, and only then
// does the second talk sail. Asking the officer first would get the refusal.
TEST_F(Verbs, TheWinningPath) {
    addInventoryItem(itemSausage);
    map = sceneHouse;
    closeObject = 0;
    // The output is dropped; the capture only keeps the item numbers out of the test log.
    beginCaptureStdout();
    verb(verbPickUp);
    endCaptureStdout();
    expireMessage();
    // The hotspot is named by hand at each step, so the hero need not walk there: the verbs go by
    // closeObject and do not measure the distance again.
    closeObject = 1;
    verb(verbUse);
    // An assertion that stops the test, because each later step would mean nothing in the wrong
    // scene.
    ASSERT_EQ(map, sceneBeach);
    EXPECT_FLOAT_EQ(heroPart.x, -3.0f);
    EXPECT_FLOAT_EQ(heroPart.y, 7.4f);
    closeObject = 4;
    verb(verbTalk);
    EXPECT_EQ(shownText(), charterDialogue);
    expireMessage();
    closeObject = 3;
    verb(verbUse);
    ASSERT_EQ(map, sceneBank);
    closeObject = 5;
    verb(verbTalk);
    EXPECT_EQ(shownText(), loanDialogue);
    expireMessage();
    closeObject = 6;
    verb(verbUse);
    ASSERT_EQ(map, sceneBeach);
    closeObject = 4;
    verb(verbTalk);
    EXPECT_EQ(shownText(), departureDialogue);
    EXPECT_EQ(map, sceneVoyage);
    map = sceneIsland;  // the voyage text's expiry lands here
    closeObject = 7;
    verb(verbUse);
    EXPECT_EQ(map, sceneEnding);
}

// Where the hero stands, and which hotspot that names.
struct Nearness {
    const char *what;
    int32_t scene;
    float heroX, heroY;
    float boxX, boxY;
    // The hotspot number, or -1 when none is within reach.
    int32_t expected;
};

void PrintTo(const Nearness &n, std::ostream *os) {
    *os << n.what;
}

// The reach is 5 and includes its limit: for the house door the hero at y 5.0 is near, at 5.01 he
// is not. Where box and door are both near, the lower number wins, 0 before 1. Hotspots of other
// scenes must not count, however close their coordinates are.
class NearestHotspot : public Verbs, public ::testing::WithParamInterface<Nearness> {};

// Positions typed on purpose, apart from the game's own table: a moved hotspot fails here.
const std::vector<Nearness> nearness = {
    {"the start names the door", sceneHouse, -3.0f, -3.0f, -14.0f, -14.0f, 1},
    {"beside the box", sceneHouse, -12.0f, -11.0f, -14.0f, -14.0f, 0},
    {"box and door both near: the box wins", sceneHouse, -2.5f, 1.0f, -2.5f, 2.0f, 0},
    {"the door exactly 5 away", sceneHouse, -2.5f, 5.0f, -14.0f, -14.0f, 1},
    {"just past the door's reach", sceneHouse, -2.5f, 5.01f, -14.0f, -14.0f, -1},
    {"the box follows its model", sceneHouse, 9.0f, 9.0f, 10.0f, 10.0f, 0},
    {"house, far from all", sceneHouse, 10.0f, -10.0f, -14.0f, -14.0f, -1},
    {"beach, home door", sceneBeach, 4.25f, 8.03f, -14.0f, -14.0f, 2},
    {"beach, bank door", sceneBeach, 4.22f, 2.34f, -14.0f, -14.0f, 3},
    {"beach, both doors near: home first", sceneBeach, 4.25f, 5.2f, -14.0f, -14.0f, 2},
    {"beach, charterer", sceneBeach, 2.63f, -5.2f, -14.0f, -14.0f, 4},
    {"beach, the house door does not count", sceneBeach, -2.5f, 0.0f, -14.0f, -14.0f, -1},
    {"bank, officer", sceneBank, 0.05f, 1.17f, -14.0f, -14.0f, 5},
    {"bank, door", sceneBank, 11.13f, -4.29f, -14.0f, -14.0f, 6},
    {"bank entry position is out of the door's reach", sceneBank, 5.7f, -4.7f, -14.0f, -14.0f, -1},
    {"island, button", sceneIsland, 0.0f, 4.76f, -14.0f, -14.0f, 7},
    {"island, the beach door does not count", sceneIsland, 4.25f, 12.03f, -14.0f, -14.0f, -1},
};

TEST_P(NearestHotspot, NamesTheFirstWithinReach) {
    // The check also draws the label, so it needs a GL context even where only closeObject is
    // looked at.
    ASSERT_TRUE(openGLWindow());
    const Nearness &n = GetParam();
    map = n.scene;
    heroPart.x = n.heroX;
    heroPart.y = n.heroY;
    boxPart.x = n.boxX;
    boxPart.y = n.boxY;
    // A leftover from an earlier frame: the rows that expect -1 pass only if the check really
    // writes it.
    closeObject = 3;
    drawNameAndCheckObject();
    EXPECT_EQ(closeObject, n.expected);
}

INSTANTIATE_TEST_SUITE_P(Positions, NearestHotspot, ::testing::ValuesIn(nearness));

TEST_F(Verbs, StoryTextScenesKeepTheLastHotspot) {
    ASSERT_TRUE(openGLWindow());
    // In these two scenes the check must leave closeObject alone, unlike in the playable ones,
    // where finding nothing resets it to -1.
    for (int32_t scene : {sceneVoyage, sceneEnding}) {
        map = scene;
        closeObject = 4;
        drawNameAndCheckObject();
        EXPECT_EQ(closeObject, 4) << "scene " << scene;
    }
}

// The label, read back: a font whose every glyph is a full white square shows
// exactly the squares the label covers, in the current (magenta) colour.
class Label : public Verbs {
protected:
    void SetUp() override {
        // The base goes first, because it places the hero and the box that the label depends on.
        Verbs::SetUp();
        ASSERT_TRUE(openGLWindow());
        const std::array<GLubyte, 4 * 16 * 16> white = [] {
            std::array<GLubyte, 4 * 16 * 16> texels{};
            texels.fill(255);
            return texels;
        }();
        // The font is built from the texture in fontSlot, so the white texture has to be stored in
        // that same slot.
        glGenTextures(1, &textureObjects[5]);
        glBindTexture(GL_TEXTURE_2D, textureObjects[5]);
        // The default minifying filter wants mipmaps, and with level 0 alone the texture would
        // count as incomplete and not be applied. GL_NEAREST needs none, and it keeps the edges of
        // the squares hard.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
        BuildFont(textureObjects[fontSlot]);
        // With lighting on, the glyphs would not come out in the plain current colour, and the
        // exact comparison in inkedColumns() would find nothing.
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        useOverlayProjection();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        // White texels multiplied by this give pure magenta, which cannot be mistaken for the
        // black the buffer was cleared to.
        glColor4f(1.0f, 0.0f, 1.0f, 1.0f);
    }
    // Inked columns of the label's top row (overlay y 630), from x = 0.
    std::vector<int> inkedColumns() {
        glFinish();
        std::array<GLubyte, 3 * 1024> row{};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Nothing has been swapped, so the label is still in the back buffer.
        glReadBuffer(GL_BACK);
        // GL counts rows from the bottom and the overlay from the top, hence the reversal: overlay
        // row 630 is GL row 768 - 1 - 630 = 137.
        glReadPixels(0, 768 - 1 - 630, 1024, 1, GL_RGB, GL_UNSIGNED_BYTE, row.data());
        std::vector<int> inked;
        for (int x = 0; x < 1024; x++) {
            if (row[3 * x] == 255 && row[3 * x + 1] == 0 && row[3 * x + 2] == 255)
                inked.push_back(x);
        }
        return inked;
    }
};

TEST_F(Label, NamesTheDoorAtTheStart) {
    map = sceneHouse;
    drawNameAndCheckObject();
    ASSERT_EQ(closeObject, 1);
    const std::vector<int> inked = inkedColumns();
    ASSERT_FALSE(inked.empty());
    // "Door" at scale 1.2 from x = 20: (14 * 3 + 16) * 1.2 = 69.6 units wide.
    EXPECT_EQ(inked.front(), 20);
    // A pixel is inked when its centre is covered. The label ends at 20 + 69.6 = 89.6, which takes
    // in the centre of column 89 at 89.5 but not that of column 90.
    EXPECT_EQ(inked.back(), 89);
    // 89 - 20 + 1 = 70, so there is no gap between the letters: each square is 16 wide but the
    // next starts after 14.
    EXPECT_EQ(inked.size(), 70u);
    // And 19.2 units tall from y = 628: the row at 646 is inked, 647 is not.
    std::array<GLubyte, 3> below{}, inside{};
    // The same rule downwards: the label ends at 628 + 19.2 = 647.2, past the centre of row 646 at
    // 646.5 and short of that of row 647.
    glReadPixels(30, 768 - 1 - 646, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, inside.data());
    glReadPixels(30, 768 - 1 - 647, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, below.data());
    EXPECT_EQ(inside[0], 255);
    EXPECT_EQ(below[0], 0);
}

TEST_F(Label, NamesTheLongestLabel) {
    map = sceneBeach;
    heroPart.x = 4.25f;
    heroPart.y = 8.03f;
    drawNameAndCheckObject();
    ASSERT_EQ(closeObject, 2);
    const std::vector<int> inked = inkedColumns();
    ASSERT_FALSE(inked.empty());
    // "Door to home": (14 * 11 + 16) * 1.2 = 204 units.
    EXPECT_EQ(inked.front(), 20);
    // The right edge falls on exactly 20 + 204 = 224, so column 223 is the last one covered.
    EXPECT_EQ(inked.back(), 223);
}

TEST_F(Label, NothingNearDrawsNothing) {
    map = sceneHouse;
    // Far from the house door and from the box at (-14, -14), so that neither is within 5.
    heroPart.x = 20.0f;
    heroPart.y = 20.0f;
    drawNameAndCheckObject();
    EXPECT_EQ(closeObject, -1);
    // Checked as well as closeObject, since a label could still be drawn when no hotspot is named.
    EXPECT_TRUE(inkedColumns().empty());
}

}  // namespace
