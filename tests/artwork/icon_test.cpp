/*
 * Checks the generated icon tables: three images of fixed sizes and colour counts, each tied to
 * the right palette with every pixel index inside it. It then samples a few pixels of each image
 * to confirm the picture reads as a window with a title bar.
 */
#include <gtest/gtest.h>

#include <iterator>

#include "icon_images.h"

namespace {

struct Expected {
  int width, height, colours;
};

TEST(Icon, HasTheThreeImagesWithIndicesInsideTheirPalettes) {
  // The third image is 32 x 32 again, but with two colours.
  constexpr Expected kExpected[] = {{32, 32, 16}, {16, 16, 16}, {32, 32, 2}};
  static_assert(std::size(icon::kImages) == std::size(kExpected));
  static_assert(std::size(icon::kPalette16) == 16 && std::size(icon::kPalette2) == 2);
  for (std::size_t i = 0; i < std::size(kExpected); ++i) {
    const auto& im = icon::kImages[i];
    SCOPED_TRACE("image " + std::to_string(i));
    EXPECT_EQ(im.width, kExpected[i].width);
    EXPECT_EQ(im.height, kExpected[i].height);
    EXPECT_EQ(im.colours, kExpected[i].colours);
    // The two-colour image must use the two-entry palette and the others the sixteen-entry one.
    EXPECT_EQ(im.palette, im.colours == 2 ? icon::kPalette2 : icon::kPalette16);
    // ASSERT ends the whole test at the first out-of-range index instead of reporting every pixel.
    for (int p = 0; p < im.width * im.height; ++p) ASSERT_LT(im.indices[p], im.colours) << "pixel " << p;
  }
}

// A window with a title bar: a band across the top that differs from the client area
// below it, framed by a border.
TEST(Icon, ShowsAWindowWithATitleBar) {
  for (const auto& im : icon::kImages) {
    SCOPED_TRACE(std::to_string(im.width) + "x" + std::to_string(im.height) + "/" + std::to_string(im.colours));
    auto colour = [&](int x, int y) { return im.palette[im.indices[y * im.width + x]]; };
    // Pixel (2, 2) lies in the title bar; the client row is 24 for a 32-high image and 12 for a
    // 16-high one.
    const int titleRow = 2;
    const int clientRow = im.height * 3 / 4;
    EXPECT_NE(colour(titleRow, titleRow), colour(im.width / 2, clientRow));
    EXPECT_EQ(colour(titleRow, titleRow), colour(im.width / 3, titleRow));
    // Column 0 on the client row is the border, which must differ from the client area.
    EXPECT_NE(colour(0, clientRow), colour(im.width / 2, clientRow));
  }
}

}  // namespace
