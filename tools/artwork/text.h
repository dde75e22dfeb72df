// Text through Pango with a fixed font and fixed rendering options, so the pictures
// come out the same on every run.
#pragma once

#include <string>

#include "cairo_handles.h"

namespace artwork {

enum class Weight { Normal, Bold };
enum class Align { Left, Centre, Right };

struct TextStyle {
  double sizePx = 12;
  Weight weight = Weight::Normal;
  Align align = Align::Left;
  double width = -1;     // wrap width in pixels; -1 for a single unwrapped line
  double spacingPx = 0;  // extra space between wrapped lines
};

// A layout for `text` (Pango markup is not interpreted).
Layout makeLayout(cairo_t* cr, const std::string& text, const TextStyle& style);

// Pixel size of a layout's ink-independent logical box.
struct TextSize {
  double width;
  double height;
};
TextSize layoutSize(PangoLayout* layout);

// Draws with the top of the layout's box at y; x is the left, centre or right edge
// according to the style's alignment (for wrapped text, the left edge of the box).
void drawText(cairo_t* cr, const std::string& text, double x, double y, const TextStyle& style);

}  // namespace artwork
