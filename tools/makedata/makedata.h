// makedata.h -- the asset generator: each maker writes its files into a folder
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// 2D art, font and sound (icons.cpp, font.cpp, sounds.cpp, appicon.cpp; shapes.h paints the icons).
void makeIcons(const std::string &dir);    // wand, hat, rubbersausage, car, mini .tga
void makeFont(const std::string &dir);     // Font.tga
void makeSounds(const std::string &dir);   // aani2, aani4, aani5 .wav
void makeAppIcon(const std::string &dir);  // wobbler.ico, wobbler.bmp (32 x 32, 16 colours), icons/*.png

// The world (models.cpp, outlines.cpp, scenetextures.cpp).
void makeModels(const std::string &dir);         // the ten .fm1 models
void makeOutlines(const std::string &dir);       // the five .crd walk areas
void makeSceneTextures(const std::string &dir);  // talo, beach, button .tga

// Writes an uncompressed TGA (depth 8, 24 or 32; pixels in file order, BGR(A)).
void writeTga(const std::string &path, int width, int height, int depth,
              const std::vector<uint8_t> &pixels);
// Append little-endian 16- and 32-bit fields, as WAV, BMP and ICO headers hold them.
void put16(std::string &out, uint32_t v);
void put32(std::string &out, uint32_t v);

// Writes bytes to a file; the generator stops with a message when it cannot.
void writeFile(const std::string &path, const std::string &bytes);
