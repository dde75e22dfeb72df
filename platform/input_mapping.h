// How SDL's input becomes the arguments of Picture1's handlers. Pure
// functions, so that they can be checked with no display.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace form {

// The KeyPress codes of the characters in one piece of typed UTF-8 text: each
// code point that fits 16 bits, as a signed 16-bit code (so 0x8000 and above
// are negative). Code points beyond 16 bits and malformed bytes give nothing.
std::vector<std::int16_t> KeyCodesFromText(std::string_view utf8);

struct PointerPosition {
  float x;
  float y;
};

// Client pixel (cx, cy) in the user scale of Picture1, whose inside starts
// past its border.
PointerPosition PointerInScale(int cx, int cy);

// SDL's button mask and key modifiers as the handler's button and shift
// states: 1 left, 2 right, 4 middle; 1 Shift, 2 Ctrl, 4 Alt.
std::int16_t ButtonState(std::uint32_t sdl_buttons);
std::int16_t ShiftState(std::uint16_t sdl_modifiers);

}  // namespace form
