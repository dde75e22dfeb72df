// The window icon: a plain window with a title bar, as palette images that the viewer
// compiles in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace artwork {

struct IconImage {
  int width;
  int height;
  std::vector<std::uint32_t> palette;  // 0xAARRGGBB
  std::vector<std::uint8_t> indices;   // row-major, top row first
};

// 32 x 32 and 16 x 16 in 16 colours, then 32 x 32 in 2 colours.
std::vector<IconImage> iconImages();

// The C++ header the viewer includes.
std::string iconHeader(const std::vector<IconImage>& images);

}  // namespace artwork
