#include "platform/input_mapping.h"

#include <SDL.h>

#include "platform/layout.h"

namespace form {
namespace {

constexpr char32_t kLargest16BitCode = 0xFFFF;
constexpr char32_t kMalformed = 0xFFFFFFFF;

// Decodes the code point at text[i] and moves i past it. A malformed sequence
// gives kMalformed and skips only its first byte, so that what follows it
// still counts.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i++]);
  int trailing = 0;
  char32_t code = 0;
  char32_t smallest = 0;
  if (lead < 0x80) return lead;
  if ((lead & 0xE0) == 0xC0) {
    trailing = 1;
    code = lead & 0x1F;
    smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    trailing = 2;
    code = lead & 0x0F;
    smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    trailing = 3;
    code = lead & 0x07;
    smallest = 0x10000;
  } else {
    return kMalformed;
  }
  if (text.size() - i < static_cast<std::size_t>(trailing)) return kMalformed;
  for (int t = 0; t < trailing; ++t) {
    const auto byte = static_cast<unsigned char>(text[i + t]);
    if ((byte & 0xC0) != 0x80) return kMalformed;
    code = (code << 6) | (byte & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode are not characters.
  if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return kMalformed;
  i += trailing;
  return code;
}

}  // namespace

std::vector<std::int16_t> KeyCodesFromText(std::string_view utf8) {
  std::vector<std::int16_t> codes;
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t code = NextCodePoint(utf8, i);
    if (code > kLargest16BitCode) continue;  // kMalformed lies above it too
    codes.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(code)));
  }
  return codes;
}

PointerPosition PointerInScale(int cx, int cy) {
  constexpr int kBorder = layout::kPicture1.border_pixels;
  // Scale times pixel is exact in a float, so each coordinate is rounded once.
  return PointerPosition{layout::kPicture1.scale.width * static_cast<float>(cx - kBorder) /
                             static_cast<float>(layout::kPicture1InsideWidth),
                         layout::kPicture1.scale.height * static_cast<float>(cy - kBorder) /
                             static_cast<float>(layout::kPicture1InsideHeight)};
}

std::int16_t ButtonState(std::uint32_t sdl_buttons) {
  std::int16_t state = 0;
  if (sdl_buttons & SDL_BUTTON_LMASK) state |= 1;
  if (sdl_buttons & SDL_BUTTON_RMASK) state |= 2;
  if (sdl_buttons & SDL_BUTTON_MMASK) state |= 4;
  return state;
}

std::int16_t ShiftState(std::uint16_t sdl_modifiers) {
  std::int16_t state = 0;
  if (sdl_modifiers & KMOD_SHIFT) state |= 1;
  if (sdl_modifiers & KMOD_CTRL) state |= 2;
  if (sdl_modifiers & KMOD_ALT) state |= 4;
  return state;
}

}  // namespace form
