// SPDX-License-Identifier: MIT
// inventory_test.cpp -- adding items, the selection and the strip read back from GL
#include "inventory.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "actions.h"
#include "game.h"
#include "renderer.h"
#include "speech.h"
#include "startup.h"
#include "testsupport.h"

namespace {

// The game's start item, then the box emptied through its pick-up verb.
void startAndEmptyTheBox() {
    clearTimers();
    addInventoryItem(itemSausage);
    closeObject = 0;
    inventoryMode = 0;
    action = verbPickUp;
    actionFunction();
}

TEST(Inventory, TheGameStartsWithTheSausage) {
    beginCaptureStdout();
    initGame();
    EXPECT_EQ(endCaptureStdout(), "3\n");
    EXPECT_EQ(inventory[0], itemSausage);
    EXPECT_EQ(inventory[1], 0);
    EXPECT_EQ(itemCount, 1);
    EXPECT_EQ(selectedItem, 0);
}

TEST(Inventory, AddingTakesTheFirstEmptySlot) {
    inventory[0] = itemSausage;
    inventory[2] = itemCar;
    itemCount = 2;
    beginCaptureStdout();
    addInventoryItem(itemHat);
    addInventoryItem(itemWC);
    EXPECT_EQ(endCaptureStdout(), "2\n5\n");
    EXPECT_EQ((std::vector<int32_t>(inventory.begin(), inventory.begin() + 5)),
              (std::vector<int32_t>{3, 2, 4, 5, 0}));
    EXPECT_EQ(itemCount, 4);
}

TEST(Inventory, AFullInventoryStoresAndPrintsNothing) {
    inventory.fill(itemWand);
    itemCount = inventorySlots;
    beginCaptureStdout();
    addInventoryItem(itemWC);
    EXPECT_EQ(endCaptureStdout(), "");
    for (int32_t slot : inventory) EXPECT_EQ(slot, itemWand);
    // The count still goes up.
    EXPECT_EQ(itemCount, inventorySlots + 1);
}

TEST(Inventory, TheBoxAddsFourLinesAndTheStripStillCountsOne) {
    beginCaptureStdout();
    startAndEmptyTheBox();
    EXPECT_EQ(endCaptureStdout(), "3\n1\n2\n4\n5\n");
    EXPECT_EQ(itemCount, 1);
}

TEST(Selection, IsPinnedAtSlotZeroWithOneItem) {
    addInventoryItem(itemSausage);
    for (int32_t direction : {1, 1, -1, -1, 1, -1}) {
        switchSelectedItem(direction);
        EXPECT_EQ(selectedItem, 0);
    }
}

TEST(Selection, MovesWithinTheShownSlots) {
    itemCount = 3;
    const std::vector<std::pair<int32_t, int32_t>> steps = {
        {1, 1}, {1, 2}, {1, 2}, {-1, 1}, {0, 1}, {2, 1}, {-2, 1}, {-1, 0}, {-1, 0}};
    for (const auto &[direction, expected] : steps) {
        switchSelectedItem(direction);
        EXPECT_EQ(selectedItem, expected) << "after " << direction;
    }
}

TEST(Selection, NothingShownNothingSelected) {
    itemCount = 0;
    switchSelectedItem(1);
    EXPECT_EQ(selectedItem, 0);
    switchSelectedItem(-1);
    EXPECT_EQ(selectedItem, 0);
}

// The strip on a real context, with icons of our own: icon k is a 2 x 2
// texture whose four texels tell its number and its corners apart.
class Strip : public ::testing::Test {
protected:
    static std::array<GLubyte, 3> texel(int icon, int corner) {
        return {GLubyte(20 + 25 * icon), GLubyte(40 + 60 * corner), GLubyte(230 - 20 * icon)};
    }
    void SetUp() override {
        ASSERT_TRUE(openGLWindow());
        glGenTextures(textureCount, textureObjects.data());
        for (int k = 0; k < textureCount; k++) {
            // Rows go bottom up: corner 0 bottom left, 1 bottom right, 2 top left, 3 top right.
            std::array<GLubyte, 12> pixels{};
            for (int c = 0; c < 4; c++) {
                const auto t = texel(k, c);
                for (int i = 0; i < 3; i++) pixels[3 * c + i] = t[i];
            }
            glBindTexture(GL_TEXTURE_2D, textureObjects[k]);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE,
                         pixels.data());
        }
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);  // as in the game: the icons must face the viewer
        useOverlayProjection();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        // The verb panel leaves magenta behind; the icons must not be tinted by it.
        glColor4f(1.0f, 0.0f, 1.0f, 1.0f);
    }
    // The colour at overlay (x, y).
    static std::array<GLubyte, 3> pixel(int x, int y) {
        std::array<GLubyte, 3> rgb{};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(x, 767 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return rgb;
    }
    // The four quarters of the icon in strip slot s, as corners 0..3.
    static std::array<std::array<GLubyte, 3>, 4> quarters(int s) {
        const int left = 270 + 74 * s;
        return {pixel(left + 16, 694 + 48), pixel(left + 48, 694 + 48), pixel(left + 16, 694 + 16),
                pixel(left + 48, 694 + 16)};
    }
    static void expectIcon(int s, int icon) {
        const auto q = quarters(s);
        for (int c = 0; c < 4; c++)
            EXPECT_EQ(q[c], texel(icon, c)) << "slot " << s << " corner " << c;
        // The icon is 64 units square: its edges are inked, the gap to the next is not.
        const int left = 270 + 74 * s;
        EXPECT_NE(pixel(left, 694), (std::array<GLubyte, 3>{0, 0, 0}));
        EXPECT_NE(pixel(left + 63, 757), (std::array<GLubyte, 3>{0, 0, 0}));
        EXPECT_EQ(pixel(left + 64, 720), (std::array<GLubyte, 3>{0, 0, 0}));
        EXPECT_EQ(pixel(left - 1, 720), (std::array<GLubyte, 3>{0, 0, 0}));
        EXPECT_EQ(pixel(left + 30, 693), (std::array<GLubyte, 3>{0, 0, 0}));
        EXPECT_EQ(pixel(left + 30, 758), (std::array<GLubyte, 3>{0, 0, 0}));
    }
    static void expectEmpty(int s) {
        const auto q = quarters(s);
        for (int c = 0; c < 4; c++) {
            EXPECT_EQ(q[c], (std::array<GLubyte, 3>{0, 0, 0})) << "slot " << s << " corner " << c;
        }
    }
    void TearDown() override { glDeleteTextures(textureCount, textureObjects.data()); }
};

