// SPDX-License-Identifier: MIT
// main.cpp -- makedata: writes every asset file of the game into a folder (data/ by default)
#include <sys/stat.h>

#include <array>
#include <string>

#include "makedata.h"

namespace {

// In the order the files have always been written.
constexpr std::array<void (*)(const std::string &), 7> makers = {
    makeIcons, makeFont, makeSounds, makeAppIcon, makeModels, makeOutlines, makeSceneTextures,
};

}  // namespace

int main(int argc, char **argv) {
    const std::string dir = argc > 1 ? argv[1] : "data";
    mkdir(dir.c_str(), 0755);
    for (const auto make : makers) make(dir);
    return 0;
}
