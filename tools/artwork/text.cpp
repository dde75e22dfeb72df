/*
 * Builds Pango layouts with a fixed font family, fixed rendering options and 72 dpi. Sizes are
 * therefore in pixels, and glyph shapes do not depend on the machine's settings. makeLayout
 * configures the layout, layoutSize measures it in pixels, and drawText shifts x by that measured
 * width for unwrapped centred or right-aligned text before showing it.
 */
#include "text.h"

#include <stdexcept>

namespace artwork {
namespace {

constexpr const char* kFontFamily = "DejaVu Sans";

// Greyscale antialiasing with slight hinting, and metric hinting off, so glyph advances are not
// rounded to whole pixels.
FontOptions fixedFontOptions() {
  FontOptions options{cairo_font_options_create()};
  cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_subpixel_order(options.get(), CAIRO_SUBPIXEL_ORDER_DEFAULT);
  return options;
}

}  // namespace

Layout makeLayout(cairo_t* cr, const std::string& text, const TextStyle& style) {
  Layout layout{pango_cairo_create_layout(cr)};
  PangoContext* context = pango_layout_get_context(layout.get());
  const FontOptions options = fixedFontOptions();
  pango_cairo_context_set_font_options(context, options.get());
  // Pixels, whatever resolution fontconfig reports.
  pango_cairo_context_set_resolution(context, 72.0);
  // The layout caches state from its context, so it must be told the context changed after the
  // font options and resolution were set.
  pango_layout_context_changed(layout.get());

  FontDescription font{pango_font_description_new()};
  pango_font_description_set_family(font.get(), kFontFamily);
  pango_font_description_set_weight(font.get(), style.weight == Weight::Bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  // An absolute size is in device units times PANGO_SCALE; 15 px becomes 15 * 1024.
  pango_font_description_set_absolute_size(font.get(), style.sizePx * PANGO_SCALE);
  pango_layout_set_font_description(layout.get(), font.get());

  // A positive width gives Pango a box to wrap and align in; without one the text is not wrapped
  // and alignment is left to drawText.
  if (style.width > 0) {
    pango_layout_set_width(layout.get(), static_cast<int>(style.width * PANGO_SCALE));
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD);
  }
  pango_layout_set_spacing(layout.get(), static_cast<int>(style.spacingPx * PANGO_SCALE));
  switch (style.align) {
    case Align::Left: pango_layout_set_alignment(layout.get(), PANGO_ALIGN_LEFT); break;
    case Align::Centre: pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER); break;
    case Align::Right: pango_layout_set_alignment(layout.get(), PANGO_ALIGN_RIGHT); break;
  }
  // A length of -1 makes Pango read up to the terminating NUL.
  pango_layout_set_text(layout.get(), text.c_str(), -1);
  return layout;
}

TextSize layoutSize(PangoLayout* layout) {
  PangoRectangle logical{};
  pango_layout_get_extents(layout, nullptr, &logical);
  // Extents come in Pango units: a logical width of 15360 is 15 px.
  return {static_cast<double>(logical.width) / PANGO_SCALE, static_cast<double>(logical.height) / PANGO_SCALE};
}

void drawText(cairo_t* cr, const std::string& text, double x, double y, const TextStyle& style) {
  const Layout layout = makeLayout(cr, text, style);
  double left = x;
  if (style.width <= 0) {
    const double w = layoutSize(layout.get()).width;
    if (style.align == Align::Centre) left = x - w / 2;
    if (style.align == Align::Right) left = x - w;
  }
  cairo_move_to(cr, left, y);
  pango_cairo_show_layout(cr, layout.get());
}

}  // namespace artwork
