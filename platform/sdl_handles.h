// Owners for SDL resources, so that every one is freed on every path.
#pragma once

#include <SDL.h>

#include <memory>

namespace form {

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct WindowDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;

struct PixelFormatDeleter {
  void operator()(SDL_PixelFormat* format) const { SDL_FreeFormat(format); }
};
using PixelFormatPtr = std::unique_ptr<SDL_PixelFormat, PixelFormatDeleter>;

}  // namespace form
