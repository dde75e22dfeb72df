// The 19 stored pictures, built into the program from assets/ (00.jpg to
// 18.jpg, named by their index in pics), so that it reads no files at run time.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace embedded {

inline constexpr int kPictureCount = 19;

// The JPEG bytes of picture `index`, 0 to 18. Another index throws std::out_of_range.
std::span<const std::uint8_t> PictureBytes(int index);

// Its file name in the asset folder, for reports.
std::string_view PictureName(int index);

}  // namespace embedded
