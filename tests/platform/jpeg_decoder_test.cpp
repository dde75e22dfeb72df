/*
 * Tests DecodePicture against TurboJPEG called directly. The embedded picture bytes must first
 * equal the asset files. Each picture is then decoded into several SDL pixel formats, and every
 * pixel is compared with a plain RGB decode mapped through SDL_MapRGB. Damaged or wrongly sized
 * JPEGs must raise kBadPicture with the caller's label in the message. Encode builds uniform JPEGs
 * of any size, so the size cases do not depend on the stored pictures.
 */
#include "platform/jpeg_decoder.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/embedded_pictures.h"
#include "platform/layout.h"
#include "platform/runtime_error.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kWidth = layout::kPictureWidth;
constexpr int kHeight = layout::kPictureHeight;

// Lets unique_ptr release a TurboJPEG handle with tjDestroy on every exit path, including after a
// failed EXPECT.
struct TurboJpegDeleter {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using TurboJpegPtr = std::unique_ptr<void, TurboJpegDeleter>;

// A missing file is reported by the EXPECT and then yields an empty buffer, so later comparisons
// fail instead of the test stopping here.
Bytes ReadAsset(int index) {
  const std::string path = std::string(HH_ASSET_DIR) + "/" + std::string(embedded::PictureName(index));
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file) << path;
  return Bytes(std::istreambuf_iterator<char>(file), {});
}

// The file decoded with TurboJPEG on its own, with the program's flags.
Bytes ReferenceRgb(const Bytes& jpeg) {
  const TurboJpegPtr decoder(tjInitDecompress());
  Bytes rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
  // Pitch 0 packs rows at kWidth x 3 bytes, which matches the index arithmetic in the pixel loop
  // below.
  EXPECT_EQ(tjDecompress2(decoder.get(), jpeg.data(), jpeg.size(), rgb.data(), kWidth, 0, kHeight, TJPF_RGB, 0), 0)
      << tjGetErrorStr2(decoder.get());
  return rgb;
}

Bytes Encode(int width, int height) {
  const TurboJpegPtr encoder(tjInitCompress());
  // Every channel is 0x80, encoded at quality 90 with 4:2:0 sampling, so the broken cases differ
  // only in their dimensions.
  const Bytes pixels(static_cast<std::size_t>(width) * height * 3, 0x80);
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  EXPECT_EQ(tjCompress2(encoder.get(), pixels.data(), width, 0, height, TJPF_RGB, &jpeg, &size, TJSAMP_420, 90, 0), 0);
  Bytes bytes(jpeg, jpeg + size);
  // The buffer comes from TurboJPEG's allocator, so it is copied out and released with tjFree.
  tjFree(jpeg);
  return bytes;
}

// Steps to the row through the surface pitch, which may exceed width x bytes per pixel. It copies
// BytesPerPixel bytes into a zeroed Uint32, so bytes beyond the pixel's size stay 0.
Uint32 PixelAt(const SDL_Surface& surface, int x, int y) {
  const auto* row = static_cast<const Uint8*>(surface.pixels) + static_cast<std::ptrdiff_t>(y) * surface.pitch;
  const Uint8* p = row + static_cast<std::ptrdiff_t>(x) * surface.format->BytesPerPixel;
  Uint32 value = 0;
  std::memcpy(&value, p, surface.format->BytesPerPixel);
  return value;
}

TEST(EmbeddedPictures, AreTheAssetFilesByteForByte) {
  for (int i = 0; i < embedded::kPictureCount; ++i) {
    const auto stored = embedded::PictureBytes(i);
    EXPECT_EQ(Bytes(stored.begin(), stored.end()), ReadAsset(i)) << embedded::PictureName(i);
  }
}

// The window surface's format differs between displays; the decoder writes
// most of them directly and converts the rest.
class DecodeStoredPictures : public testing::TestWithParam<Uint32> {};

