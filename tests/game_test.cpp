// SPDX-License-Identifier: MIT
// game_test.cpp -- initGame: the first item and the five walk-area outlines
#include "game.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "inventory.h"
#include "startup.h"
#include "testsupport.h"
#include "walkareas.h"

namespace {

// An outline file of n vertices whose coordinates name the file:
// vertex i is (tag + i, -(tag + i)).
std::string outline(int n, int tag) {
    // The count comes first, then one "x y" pair per line: outline(2, 10) gives "2", "10 -10", "11
    // -11".
    std::string s = std::to_string(n) + "\n";
    for (int i = 0; i < n; ++i)
        s += std::to_string(tag + i) + " " + std::to_string(-(tag + i)) + "\n";
    return s;
}

// N is deduced from both arrays, so x and y must have the same length. Since y is the negated x
// and each file has its own tag, swapped axes or an outline loaded into another file's array fail
// from the first vertex on.
template <size_t N>
void expectOutline(const std::array<float, N> &x, const std::array<float, N> &y, int tag,
                   const char *name) {
    for (size_t i = 0; i < N; ++i) {
        EXPECT_FLOAT_EQ(x[i], static_cast<float>(tag + static_cast<int>(i))) << name << " " << i;
        EXPECT_FLOAT_EQ(y[i], -static_cast<float>(tag + static_cast<int>(i))) << name << " " << i;
    }
}

}  // namespace

TEST(InitGame, SeedsTheSausageAndLoadsTheFiveOutlines) {
    const ScratchDir root;
    const struct {
        const char *file;
        int count, tag;
    } files[] = {{"data/beach.crd", beachCrdCount, 10},
                 {"data/talo.crd", taloCrdCount, 20},
                 {"data/box.crd", boxCrdCount, 30},
                 {"data/bank.crd", bankCrdCount, 40},
                 {"data/land.crd", landCrdCount, 50}};
    // The files have to exist before initGame runs, because it reads the outlines during that
    // call.
    for (const auto &f : files) root.write(f.file, outline(f.count, f.tag));

    beginCaptureStdout();
    const int result = initGame();
    // Capture ends before the first check, so failure messages reach the real output and the
    // captured text holds only what initGame printed.
    const std::string out = endCaptureStdout();

    EXPECT_EQ(result, 1);
    EXPECT_EQ(out, "3\n");
    EXPECT_EQ(inventory[0], itemSausage);
    EXPECT_EQ(inventory[1], 0);
    EXPECT_EQ(itemCount, 1);
    expectOutline(beachXCrd, beachYCrd, 10, "beach");
    // Failures in data/talo.crd are reported under the name "house", and those in data/land.crd
    // under "island".
    expectOutline(taloXCrd, taloYCrd, 20, "house");
    expectOutline(boxXCrd, boxYCrd, 30, "box");
    expectOutline(bankXCrd, bankYCrd, 40, "bank");
    expectOutline(landXCrd, landYCrd, 50, "island");
}