TEST_F(Strip, DrawsEachShownItemWithItsIconUpright) {
    inventory[0] = itemSausage;
    inventory[1] = itemWand;
    inventory[2] = itemWC;
    inventory[3] = itemHat;  // beyond itemCount: not shown
    itemCount = 3;
    drawInventory();
    glFinish();
    expectIcon(0, itemSausage - 1);
    expectIcon(1, itemWand - 1);
    expectIcon(2, itemWC - 1);
    expectEmpty(3);
}

TEST_F(Strip, SkipsSlotsWithoutAnIcon) {
    // An emptied slot, the last id of the texture table, one past it, a negative id.
    inventory[0] = 0;
    inventory[1] = 9;
    inventory[2] = 10;
    inventory[3] = -1;
    inventory[4] = itemCar;
    itemCount = 5;
    drawInventory();
    glFinish();
    expectEmpty(0);
    expectIcon(1, 8);
    expectEmpty(2);
    expectEmpty(3);
    expectIcon(4, itemCar - 1);
}

TEST_F(Strip, ACountBeyondTheSlotsStopsAtTheLastSlot) {
    inventory.fill(itemHat);
    itemCount = 120;
    drawInventory();  // the sanitizer catches any read past slot 49
    glFinish();
    for (int s = 0; s < 10; s++) expectIcon(s, itemHat - 1);
}

TEST_F(Strip, AfterTheBoxStillOneIcon) {
    beginCaptureStdout();
    startAndEmptyTheBox();
    endCaptureStdout();
    glClear(GL_COLOR_BUFFER_BIT);
    drawInventory();
    glFinish();
    expectIcon(0, itemSausage - 1);
    for (int s = 1; s < 5; s++) expectEmpty(s);
}

}  // namespace
