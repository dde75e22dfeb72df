// The reference for memory: an empty window made as the program makes its own
// (window surface, text input on, shown, filled once), with no pictures. Ends
// on a quit request or a signal.
#include <SDL.h>

#include <cstdio>

namespace {

constexpr int kClientWidth = 1004;
constexpr int kClientHeight = 352;
constexpr Uint8 kFace = 192;

}  // namespace

int main(int /*argc*/, char** /*argv*/) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("empty", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kClientWidth,
                                        kClientHeight, SDL_WINDOW_HIDDEN);
  SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
  if (surface == nullptr) {
    std::fprintf(stderr, "window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_StartTextInput();
  SDL_ShowWindow(window);
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, kFace, kFace, kFace));
  SDL_UpdateWindowSurface(window);
  SDL_Event event;
  while (SDL_WaitEvent(&event) != 0 && event.type != SDL_QUIT) {
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
