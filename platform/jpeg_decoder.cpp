#include "platform/jpeg_decoder.h"

#include <turbojpeg.h>

#include <array>
#include <bit>
#include <optional>
#include <string>

#include "platform/layout.h"
#include "platform/runtime_error.h"

namespace form {
namespace {

// The same flags as the tests' reference decode, so that pixels match exactly.
constexpr int kDecodeFlags = 0;

struct TurboJpegDeleter {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using TurboJpegPtr = std::unique_ptr<void, TurboJpegDeleter>;

[[noreturn]] void Fail(std::string_view what, const std::string& why) {
  Raise(ErrorCode::kBadPicture, std::string(what) + ": " + why);
}

// Where a channel of `mask` lies in the bytes of one pixel in memory, if it
// fills exactly one byte.
std::optional<int> ByteOffset(std::uint32_t mask, int bytes_per_pixel) {
  if (std::popcount(mask) != 8) return std::nullopt;
  const int shift = std::countr_zero(mask);
  if (shift % 8 != 0) return std::nullopt;
  const int byte = shift / 8;
  if (byte >= bytes_per_pixel) return std::nullopt;
  return SDL_BYTEORDER == SDL_LIL_ENDIAN ? byte : bytes_per_pixel - 1 - byte;
}

// The TurboJPEG layout that writes `format` directly, if there is one. Its
// padding byte is written as 0xFF, which is also an opaque alpha.
std::optional<TJPF> DirectLayout(const SDL_PixelFormat& format) {
  const int size = format.BytesPerPixel;
  if (size != 3 && size != 4) return std::nullopt;
  const auto red = ByteOffset(format.Rmask, size);
  const auto green = ByteOffset(format.Gmask, size);
  const auto blue = ByteOffset(format.Bmask, size);
  if (!red || !green || !blue) return std::nullopt;
  if (format.Amask != 0 && !ByteOffset(format.Amask, size)) return std::nullopt;
  constexpr std::array kLayouts{TJPF_RGB, TJPF_BGR, TJPF_RGBX, TJPF_BGRX, TJPF_XBGR, TJPF_XRGB};
  for (const TJPF layout : kLayouts) {
    if (tjPixelSize[layout] == size && tjRedOffset[layout] == *red && tjGreenOffset[layout] == *green &&
        tjBlueOffset[layout] == *blue) {
      return layout;
    }
  }
  return std::nullopt;
}

void DecodeInto(void* decoder, std::span<const std::uint8_t> jpeg, SDL_Surface& surface, TJPF layout,
                std::string_view what) {
  if (tjDecompress2(decoder, jpeg.data(), static_cast<unsigned long>(jpeg.size()),
                    static_cast<unsigned char*>(surface.pixels), surface.w, surface.pitch, surface.h, layout,
                    kDecodeFlags) != 0) {
    // A warning (a truncated or corrupt stream) counts as a failure too: the
    // picture would show grey bands.
    Fail(what, tjGetErrorStr2(decoder));
  }
}

SurfacePtr NewSurface(int width, int height, std::uint32_t pixel_format, std::string_view what) {
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, SDL_BITSPERPIXEL(pixel_format), pixel_format));
  if (!surface) Fail(what, std::string("SDL_CreateRGBSurfaceWithFormat: ") + SDL_GetError());
  // A picture replaces what is under it; it never blends.
  if (SDL_SetSurfaceBlendMode(surface.get(), SDL_BLENDMODE_NONE) != 0) {
    Fail(what, std::string("SDL_SetSurfaceBlendMode: ") + SDL_GetError());
  }
  return surface;
}

}  // namespace

SurfacePtr DecodePicture(std::span<const std::uint8_t> jpeg, std::uint32_t pixel_format, std::string_view what) {
  if (jpeg.empty()) Fail(what, "no data");

  const TurboJpegPtr decoder(tjInitDecompress());
  if (!decoder) Fail(what, std::string("tjInitDecompress: ") + tjGetErrorStr2(nullptr));

  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colourspace = 0;
  if (tjDecompressHeader3(decoder.get(), jpeg.data(), static_cast<unsigned long>(jpeg.size()), &width, &height,
                          &subsampling, &colourspace) != 0) {
    Fail(what, tjGetErrorStr2(decoder.get()));
  }
  if (width != layout::kPictureWidth || height != layout::kPictureHeight) {
    Fail(what, std::to_string(width) + " x " + std::to_string(height) + " pixels, not " +
                   std::to_string(layout::kPictureWidth) + " x " + std::to_string(layout::kPictureHeight));
  }

  const PixelFormatPtr format(SDL_AllocFormat(pixel_format));
  if (!format) Fail(what, std::string("SDL_AllocFormat: ") + SDL_GetError());

  if (const auto direct = DirectLayout(*format)) {
    SurfacePtr surface = NewSurface(width, height, pixel_format, what);
    DecodeInto(decoder.get(), jpeg, *surface, *direct, what);
    return surface;
  }

  // No layout of the decoder's fits (a 16-bit screen, say): decode to RGB and
  // let SDL convert once, here, so that showing a picture never converts.
  const SurfacePtr rgb = NewSurface(width, height, SDL_PIXELFORMAT_RGB24, what);
  DecodeInto(decoder.get(), jpeg, *rgb, TJPF_RGB, what);
  SurfacePtr converted(SDL_ConvertSurfaceFormat(rgb.get(), pixel_format, 0));
  if (!converted) Fail(what, std::string("SDL_ConvertSurfaceFormat: ") + SDL_GetError());
  if (SDL_SetSurfaceBlendMode(converted.get(), SDL_BLENDMODE_NONE) != 0) {
    Fail(what, std::string("SDL_SetSurfaceBlendMode: ") + SDL_GetError());
  }
  return converted;
}

}  // namespace form
