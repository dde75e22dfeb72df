// Decodes a stored picture into an SDL surface, apart from any window, so that
// it can be checked on broken data with no display.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/sdl_handles.h"

namespace form {

// Decodes `jpeg` into a new surface of `pixel_format` (an SDL_PIXELFORMAT_*
// value, normally the window surface's). The picture must be exactly
// layout::kPictureWidth x layout::kPictureHeight. Any failure, warnings of
// the decoder included, raises the kBadPicture run-time error; `what` names
// the picture in its report.
SurfacePtr DecodePicture(std::span<const std::uint8_t> jpeg, std::uint32_t pixel_format, std::string_view what);

}  // namespace form
