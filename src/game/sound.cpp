// sound.cpp -- sound effects (placeholder)
#include "sound.h"

Mix_Chunk *aani2 = nullptr;
Mix_Chunk *aani4 = nullptr;
Mix_Chunk *aani5 = nullptr;
int audioOpen = 0;
void openAudio() {}
void loadSounds() {}
void playSound(Mix_Chunk *) {}
void freeSounds() {}
