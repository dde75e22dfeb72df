// The flat colour scheme shared by every picture.
#pragma once

#include <cairo.h>

namespace artwork {

// Components are fractions from 0 to 1, the range cairo_set_source_rgb expects.
struct Colour {
  double r, g, b;
};

// Converts 8-bit channel values to Cairo's range; for example rgb(255, 176, 28) gives about (1.0,
// 0.69, 0.11).
constexpr Colour rgb(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

// Linear blend per channel: t = 0 returns a, t = 1 returns b, 0.5 the midpoint. t is not clamped
// here; drawCharge clamps it before calling.
constexpr Colour mix(Colour a, Colour b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Sets a solid opaque source; every later fill, stroke or paint on cr uses it until another colour
// is set.
inline void setColour(cairo_t* cr, Colour c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

namespace colour {
inline constexpr Colour kBackground = rgb(0, 0, 0);
inline constexpr Colour kSteelDark = rgb(74, 80, 90);
inline constexpr Colour kSteel = rgb(122, 130, 142);
inline constexpr Colour kSteelLight = rgb(168, 176, 188);
inline constexpr Colour kSteelBright = rgb(206, 212, 222);
inline constexpr Colour kOutline = rgb(36, 40, 46);
inline constexpr Colour kCavity = rgb(22, 24, 28);  // empty space inside the metal
inline constexpr Colour kOil = rgb(255, 176, 28);
inline constexpr Colour kHighPressure = rgb(214, 38, 38);
inline constexpr Colour kLowPressure = rgb(44, 104, 224);
inline constexpr Colour kFreshAir = rgb(150, 206, 248);
inline constexpr Colour kCompressedAir = rgb(104, 170, 236);
inline constexpr Colour kExhaust = rgb(138, 116, 96);
inline constexpr Colour kHotGas = rgb(168, 108, 78);
inline constexpr Colour kFlameOrange = rgb(255, 120, 16);
inline constexpr Colour kFlameYellow = rgb(255, 222, 60);
inline constexpr Colour kFlameWhite = rgb(255, 248, 200);
inline constexpr Colour kFuel = rgb(236, 200, 90);
inline constexpr Colour kGas = rgb(62, 72, 92);  // the accumulator's gas cushion
inline constexpr Colour kGasArrow = rgb(255, 255, 255);
inline constexpr Colour kLabel = rgb(206, 206, 206);
inline constexpr Colour kText = rgb(255, 255, 255);
}  // namespace colour

}  // namespace artwork
