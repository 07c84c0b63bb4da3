// SPDX-License-Identifier: MIT
// startup.h -- the game's one start-up: its window, the game state and assets in it, the
// window opened again at a new size, and the game's one end
#pragma once

#include <SDL/SDL.h>

#include <cstdint>

#include "sys.h"

// Every mode set uses the depth of the first one: another depth makes SDL
// replace the window and its GL context, and the textures and font go with it.
constexpr int windowBpp = 32;
// The flags of every mode set; openGameWindow adds hardware acceleration before
// its first one where the display offers it.
extern Uint32 videoFlags;
// Mode sets since the start: the window shows nothing of a new mode until a frame is drawn.
extern uint32_t modeSets;

// The window for a work area (the screen less its task bars) and a frame (what the window system
// adds around the client area): the design's size where it fits with its frame, else the largest
// client area of the design's shape that fits, at least 1 x 1.
WindowSize fitWindowSize(WindowSize work, WindowSize frame, WindowSize design);
// The game's window for this screen: the design's size fitted to the system's work area and
// frame, else to the desktop's size SDL reported before the first mode set. Says so on standard
// output when the design's size does not fit.
WindowSize windowSizeOnScreen(WindowSize design);

// Brings up SDL's video if nothing has yet (the program brings up its audio with
// it, first), opens the game's resizable OpenGL window at that size with its
// icon, key repeat and caption, and keeps its surface in surface. Returns false
// after saying why on standard error.
bool openGameWindow(int width, int height);
// Seeds the game state that needs no OpenGL: the first item and the walk-area
// outlines. Returns 1.
int initGame();
// What start-up does once the window and the mixer are open, in its order: the
// game state, the GL set-up with every asset, the perspective for the window,
// the countdown slots and the sounds.
void startGame(int width, int height);
// A resize the window system asks for: one to the size the window already has (SDL 1.2 for
// Windows echoes every mode set that way) changes nothing; any other goes to resizeVideo.
// Returns false after resizeVideo failed.
bool takeResize(int width, int height);
// A new window size: the mode set again at windowBpp with videoFlags, the GL
// objects made again if the context went with the old one, then resizeWindow.
// Returns the new surface (also kept in surface), or null after saying why.
SDL_Surface *resizeVideo(int width, int height);
// Whether the game is full screen (F1).
extern bool fullScreen;
// F1: full screen on or off. Leaving gives the window back the size it had when full screen
// began (the player's own included), or the nearest that fits the screen, said on standard
// output. On Windows full screen is the window without its frame over the whole monitor, at the
// same mode flags, so that no mode set makes a new window or GL context. Where SDL cannot switch
// the window in place, the mode is set again with the other flag; if neither mode can be had,
// says why and ends the program with status 1, as a failed resize does.
void toggleFullScreen();
// Rebuilds the GL state, the current scene's clear colour, textures and font
// in a new context (models stay).
void restoreGLResources();
// The video flags and full screen back to those of the first mode set.
void resetStartup();
// Says "Closing game", releases the textures, models, sounds and font, shuts SDL down and ends
// the process with the code.
[[noreturn]] void Quit(int code);
