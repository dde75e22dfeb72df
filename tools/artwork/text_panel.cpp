/*
 * Paints the text page: a background fill, then a bold centred title and four body paragraphs
 * stacked downward from the top margin. Each is wrapped to the picture width minus both side
 * margins, and y advances by each block's measured height plus its gap. If the last block ends
 * below the bottom margin, the function throws instead of producing a clipped page.
 */
#include <array>
#include <stdexcept>
#include <string>

#include "colours.h"
#include "drawing.h"
#include "engine_model.h"
#include "text.h"

namespace artwork {
namespace {

constexpr double kMarginX = 34;
constexpr double kMarginTop = 16;
constexpr double kMarginBottom = 14;
constexpr double kTitlePx = 21;
constexpr double kBodyPx = 15;
constexpr double kLineSpacingPx = 3;
constexpr double kTitleGap = 11;
constexpr double kParagraphGap = 10;

constexpr const char* kTitle = "The heart of a hydraulic hybrid: an engine that pumps oil directly";

constexpr std::array kParagraphs{
    "Two pistons share one cylinder, with the combustion space between their crowns. They always "
    "move in opposite directions, each the mirror image of the other, so their inertia forces "
    "cancel and the engine balances itself, with no shaking to damp out.",

    "There is no crankshaft. Each piston is joined by a rod to the plunger of a small pump beyond "
    "the end of the cylinder. When the burning fuel drives the pistons apart, the plungers force "
    "oil out through the pumps' outlet valves at high pressure: the pistons' straight-line motion "
    "becomes hydraulic pressure directly, without being turned into rotation and back again.",

    "On the way back in, pushed by a little of the stored energy, the pistons compress fresh air for the next firing "
    "while the plungers "
    "draw oil through the inlet valves from the low-pressure line. Near the outer end of the "
    "stroke the crowns uncover ports in the cylinder wall: fresh air flows in on one side and "
    "sweeps the exhaust out on the other.",

    "The high-pressure oil is stored in an accumulator, against a cushion of compressed gas, and "
    "drives hydraulic motors at the wheels. The hybrid gains because the engine runs only at its "
    "most efficient point, filling the accumulator and then resting, while the wheels draw on the "
    "store as they need; braking turns the wheel motors into pumps that refill it.",
};

}  // namespace

void drawTextPanel(cairo_t* cr) {
  setColour(cr, colour::kBackground);
  cairo_paint(cr);
  setColour(cr, colour::kText);

  const double width = kPictureWidth - 2 * kMarginX;
  double y = kMarginTop;
  // Captures y by reference, so each call starts where the previous block ended.
  auto place = [&](const std::string& text, const TextStyle& style, double gapAfter) {
    const Layout layout = makeLayout(cr, text, style);
    cairo_move_to(cr, kMarginX, y);
    pango_cairo_show_layout(cr, layout.get());
    y += layoutSize(layout.get()).height + gapAfter;
  };

  // The title is centred within the 932 px wrap box (1000 minus twice 34), so starting the box at
  // kMarginX still centres it on the page.
  place(kTitle, {.sizePx = kTitlePx, .weight = Weight::Bold, .align = Align::Centre, .width = width}, kTitleGap);
  for (std::size_t i = 0; i < kParagraphs.size(); ++i) {
    // The last paragraph adds no gap, so the fit check measures only where the text itself ends.
    const bool last = i + 1 == kParagraphs.size();
    place(kParagraphs[i], {.sizePx = kBodyPx, .width = width, .spacingPx = kLineSpacingPx}, last ? 0 : kParagraphGap);
  }
  // The limit is 350 - 14 = 336; y counts every block's height and gap, so any overflow of the
  // text is caught here.
  if (y > kPictureHeight - kMarginBottom) {
    throw std::runtime_error("the text panel's text does not fit: it ends at y = " + std::to_string(y));
  }
}

}  // namespace artwork