TEST_P(DecodeStoredPictures, EveryPixelMatchesAPlainDecodeOfTheFile) {
  const Uint32 format = GetParam();
  for (int i = 0; i < embedded::kPictureCount; ++i) {
    SCOPED_TRACE(std::string(embedded::PictureName(i)));
    const form::SurfacePtr surface = form::DecodePicture(embedded::PictureBytes(i), format, "test");
    ASSERT_EQ(surface->w, kWidth);
    ASSERT_EQ(surface->h, kHeight);
    ASSERT_EQ(surface->format->format, format);
    const Bytes rgb = ReferenceRgb(ReadAsset(i));
    // A padding byte's content is nobody's business.
    const SDL_PixelFormat& f = *surface->format;
    // For RGB888, for example, the unused top byte falls outside all four masks and is cleared
    // before comparing.
    const Uint32 used = f.Rmask | f.Gmask | f.Bmask | f.Amask;
    int mismatches = 0;
    // Stops after three mismatches per picture, so one bad decode does not flood the log.
    for (int y = 0; y < kHeight && mismatches < 3; ++y) {
      for (int x = 0; x < kWidth && mismatches < 3; ++x) {
        const Uint8* want = &rgb[(static_cast<std::size_t>(y) * kWidth + x) * 3];
        const Uint32 expected = SDL_MapRGB(surface->format, want[0], want[1], want[2]);
        const Uint32 got = PixelAt(*surface, x, y) & used;
        if (got != expected) {
          ++mismatches;
          ADD_FAILURE() << "pixel (" << x << ", " << y << "): 0x" << std::hex << got << ", expected 0x" << expected;
        }
      }
    }
  }
}

// The formats cover 4-byte pixels with and without alpha and in both channel orders, 3-byte pixels
// and 16-bit RGB565. SDL_MapRGB reduces the expected value to each format's precision.
INSTANTIATE_TEST_SUITE_P(Formats, DecodeStoredPictures,
                         testing::Values(SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888,
                                         SDL_PIXELFORMAT_BGRX8888, SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_BGR24,
                                         SDL_PIXELFORMAT_RGB565),
                         [](const testing::TestParamInfo<Uint32>& info) {
                           // Keeps the part after the last underscore, so SDL_PIXELFORMAT_RGB888
                           // names its test RGB888.
                           std::string name = SDL_GetPixelFormatName(info.param);
                           return name.substr(name.rfind('_') + 1);
                         });

struct BrokenCase {
  const char* name;
  // Called inside each test, so every case builds its bytes fresh.
  Bytes (*make)();
};

Bytes FirstPicture() {
  const auto stored = embedded::PictureBytes(0);
  return Bytes(stored.begin(), stored.end());
}

// The truncations cut a valid picture to an eighth, to half, or by its last 16 bytes. The encoded
// cases are well-formed JPEGs whose size is one pixel off or turned on its side.
const BrokenCase kBroken[] = {
    {"Empty", [] { return Bytes{}; }},
    {"Garbage", [] { return Bytes(4096, 0x5A); }},
    {"JpegStartThenGarbage",
     [] {
       Bytes b{0xFF, 0xD8, 0xFF};
       b.resize(4096, 0xA5);
       return b;
     }},
    {"HeaderOnly",
     [] {
       Bytes b = FirstPicture();
       b.resize(b.size() / 8);
       return b;
     }},
    {"TruncatedHalf",
     [] {
       Bytes b = FirstPicture();
       b.resize(b.size() / 2);
       return b;
     }},
    {"TruncatedTail",
     [] {
       Bytes b = FirstPicture();
       b.erase(b.end() - 16, b.end());
       return b;
     }},
    {"OnePixelNarrow", [] { return Encode(kWidth - 1, kHeight); }},
    {"OnePixelShort", [] { return Encode(kWidth, kHeight - 1); }},
    {"OnePixelTall", [] { return Encode(kWidth, kHeight + 1); }},
    {"Turned", [] { return Encode(kHeight, kWidth); }},
};

class BrokenPicture : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenPicture, RaisesBadPictureNamingIt) {
  const Bytes jpeg = GetParam().make();
  try {
    form::DecodePicture(jpeg, SDL_PIXELFORMAT_RGB888, "Image7 (06.jpg)");
    FAIL() << "decoded";
  } catch (const form::RuntimeError& error) {
    EXPECT_EQ(error.code(), form::ErrorCode::kBadPicture);
    // The label passed as DecodePicture's third argument must appear in the message.
    EXPECT_NE(std::string(error.what()).find("Image7 (06.jpg)"), std::string::npos) << error.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Data, BrokenPicture, testing::ValuesIn(kBroken),
                         [](const testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });

TEST(DecodePicture, RightSizeMadeElsewhereDecodes) {
  // Guards the broken cases above: an encoder's own picture of the right size passes.
  const form::SurfacePtr surface = form::DecodePicture(Encode(kWidth, kHeight), SDL_PIXELFORMAT_RGB888, "test");
  EXPECT_EQ(surface->w, kWidth);
}

}  // namespace
