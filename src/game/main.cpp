// SPDX-License-Identifier: MIT
// main.cpp -- the program's entry: finding data/, the start-up, the main loop and shutdown
#include <SDL/SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "game.h"
#include "layout.h"
#include "pace.h"
#include "pad.h"
#include "pass.h"
#include "sound.h"
#include "startup.h"
#include "sys.h"

// Where data/ lies when the working directory has none; the build fixes both:
// the installed folder, and the way there from the installed program's folder.
#ifndef WOBBLER_DATA_DIR
#define WOBBLER_DATA_DIR ""
#endif
#ifndef WOBBLER_DATA_FROM_PROGRAM
#define WOBBLER_DATA_FROM_PROGRAM ""
#endif

namespace {

// Every asset is read as data/... relative to the working directory. The game moves into the
// first place whose data/ holds the game's data, judged by the font every data folder has (an
// empty or unrelated data/ is passed over): the working directory, beside the program (the build
// tree links the checkout's there), the installed layout seen from the program (wherever the
// prefix was moved), then the folder fixed at build time. Where no data/ has the font, the first
// data/ there is still taken: a damaged install starts and plays with what it has, as its
// loaders allow. Says where it looked, each place once, and returns false when there is no
// data/ at all.
constexpr char dataMarker[] = "Font.tga";

bool findDataFolder(const char *programArg) {
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<fs::path> places = {fs::current_path(error)};
    const fs::path program = programFile(programArg);
    if (!program.empty()) {
        places.push_back(program.parent_path());
        if (*WOBBLER_DATA_FROM_PROGRAM)
            places.push_back(program.parent_path() / WOBBLER_DATA_FROM_PROGRAM);
    }
    if (*WOBBLER_DATA_DIR) places.push_back(WOBBLER_DATA_DIR);

    std::vector<fs::path> looked;
    // The place of the first data/ of any kind, for when none holds the game's data.
    fs::path firstData;
    for (const fs::path &place : places) {
        const fs::path data = (place / "data").lexically_normal();
        // The same folder by another name (the working directory is the program's, a link, a
        // name in other letter case on Windows) is looked at once.
        const auto same = [&](const fs::path &seen) {
            std::error_code ignored;
            return seen == data || fs::equivalent(seen, data, ignored);
        };
        if (std::any_of(looked.begin(), looked.end(), same)) continue;
        looked.push_back(data);
        if (fs::is_regular_file(data / dataMarker, error)) {
            fs::current_path(place, error);
            if (!error) return true;
        }
        if (firstData.empty() && fs::is_directory(data, error)) firstData = place;
    }
    if (!firstData.empty()) {
        fs::current_path(firstData, error);
        if (!error) {
            fprintf(stderr, "findDataFolder: no data folder holds %s; playing with %s\n",
                    dataMarker, (firstData / "data").lexically_normal().string().c_str());
            return true;
        }
    }
    std::string names;
    for (const fs::path &data : looked) names += (names.empty() ? "" : ", ") + data.string();
    fprintf(stderr, "findDataFolder: no data folder for the game; looked in %s\n", names.c_str());
    return false;
}

// With no display to open (none set, no server, a refused connection) SDL 2
// falls back to a video driver that shows nothing: the game would run unseen,
// read no keys and never end. Such a driver counts only when the user asks for
// it by name in SDL_VIDEODRIVER (a comma-separated list).
bool windowlessDriverNotAskedFor(char *driver, size_t size) {
    if (!SDL_VideoDriverName(driver, int(size))) return false;
    const auto sameName = [](const std::string &a, const std::string &b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) ==
                          std::tolower(static_cast<unsigned char>(y));
               });
    };
    if (!sameName(driver, "offscreen") && !sameName(driver, "dummy")) return false;
    const char *asked = getenv("SDL_VIDEODRIVER");
    std::string names = asked ? asked : "";
    for (size_t start = 0; start <= names.size();) {
        size_t end = names.find(',', start);
        if (end == std::string::npos) end = names.size();
        if (sameName(names.substr(start, end - start), driver)) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

int SDL_main(int argc, char **argv) {
    keepDiagnostics();
    if (!findDataFolder(argc > 0 ? argv[0] : nullptr)) Quit(1);
    choosePadLayout();

    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO) < 0) {
        fprintf(stderr, "Video initialization failed: %s\n", SDL_GetError());
        Quit(1);
    }
    char driver[32] = "";
    if (windowlessDriverNotAskedFor(driver, sizeof driver)) {
        const char *display = getenv("DISPLAY");
        SDL_SetError("no display to open a window on (DISPLAY is %s%s%s), only the %s driver",
                     display ? "\"" : "", display ? display : "not set", display ? "\"" : "",
                     driver);
        fprintf(stderr, "Video initialization failed: %s\n", SDL_GetError());
        Quit(1);
    }
    const WindowSize size = windowSizeOnScreen({hudWidth, hudHeight});
    if (!openGameWindow(size.width, size.height)) Quit(1);
    openAudio();
    startGame(size.width, size.height);
    // A pad is welcome, never needed: without joystick support or a pad the game starts as ever.
    openPads(SDL_GetTicks());

    startPacing();

    while (!done) {
        runPass();
        waitForNextPass();
    }

    Quit(0);
}

// SDL 1.2 renames main to SDL_main where its SDLmain library holds the program's entry
// (Windows: WinMain); elsewhere the program enters itself.
#ifndef main
int main(int argc, char **argv) {
    return SDL_main(argc, argv);
}
#endif
