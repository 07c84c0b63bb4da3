// SPDX-License-Identifier: MIT
// sound.h -- the three sound effects and the mixer device
#pragma once

#include <SDL/SDL_mixer.h>

// Sound effects, loaded after the renderer set-up.
extern Mix_Chunk *aani2;  // setting sail
extern Mix_Chunk *aani4;  // arrival at the beach
extern Mix_Chunk *aani5;  // the use verb

// 1 while the audio device is open; a loaded chunk must not reach the mixer
// outside that time.
extern int audioOpen;

// Opens the device (44100 Hz, signed 16-bit, stereo, 1024-sample chunks);
// on failure says so and the game goes on without sound.
void openAudio();
// Closes the device if it was opened.
void closeAudio();
// Loads aani2, aani4 and aani5 from data/.
void loadSounds();
// Plays a chunk on channel 0, twice, with no time limit; a failure prints
// "Virhe : %s " and the game goes on.
void playSound(Mix_Chunk *chunk);
// Frees the three chunks.
void freeSounds();
// Forgets the chunks and the device without freeing or closing them: the
// state before start-up.
void resetSound();
