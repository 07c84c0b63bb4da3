// SPDX-License-Identifier: MIT
// sound.cpp -- the three sound effects and the mixer device
#include "sound.h"

#include <SDL/SDL.h>

#include <array>
#include <cstdio>

Mix_Chunk *aani2 = nullptr;
Mix_Chunk *aani4 = nullptr;
Mix_Chunk *aani5 = nullptr;
int audioOpen = 0;

void openAudio() {
    if (Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 1024) < 0) {
        fprintf(stderr, "SDL_Mixerin alustus ei onnistunut.");
        audioOpen = 0;
        return;
    }
    audioOpen = 1;
}

void closeAudio() {
    if (!audioOpen) return;
    Mix_CloseAudio();
    audioOpen = 0;
}

namespace {

struct SoundFile {
    Mix_Chunk **chunk;
    const char *fileName;
};

// Every sound effect, in load order.
constexpr std::array<SoundFile, 3> soundFiles = {{
    {&aani2, "data/aani2.wav"},
    {&aani4, "data/aani4.wav"},
    {&aani5, "data/aani5.wav"},
}};

Mix_Chunk *loadSound(const char *fileName) {
    SDL_RWops *file = SDL_RWFromFile(fileName, "rb");
    if (!file) {
        fprintf(stderr, "loadSounds: cannot open %s: %s\n", fileName, SDL_GetError());
        return nullptr;
    }
    // The mixer closes the stream whether or not the chunk loads.
    Mix_Chunk *chunk = Mix_LoadWAV_RW(file, 1);
    // Without a device nothing can load; the device failure was already told.
    if (!chunk && audioOpen) fprintf(stderr, "loadSounds: %s: %s\n", fileName, Mix_GetError());
    return chunk;
}

}  // namespace

void loadSounds() {
    for (const SoundFile &entry : soundFiles) *entry.chunk = loadSound(entry.fileName);
}

void playSound(Mix_Chunk *chunk) {
    // Without a device no chunk loads, and the mixer refuses a null chunk in
    // its own words. A real chunk on a mixer that never opened would be cut
    // to whole frames of zero channels, a division by zero: that one is
    // refused here, with the same report.
    if (chunk && !audioOpen) {
        SDL_SetError("Tried to play a chunk with no audio device open");
        fprintf(stderr, "Virhe : %s ", SDL_GetError());
        return;
    }
    if (Mix_PlayChannelTimed(0, chunk, 1, -1) == -1) fprintf(stderr, "Virhe : %s ", SDL_GetError());
}

void freeSounds() {
    for (const SoundFile &entry : soundFiles) {
        Mix_FreeChunk(*entry.chunk);
        *entry.chunk = nullptr;
    }
}

void resetSound() {
    for (const SoundFile &entry : soundFiles) *entry.chunk = nullptr;
    audioOpen = 0;
}
