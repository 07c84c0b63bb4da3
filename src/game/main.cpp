// main.cpp -- the program's entry, start-up, main loop and shutdown (placeholder)
#include <SDL/SDL.h>

int SDL_main(int, char **) { return 0; }
int main(int argc, char **argv) { return SDL_main(argc, argv); }
