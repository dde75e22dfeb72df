// Feeds arbitrary bytes to the picture decoder: damaged data must end in the
// run-time error, never in a crash or a sanitizer report.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/jpeg_decoder.h"
#include "platform/runtime_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The window surface's format under X11 at 24-bit depth, and one that needs
  // the converting path.
  for (const std::uint32_t format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_RGB565}) {
    try {
      form::DecodePicture(std::span(data, size), format, "fuzz");
    } catch (const form::RuntimeError& error) {
      if (error.code() != form::ErrorCode::kBadPicture) __builtin_trap();
    }
  }
  return 0;
}
