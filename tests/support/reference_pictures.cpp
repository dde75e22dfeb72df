/*
 * Reads stored picture files and decodes them with TurboJPEG into packed pixels. PicturePath
 * builds a file's name and ReadFile loads its bytes. DecodeReference checks the header's size
 * against the layout's picture dimensions, decompresses to RGB and packs each pixel into one
 * 32-bit word. Every failure becomes a std::runtime_error through Fail.
 */
#include "tests/support/reference_pictures.h"

#include <turbojpeg.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "platform/layout.h"

namespace support {
namespace {

// Lets the unique_ptr below destroy the TurboJPEG handle on every exit, including the throws from
// Fail.
struct TurboJpegDeleter {
  void operator()(void* handle) const { tjDestroy(handle); }
};

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

}  // namespace

std::string PicturePath(const std::string& folder, int index) {
  // Index 7 gives "/07.jpg"; one-digit indices get a leading zero.
  char name[16];
  (void)std::snprintf(name, sizeof name, "/%02d.jpg", index);
  return folder + name;
}

std::vector<unsigned char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint32_t> DecodeReference(const std::string& path) {
  const auto jpeg = ReadFile(path);
  const std::unique_ptr<void, TurboJpegDeleter> decoder(tjInitDecompress());
  if (!decoder) Fail("tjInitDecompress failed");
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  if (tjDecompressHeader3(decoder.get(), jpeg.data(), jpeg.size(), &width, &height, &subsampling, &colorspace) != 0 ||
      width != layout::kPictureWidth || height != layout::kPictureHeight) {
    Fail(path + ": not a 1000x350 JPEG");
  }
  std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
  // Pitch 0 makes each row width × 3 bytes, and flags 0 keep the library's default decoding.
  if (tjDecompress2(decoder.get(), jpeg.data(), jpeg.size(), rgb.data(), width, 0, height, TJPF_RGB, 0) != 0) {
    Fail(path + ": " + tjGetErrorStr2(decoder.get()));
  }
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  for (std::size_t p = 0; p < pixels.size(); ++p) {
    // Packs red, green and blue into the low three bytes: (0x12, 0x34, 0x56) becomes 0x00123456.
    pixels[p] = (std::uint32_t{rgb[3 * p]} << 16) | (std::uint32_t{rgb[3 * p + 1]} << 8) | rgb[3 * p + 2];
  }
  return pixels;
}

}  // namespace support
