/*
 * Checks NetWmIconData, which flattens palette-indexed icon images into one unsigned long list.
 * Each image contributes its width, its height and then one ARGB value per pixel, rows top first.
 * An index past the palette, or pixels that do not fill width x height, raise RuntimeError.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/runtime_error.h"
#include "platform/x11_window.h"

namespace {

// As 0xAARRGGBB, index 0 is fully transparent, 1 is opaque red and 2 is blue with alpha 0x80.
constexpr std::array<std::uint32_t, 3> kPalette{0x00000000, 0xFFFF0000, 0x800000FF};

TEST(NetWmIconData, EachImageIsSizeThenArgbRowsTopFirst) {
  const std::array<std::uint8_t, 6> wide{1, 2, 0, 0, 1, 2};  // 3 x 2
  const std::array<std::uint8_t, 1> dot{2};
  const std::array images{form::IconImage{3, 2, kPalette, wide}, form::IconImage{1, 1, kPalette, dot}};
  const std::vector<unsigned long> expected{3,          2,          0xFFFF0000, 0x800000FF, 0x00000000, 0x00000000,
                                            0xFFFF0000, 0x800000FF, 1,          1,          0x800000FF};
  EXPECT_EQ(form::NetWmIconData(images), expected);
}

TEST(NetWmIconData, RejectsAnIndexPastThePalette) {
  // Index 3 is one past a three-entry palette.
  const std::array<std::uint8_t, 1> bad{3};
  const std::array images{form::IconImage{1, 1, kPalette, bad}};
  EXPECT_THROW(form::NetWmIconData(images), form::RuntimeError);
}

TEST(NetWmIconData, RejectsPixelsThatDoNotFillTheSize) {
  // Three pixels cannot fill a 2 x 2 image.
  const std::array<std::uint8_t, 3> short_row{0, 1, 2};
  const std::array images{form::IconImage{2, 2, kPalette, short_row}};
  EXPECT_THROW(form::NetWmIconData(images), form::RuntimeError);
}

}  // namespace
