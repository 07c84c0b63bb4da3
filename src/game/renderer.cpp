// renderer.cpp -- GL set-up and asset tables (placeholder)
#include "renderer.h"

const std::array<const char *, textureCount> szTextureFiles = {
    "data/wand.tga", "data/hat.tga",  "data/rubbersausage.tga", "data/car.tga",   "data/mini.tga",
    "data/Font.tga", "data/talo.tga", "data/beach.tga",         "data/button.tga"};
std::array<GLuint, textureCount> textureObjects{};
Model Miekka{}, Meduusa{}, Wobbleri{}, Box{}, Talo{}, Beach{}, Beachhouses{}, Bank{}, Land{}, Button{};
const GLfloat fLightPos[4] = {-100.0f, 100.0f, 50.0f, 1.0f};
const GLfloat fLowLight[4] = {0.35f, 0.35f, 0.35f, 1.0f};
const GLfloat fBrightLight[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const GLfloat fNoLight[4] = {0.0f, 0.0f, 0.0f, 0.0f};
float aspectRatio = 1.0f;
int initGL() { return 1; }
int resizeWindow(int, int) { return 1; }
bool glResourcesAlive() { return true; }
void restoreGLResources() {}
void freeGLResources() {}
