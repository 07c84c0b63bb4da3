// SPDX-License-Identifier: MIT
// renderscene.cpp -- draws one frame of a scene through the game's own start-up and frame code,
// with the hero at a given spot, and saves it as a PNG
#include <SDL/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame.h"
#include "game.h"
#include "inventory.h"
#include "layout.h"
#include "models.h"
#include "picture.h"
#include "renderer.h"
#include "scenes.h"
#include "speech.h"
#include "startup.h"
#include "walkoverlay.h"

namespace {

// The window the game opens, so a picture is the frame a player sees.
constexpr int width = hudWidth, height = hudHeight;

struct SceneName {
    const char *name;
    int32_t id;
};
constexpr SceneName sceneNames[] = {
    {"house", sceneHouse}, {"beach", sceneBeach}, {"bank", sceneBank}, {"island", sceneIsland}};

int usage() {
    std::fprintf(
        stderr,
        "usage: renderscene [--items] [--inventory] [--walkarea] SCENE X Y HEADING OUT.png\n"
        "  SCENE: house, beach, bank, island (or 0, 1, 2, 4)\n"
        "  --items: carry all five items; --inventory: inventory mode on\n"
        "  --walkarea: paint where the hero's centre may stand (white edge) and\n"
        "    where each hotspot is named, in its colour (red square: the hotspot)\n"
        "  run from the folder that holds data/\n");
    return 2;
}

bool parseScene(const std::string &text, int32_t &id) {
    for (const SceneName &s : sceneNames) {
        if (text == s.name || text == std::to_string(s.id)) {
            id = s.id;
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char **argv) {
    std::vector<std::string> args;
    bool allItems = false, inventoryOn = false, walkArea = false;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        if (arg == "--items")
            allItems = true;
        else if (arg == "--inventory")
            inventoryOn = true;
        else if (arg == "--walkarea")
            walkArea = true;
        else
            args.push_back(arg);
    }
    int32_t scene = 0;
    if (args.size() != 5 || !parseScene(args[0], scene)) return usage();
    const float x = std::strtof(args[1].c_str(), nullptr),
                y = std::strtof(args[2].c_str(), nullptr);
    const float heading = std::strtof(args[3].c_str(), nullptr);
    const std::string outPath = args[4];

    // The game's own start-up, without the sound device: the beach's arrival sound only
    // reports that it cannot play.
    if (!openGameWindow(width, height)) {
        SDL_Quit();
        return 1;
    }
    startGame(width, height);
    if (allItems)
        for (int32_t item : {itemWand, itemHat, itemCar, itemWC}) addInventoryItem(item);
    inventoryMode = inventoryOn ? 1 : 0;

    // Arrive the way the game does; the island is reached from the beach by the voyage, which
    // keeps the beach's sky.
    switchMap(scene == sceneIsland ? sceneBeach : scene);
    if (scene == sceneIsland) map = sceneIsland;
    if (Wobbleri.partCount > 0) {
        Wobbleri.parts[0].x = x;
        Wobbleri.parts[0].y = y;
        Wobbleri.parts[0].rotZ = heading;
    }

    // The first frame starts the intro text; once its countdown has run out, the next frame
    // takes it down and the one after shows the verb panel.
    drawGLScene();
    for (int tick = 0; tick <= 5000; ++tick) runTimers();
    drawGLScene();
    drawGLScene();

    Picture frame = readFrame(width, height);
    if (walkArea) paintWalkOverlayOnFrame(scene, frame.rgb);
    const bool ok = writePng(outPath, frame);
    freeGLResources();
    SDL_Quit();
    return ok ? 0 : 1;
}
