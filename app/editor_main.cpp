// navero-editor: the editor window.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/system.h"

int main(int argc, char** argv) {
  qo::init_program_path(argv[0]);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "navero-editor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("Navero Editor r4", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 700, 440, 0);
  if (!window) {
    std::fprintf(stderr, "navero-editor: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  bool running = true;
  while (running) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, 16)) {
      if (e.type == SDL_QUIT) running = false;
    }
    if (surface) {
      SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0x30, 0x34, 0x3c));
      SDL_UpdateWindowSurface(window);
    }
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  (void)argc;
  return 0;
}
