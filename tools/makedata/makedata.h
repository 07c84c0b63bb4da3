// SPDX-License-Identifier: MIT
// makedata.h -- the asset generator: each maker writes its files into a folder (through
// writers.h)
#pragma once

#include <string>

// 2D art, font and sound (icons.cpp, font.cpp, sounds.cpp, appicon.cpp; painter.h paints them).
void makeIcons(const std::string &dir);   // wand, hat, rubbersausage, car, mini .tga
void makeFont(const std::string &dir);    // Font.tga
void makeSounds(const std::string &dir);  // aani2, aani4, aani5 .wav
void makeAppIcon(
    const std::string &dir);  // wobbler.ico, wobbler.bmp (32 x 32, 16 colours), icons/*.png

// The world (models.cpp, outlines.cpp, scenetextures.cpp).
void makeModels(const std::string &dir);         // the ten .fm1 models
void makeOutlines(const std::string &dir);       // the five .crd walk areas
void makeSceneTextures(const std::string &dir);  // talo, beach, button .tga
