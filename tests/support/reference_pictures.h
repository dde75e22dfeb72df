// The stored pictures as files, for the tools that check the program from
// outside: their paths, their bytes, and their pixels decoded exactly as the
// program decodes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace support {

// folder/NN.jpg, the picture of entry `index` of the picture table.
std::string PicturePath(const std::string& folder, int index);

// The whole file. Throws std::runtime_error when it cannot be read.
std::vector<unsigned char> ReadFile(const std::string& path);

// The picture as 0x00RRGGBB pixels, row by row, decoded with flags 0 as the
// program does: another DCT or upsampling changes pixels. Throws
// std::runtime_error unless it is a 1000 x 350 JPEG.
std::vector<std::uint32_t> DecodeReference(const std::string& path);

}  // namespace support
