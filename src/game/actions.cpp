// SPDX-License-Identifier: MIT
// actions.cpp -- the four verbs and the story they drive
#include "actions.h"

#include <array>
#include <cstddef>

#include "hotspots.h"
#include "inventory.h"
#include "scenes.h"
#include "speech.h"

int32_t boxVar = 0;
int32_t meduusaVar = 0;
int32_t tiskiVar = 0;

namespace {

constexpr int verbCount = 4;
constexpr int itemKinds = 5;
constexpr int32_t noScene = -1;

// Every speaker's line but the last is padded with spaces to a whole number of
// speech rows, so the next speaker starts a row of his own. A row list that
// does not come out at Length characters fails to compile.
template <std::size_t Length, std::size_t Rows>
constexpr std::array<char, Length + 1> paddedRows(const std::array<const char *, Rows> &rows) {
    std::array<char, Length + 1> out{};
    std::size_t n = 0;
    for (std::size_t r = 0; r < Rows; r++) {
        const std::size_t start = n;
        for (const char *c = rows[r]; *c != '\0'; ++c) out[n++] = *c;
        if (r + 1 < Rows) {
            while ((n - start) % speechRowLength != 0) out[n++] = ' ';
        }
    }
    if (n != Length) throw "dialogue length";
    return out;
}

constexpr auto charterDialogue = paddedRows<312>(std::array<const char *, 5>{
    "Wobbler: Hi! Can I charter a ship?",
    "Garvik: Hi! I'm Garvik and I can charter a ship for you for 5000",
    "pieces of gold. Do you have any money?",
    "Wobbler: No, I don't have money.",
    "Garvik: Then you won't get ship!",
});

constexpr char departureDialogue[] =
    "Garvik: Okay, you seem to have enough money. Where do you want to go?"
    " "
    "Wobbler: Thanks Garvik! Let's go to secret island and search the mystical refrigerator!";
static_assert(sizeof(departureDialogue) - 1 == 157, "departure dialogue length");

constexpr auto loanRequestDialogue = paddedRows<200>(std::array<const char *, 3>{
    "Wobbler: Hi! Can I loan some money?",
    "Officer: Sure, if you will give me some items for pawn.",
    "Wobbler: I have to go and look for something to give to him.",
});

constexpr char loanDialogue[] =
    "Wobbler: Hi! Can I loan some money? I got these fine items for pawn."
    "  "
    "Officer: Sure, here is 5000 pieces of gold for you. Remember to pay them back!";
static_assert(sizeof(loanDialogue) - 1 == 148, "loan dialogue length");

constexpr const char *noSenseText = "That makes no sense.";
constexpr int32_t noSenseTime = 2000;

// A story rule: the first one whose condition holds answers the verb. It shows
// its text (if any), makes its story change (if any), then switches the scene
// (if it names one).
struct StoryRule {
    bool (*when)();
    const char *text;
    int32_t duration;
    void (*then)();
    int32_t scene = noScene;
};

struct RuleList {
    const StoryRule *rules;
    std::size_t count;
};

constexpr bool always() {
    return true;
}

constexpr StoryRule boxExamineRules[] = {
    {+[] { return boxVar == 0; }, "It's a green box with some stuff inside.", 3000, nullptr},
    {always, "It's an empty green box.", 3000, nullptr},
};

constexpr StoryRule boxPickUpRules[] = {
    {+[] { return boxVar == 0; }, "Hmm. I found some cool stuff here, cool!", 3000,
     +[] {
         boxVar = 1;
         addInventoryItem(itemWand);
         addInventoryItem(itemHat);
         addInventoryItem(itemCar);
         addInventoryItem(itemWC);
         // The strip keeps showing the sausage alone.
         itemCount -= 4;
     }},
    {always, "There's nothing to pick up!", 2000, nullptr},
};

constexpr StoryRule charterRules[] = {
    {+[] { return meduusaVar == 0; }, charterDialogue.data(), 12000,
     +[] {
         meduusaVar = 1;
         tiskiVar += 1;
     }},
    {+[] { return tiskiVar == 2; }, departureDialogue, 7000, nullptr, sceneVoyage},
    {always, "I need to get some money.", 2000, nullptr},
};

constexpr StoryRule officerRules[] = {
    {+[] { return tiskiVar == 0; }, "Why would I talk to him? I need to get a ship.", 5000,
     nullptr},
    {+[] { return tiskiVar == 1 && boxVar == 0; }, loanRequestDialogue.data(), 12000, nullptr},
    {+[] { return tiskiVar == 1 && boxVar == 1; }, loanDialogue, 15000,
     +[] {
         tiskiVar = 2;
         // The pawned items leave; the sausage in slot 0 stays.
         for (int slot = 1; slot <= 4; slot++) inventory[slot] = 0;
     }},
    {always, nullptr, 0, nullptr},
};

template <std::size_t N>
constexpr RuleList ruleList(const StoryRule (&rules)[N]) {
    return {rules, N};
}

// One answer to a verb: a message, a scene switch, or a rule list.
struct Response {
    const char *text;
    int32_t duration;
    int32_t scene;
    RuleList rules;
};

constexpr Response say(const char *text, int32_t duration) {
    return {text, duration, noScene, {nullptr, 0}};
}
constexpr Response go(int32_t scene) {
    return {nullptr, 0, scene, {nullptr, 0}};
}
constexpr Response ask(RuleList rules) {
    return {nullptr, 0, noScene, rules};
}
constexpr Response noSense = say(noSenseText, noSenseTime);

// Hotspot x verb: use, examine, talk, pick up.
constexpr std::array<std::array<Response, verbCount>, hotspotCount> hotspotResponses = {{
    // 0 Box
    {noSense, ask(ruleList(boxExamineRules)), say("I can't talk to a box!", 2000),
     ask(ruleList(boxPickUpRules))},
    // 1 Door
    {go(sceneBeach), say("It's a door, you stupid.", 3000), noSense, noSense},
    // 2 Door to home
    {go(sceneHouse), say("It's a door, you stupid.", 3000), noSense, noSense},
    // 3 Door to bank
    {go(sceneBank), say("It's the door to bank.", 3000), noSense, noSense},
    // 4 Shipcharter
    {noSense, say("He's the butt-ugly shipcharter dude.", 3000), ask(ruleList(charterRules)),
     noSense},
    // 5 Bank officer
    {noSense, say("He's the butt-ugly bank officer.", 3000), ask(ruleList(officerRules)), noSense},
    // 6 Bank door
    {go(sceneBeach), say("It's the door to bank.", 3000), noSense, noSense},
    // 7 Panic Button
    {go(sceneEnding), say("It's some kind of weird button.", 3000), noSense,
     say("It's too big to pick up", 2000)},
}};

constexpr Response useItem = say("Look! I'm stupid!.", 2000);

// Item id 1 to 5 x verb: use, examine, talk, pick up.
constexpr std::array<std::array<Response, verbCount>, itemKinds> itemResponses = {{
    {useItem, say("It's a magic wand with a star on the end of it.", 3000), noSense, noSense},
    {useItem, say("It's my old hat.", 3000), noSense, noSense},
    {useItem, say("It's a rubber sausage with some artificial mustard on it.", 3000), noSense,
     noSense},
    {useItem, say("It's a miniature car.", 3000), noSense, noSense},
    {useItem, say("It's a miniature WC.", 3000), noSense, noSense},
}};

// Carries out one answer. Returns false when it neither showed a message nor
// switched the scene.
bool respond(const Response &response) {
    if (response.rules.rules != nullptr) {
        for (std::size_t i = 0; i < response.rules.count; i++) {
            const StoryRule &rule = response.rules.rules[i];
            if (!rule.when()) continue;
            if (rule.text != nullptr) addSpeech(rule.text, rule.duration);
            if (rule.then != nullptr) rule.then();
            if (rule.scene != noScene) switchMap(rule.scene);
            return rule.text != nullptr || rule.scene != noScene;
        }
        return false;
    }
    if (response.text != nullptr) {
        addSpeech(response.text, response.duration);
        return true;
    }
    if (response.scene != noScene) {
        switchMap(response.scene);
        return true;
    }
    return false;
}

}  // namespace

void actionFunction() {
    const int32_t verb = action;
    bool answered = false;
    if (verb >= 0 && verb < verbCount) {
        if (inventoryMode == 0 && closeObject != -1) {
            if (closeObject >= 0 && closeObject < hotspotCount) {
                answered = respond(hotspotResponses[closeObject][verb]);
            }
        } else if (inventoryMode == 1 && selectedItem >= 0 && selectedItem < inventorySlots) {
            const int32_t id = inventory[selectedItem];
            if (id >= 1 && id <= itemKinds) answered = respond(itemResponses[id - 1][verb]);
        }
    }
    if (!answered) action = verbIdle;
}

void resetStory() {
    boxVar = 0;
    meduusaVar = 0;
    tiskiVar = 0;
}
