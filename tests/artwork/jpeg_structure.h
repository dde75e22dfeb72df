// Reads a JPEG file marker by marker and lists every way it departs from the format
// the viewer's pictures must have.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace artwork_test {

using Bytes = std::vector<std::uint8_t>;

inline constexpr int kExpectedWidth = 1000;
inline constexpr int kExpectedHeight = 350;

Bytes readFile(const std::filesystem::path& file);

// Empty when the data is a baseline JFIF 1.01 picture of the expected size, 96 x 96 dpi,
// no thumbnail, YCbCr 4:2:0, two quantisation and four Huffman tables, one scan, no
// restart interval and no comment or other application segment.
std::vector<std::string> formatProblems(const Bytes& jpeg);

}  // namespace artwork_test
