// The cutaway. Everything that both halves share is drawn once per side in "offset
// space" (u outward from the middle, y down), mirrored for the left half, so the two
// pistons, rods and pumps cannot drift apart.
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string>

#include "colours.h"
#include "drawing.h"
#include "engine_model.h"
#include "text.h"

namespace artwork {
namespace {

using namespace geom;

// Heights of the fixed parts.
constexpr double kBoreTop = kAxisY - kBoreRadius;
constexpr double kBoreBottom = kAxisY + kBoreRadius;
// The liner wall lies outside the bore above and below: kWallTop to kBoreTop, and kBoreBottom to
// kWallBottom.
constexpr double kWallTop = kBoreTop - kLinerWall;
constexpr double kWallBottom = kBoreBottom + kLinerWall;
constexpr double kBeltDepth = 22;
constexpr double kBeltCasing = 4;
constexpr double kDuctBottom = 300;
constexpr double kDuctLegTop = 272;
// Used as an outward offset u, not a height: the duct leg runs from the port belt out to this
// mouth.
constexpr double kDuctMouth = 250;
constexpr double kCrownDish = 6;
constexpr double kGuideThickness = 6;
constexpr double kGuideInner = 30;  // from the axis to the guide bars' inner faces
constexpr double kPumpGlandFlange = 4;
constexpr double kValveHalfWidth = 18;
constexpr double kValveWall = 6;
constexpr double kValvePassageHalf = 4;
constexpr double kBallRadius = 8;
// How far the ball rises above its resting place while its valve is open.
constexpr double kBallLift = 13;
constexpr double kSeatDepth = 4;
// Heights where the check valves end and the pipes start: the outlet valve's top and the inlet
// valve's bottom.
constexpr double kOutletTop = 96;
constexpr double kInletBottom = 264;
constexpr double kHighPressureY = 50;
constexpr double kLowPressureY = 330;
// Each pipe is stroked at kPipeWall + 2, kPipeWall, then kPipeBore, so each side shows a 1 px
// outline and (12 - 7) / 2 = 2.5 px of steel.
constexpr double kPipeWall = 12;
constexpr double kPipeBore = 7;
// Absolute x positions, not offsets; drawAccumulator runs outside any HalfTransform, and drawPipes
// subtracts kCentreX to reach the right edge.
constexpr double kAccumulatorLeft = 420;
constexpr double kAccumulatorRight = 580;
constexpr double kAccumulatorTop = 8;
constexpr double kAccumulatorBottom = 72;
constexpr double kAccumulatorShell = 4;
// Gas is drawn above this height and high-pressure oil below it.
constexpr double kMembraneY = 38;
// Used both around kCentreX in absolute x by drawReservoir and as an offset u where the
// low-pressure pipe ends.
constexpr double kReservoirHalfWidth = 50;
constexpr double kReservoirTop = 308;
constexpr double kReservoirBottom = 346;
constexpr double kInjectorHalfWidth = 9;
constexpr double kNozzleHalfWidth = 4;
constexpr double kInjectorTop = 84;
// A line width for section edges, separate from colour::kOutline.
constexpr double kOutline = 1.5;

constexpr double kLabelPx = 12;
constexpr double kCaptionPx = 14;
// Absolute position of the two-line caption block at the top left.
constexpr double kCaptionX = 96;
constexpr double kCaptionY = 62;

enum class Half { Left, Right };

// Port windows and the gas behind them differ between the halves.
struct HalfStyle {
  Half half;
  // Offset of the port window's inner edge; the window runs from here out to kPortOuter.
  double portInner;
  // How far the ports are uncovered; drawPortFlow draws nothing at 0 or below and full-size arrows
  // at 1.
  double open;
  Colour gas;
};

// Corners may come in either order and are normalised to a positive width and height, so (10, 0,
// 4, 5) gives x 4, width 6.
void rect(cairo_t* cr, double u0, double y0, double u1, double y1) {
  cairo_rectangle(cr, std::min(u0, u1), std::min(y0, y1), std::abs(u1 - u0), std::abs(y1 - y0));
}

// Fills without an outline; cairo_fill consumes the path.
void fillRect(cairo_t* cr, double u0, double y0, double u1, double y1, const Colour& c) {
  rect(cr, u0, y0, u1, y1);
  setColour(cr, c);
  cairo_fill(cr);
}

// Metal in section: a flat fill with a dark edge.
void metal(cairo_t* cr, double u0, double y0, double u1, double y1, const Colour& c) {
  rect(cr, u0, y0, u1, y1);
  setColour(cr, c);
  // fill_preserve keeps the rectangle so the same path can be stroked in the outline colour.
  cairo_fill_preserve(cr);
  setColour(cr, colour::kOutline);
  cairo_set_line_width(cr, kOutline);
  cairo_stroke(cr);
}

// A filled arrow from (x0, y0) to its tip at (x1, y1).
void arrow(cairo_t* cr, double x0, double y0, double x1, double y1, double shaft, const Colour& c) {
  const double dx = x1 - x0;
  const double dy = y1 - y0;
  const double len = std::hypot(dx, dy);
  // Arrows shorter than a pixel are skipped, which also avoids dividing by a zero length.
  if (len < 1) return;
  const double ux = dx / len;
  const double uy = dy / len;
  // The head takes at most 60% of the length, so short arrows keep some shaft: a 5 px shaft gives
  // an 11 px head unless the arrow is under about 18.3 px.
  const double head = std::min(len * 0.6, shaft * 2.2);
  const double headHalf = shaft * 1.4;
  const double bx = x1 - ux * head;
  const double by = y1 - uy * head;
  // The unit direction turned a quarter turn; it offsets the shaft and barb points to either side
  // of the centre line.
  const double px = -uy;
  const double py = ux;
  const double s = shaft / 2;
  // The outline runs up one side of the shaft, out to a barb, to the tip, back through the other
  // barb and down the shaft's other side.
  cairo_move_to(cr, x0 + px * s, y0 + py * s);
  cairo_line_to(cr, bx + px * s, by + py * s);
  cairo_line_to(cr, bx + px * headHalf, by + py * headHalf);
  cairo_line_to(cr, x1, y1);
  cairo_line_to(cr, bx - px * headHalf, by - py * headHalf);
  cairo_line_to(cr, bx - px * s, by - py * s);
  cairo_line_to(cr, x0 - px * s, y0 - py * s);
  cairo_close_path(cr);
  setColour(cr, c);
  cairo_fill_preserve(cr);
  setColour(cr, colour::kOutline);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
}

// A chevron-style marker sitting on a pipe, pointing along it.
void flowMarker(cairo_t* cr, double x, double y, double dx, double dy, const Colour& c) {
  constexpr double kHalfLength = 8;
  // Callers pass a unit direction, so the marker is 16 px long, centred on (x, y), with a 5 px
  // shaft.
  arrow(cr, x - dx * kHalfLength, y - dy * kHalfLength, x + dx * kHalfLength, y + dy * kHalfLength, 5, c);
}

// Builds one polyline and strokes it three times, widest first, so outline, steel wall and fluid
// bore nest inside each other; round joins keep corners from spiking and butt caps end the pipe
// flush.
void pipe(cairo_t* cr, std::initializer_list<std::array<double, 2>> points, const Colour& fluid) {
  bool first = true;
  for (const auto& p : points) {
    if (first)
      cairo_move_to(cr, p[0], p[1]);
    else
      cairo_line_to(cr, p[0], p[1]);
    first = false;
  }
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  setColour(cr, colour::kOutline);
  cairo_set_line_width(cr, kPipeWall + 2);
  // stroke_preserve keeps the path for the next two strokes; the final plain stroke clears it.
  cairo_stroke_preserve(cr);
  setColour(cr, colour::kSteel);
  cairo_set_line_width(cr, kPipeWall);
  cairo_stroke_preserve(cr);
  setColour(cr, fluid);
  cairo_set_line_width(cr, kPipeBore);
  cairo_stroke(cr);
}

// Scoped offset space: the constructor saves the state and moves the origin to kCentreX, mirroring
// x for the left half so positive u points left; the destructor restores. Calls made while one is
// alive use u as x.
class HalfTransform {
 public:
  HalfTransform(cairo_t* cr, Half half) : cr_(cr) {
    cairo_save(cr_);
    cairo_translate(cr_, kCentreX, 0);
    if (half == Half::Left) cairo_scale(cr_, -1, 1);
  }
  ~HalfTransform() { cairo_restore(cr_); }
  // Copying is disabled so each save is matched by exactly one restore.
  HalfTransform(const HalfTransform&) = delete;
  HalfTransform& operator=(const HalfTransform&) = delete;

 private:
  cairo_t* cr_;
};

// ---- the pipework -------------------------------------------------------------------

void drawPipes(cairo_t* cr, const FrameState& s) {
  // Turns the accumulator's absolute right edge into an offset; the -2 ends the pipe just inside
  // the accumulator, which is drawn over it later, so no gap shows.
  const double accumulatorEnd = kAccumulatorRight - kCentreX;
  const double reservoirEnd = kReservoirHalfWidth;
  pipe(cr, {{kValveOffset, kOutletTop}, {kValveOffset, kHighPressureY}, {accumulatorEnd - 2, kHighPressureY}},
       colour::kHighPressure);
  pipe(cr, {{kValveOffset, kInletBottom}, {kValveOffset, kLowPressureY}, {reservoirEnd - 2, kLowPressureY}},
       colour::kLowPressure);
  // Markers show only while a valve is open: high-pressure oil rises from the outlet valve and
  // runs inward (-1) toward the accumulator, while low-pressure oil runs outward (+1) from the
  // reservoir and rises into the inlet valve.
  if (s.outletValveOpen) {
    flowMarker(cr, kValveOffset, 72, 0, -1, colour::kOil);
    for (const double u : {330.0, 200.0}) flowMarker(cr, u, kHighPressureY, -1, 0, colour::kOil);
  }
  if (s.inletValveOpen) {
    flowMarker(cr, kValveOffset, 300, 0, -1, colour::kOil);
    for (const double u : {140.0, 330.0}) flowMarker(cr, u, kLowPressureY, 1, 0, colour::kOil);
  }
}

// ---- the main cylinder ---------------------------------------------------------------

void drawPortBelts(cairo_t* cr, const HalfStyle& h) {
  const double inner = h.portInner - 6;
  const double outer = kPortOuter + 6;
  // Top belt, then the bottom belt that runs into the duct.
  metal(cr, inner - kBeltCasing, kWallTop - kBeltDepth - kBeltCasing, outer + kBeltCasing, kWallTop, colour::kSteel);
  // Extends a pixel into the wall so the belt gas joins the port window without a seam.
  fillRect(cr, inner, kWallTop - kBeltDepth, outer, kWallTop + 1, h.gas);

  const double ductIn = inner;
  const double ductOut = outer;
  // Dropping any leftover path lets the three casing rectangles fill together as one union in a
  // single fill.
  cairo_new_path(cr);
  rect(cr, inner - kBeltCasing, kWallBottom, outer + kBeltCasing, kWallBottom + kBeltDepth + kBeltCasing);
  rect(cr, ductIn - kBeltCasing, kWallBottom, ductOut + kBeltCasing, kDuctBottom + kBeltCasing);
  rect(cr, ductIn - kBeltCasing, kDuctLegTop - kBeltCasing, kDuctMouth, kDuctBottom + kBeltCasing);
  setColour(cr, colour::kSteel);
  cairo_fill(cr);
  fillRect(cr, inner, kWallBottom - 1, outer, kWallBottom + kBeltDepth, h.gas);
  fillRect(cr, ductIn, kWallBottom, ductOut, kDuctBottom, h.gas);
  fillRect(cr, ductIn, kDuctLegTop, kDuctMouth + 1, kDuctBottom, h.gas);
  // Flared lip at the duct's mouth.
  metal(cr, kDuctMouth - 4, kDuctLegTop - 10, kDuctMouth, kDuctLegTop - kBeltCasing, colour::kSteel);
  metal(cr, kDuctMouth - 4, kDuctBottom + kBeltCasing, kDuctMouth, kDuctBottom + 10, colour::kSteel);
}

void drawLinerWalls(cairo_t* cr, const HalfStyle& h) {
  // Upper wall, then lower wall; both are split around the port window.
  for (const auto [y0, y1] : {std::array{kWallTop, kBoreTop}, std::array{kBoreBottom, kWallBottom}}) {
    // Starting at -1 reaches a pixel past the centre line so the mirrored halves overlap instead
    // of leaving a gap.
    metal(cr, -1, y0, h.portInner, y1, colour::kSteel);
    metal(cr, kPortOuter, y0, kCoverInner, y1, colour::kSteel);
    // The 0.75 inset keeps the steel outlines visible, and the 1 px overshoot above and below
    // joins the window to the belts.
    fillRect(cr, h.portInner + 0.75, y0 - 1, kPortOuter - 0.75, y1 + 1, h.gas);
  }
  // End cover with the rod's gland.
  metal(cr, kCoverInner, kWallTop, kCoverOuter, kAxisY - kRodRadius - 1, colour::kSteel);
  metal(cr, kCoverInner, kAxisY + kRodRadius + 1, kCoverOuter, kWallBottom, colour::kSteel);
  metal(cr, kCoverOuter, kAxisY - 16, kCoverOuter + 6, kAxisY - kRodRadius - 1, colour::kSteelDark);
  metal(cr, kCoverOuter, kAxisY + kRodRadius + 1, kCoverOuter + 6, kAxisY + 16, colour::kSteelDark);
}

void drawPiston(cairo_t* cr, const FrameState& s) {
  // crownOffset is the crown's distance from the middle; the piston body runs outward from it for
  // kPistonLength.
  const double crown = s.crownOffset;
  const double back = crown + kPistonLength;
  // A shallow bowl in the crown shapes the combustion space.
  cairo_move_to(cr, crown, kBoreTop);
  cairo_line_to(cr, crown, kAxisY - 22);
  // The control points sit kCrownDish farther out, so the crown face bows away from the middle
  // between kAxisY - 22 and kAxisY + 22; clipToCombustionSpace widens by the same amount to fill
  // that bowl.
  cairo_curve_to(cr, crown + kCrownDish, kAxisY - 16, crown + kCrownDish, kAxisY + 16, crown, kAxisY + 22);
  cairo_line_to(cr, crown, kBoreBottom);
  cairo_line_to(cr, back, kBoreBottom);
  cairo_line_to(cr, back, kBoreTop);
  cairo_close_path(cr);
  setColour(cr, colour::kSteelLight);
  cairo_fill_preserve(cr);
  setColour(cr, colour::kOutline);
  cairo_set_line_width(cr, kOutline);
  cairo_stroke(cr);
  // Ring grooves.
  constexpr std::array kRingOffsets{7.0, 12.0, 17.0};
  for (const double r : kRingOffsets) {
    fillRect(cr, crown + r, kBoreTop, crown + r + 2, kBoreTop + 4, colour::kOutline);
    fillRect(cr, crown + r, kBoreBottom - 4, crown + r + 2, kBoreBottom, colour::kOutline);
  }
  // Which way it is going, drawn on the piston itself.
  if (s.stroke == Stroke::Inward || s.stroke == Stroke::Outward) {
    const double mid = crown + kPistonLength / 2 + 4;
    const double dir = s.stroke == Stroke::Outward ? 1 : -1;
    arrow(cr, mid - dir * 16, kAxisY, mid + dir * 16, kAxisY, 7, colour::kSteelDark);
  }
}

void drawRodAndPump(cairo_t* cr, const FrameState& s) {
  // Piston back, rod, crosshead and plunger are laid end to end from crownOffset, so the whole
  // assembly moves with the piston.
  const double back = s.crownOffset + kPistonLength;
  const double crosshead = back + kRodLength;
  const double plungerStart = crosshead + kCrossheadLength;
  const double tip = plungerStart + kPlungerLength;

  // Guide bars that carry the crosshead, bolted between the cover and the pump.
  metal(cr, kCoverOuter, kAxisY - kGuideInner - kGuideThickness, kPumpGlandInner, kAxisY - kGuideInner,
        colour::kSteelDark);
  metal(cr, kCoverOuter, kAxisY + kGuideInner, kPumpGlandInner, kAxisY + kGuideInner + kGuideThickness,
        colour::kSteelDark);

  // Pump chamber full of oil, its walls, head and gland.
  const double pumpTop = kAxisY - kPumpBoreRadius;
  const double pumpBottom = kAxisY + kPumpBoreRadius;
  // Oil fills the whole chamber first; the plunger drawn later covers the part it occupies.
  fillRect(cr, kPumpGlandOuter - 1, pumpTop, kPumpHeadInner + 1, pumpBottom, colour::kOil);
  for (const auto [y0, y1] :
       {std::array{pumpTop - kPumpWall, pumpTop}, std::array{pumpBottom, pumpBottom + kPumpWall}}) {
    // Each pump wall is split at the valve passage, leaving a 2 px margin on either side, and the
    // gap is filled with oil one pixel past the wall so the chamber visibly joins both valves.
    metal(cr, kPumpGlandOuter, y0, kValveOffset - kValvePassageHalf - 2, y1, colour::kSteel);
    metal(cr, kValveOffset + kValvePassageHalf + 2, y0, kPumpHeadInner, y1, colour::kSteel);
    fillRect(cr, kValveOffset - kValvePassageHalf - 1, y0 - 1, kValveOffset + kValvePassageHalf + 1, y1 + 1,
             colour::kOil);
  }
  metal(cr, kPumpHeadInner, pumpTop - kPumpWall, kPumpHeadOuter, pumpBottom + kPumpWall, colour::kSteel);
  const double glandTop = pumpTop - kPumpWall - kPumpGlandFlange;
  const double glandBottom = pumpBottom + kPumpWall + kPumpGlandFlange;
  // The gland leaves 1 px of clearance around the plunger, as the cover does around the rod.
  metal(cr, kPumpGlandInner, glandTop, kPumpGlandOuter, kAxisY - kPlungerRadius - 1, colour::kSteelDark);
  metal(cr, kPumpGlandInner, kAxisY + kPlungerRadius + 1, kPumpGlandOuter, glandBottom, colour::kSteelDark);

  // Rod, crosshead and plunger: one rigid part with the piston.
  metal(cr, back - 1, kAxisY - kRodRadius, crosshead + 1, kAxisY + kRodRadius, colour::kSteelLight);
  metal(cr, plungerStart - 1, kAxisY - kPlungerRadius, tip, kAxisY + kPlungerRadius, colour::kSteelBright);
  // The crosshead fills the gap between the guide bars less 1 px on each side.
  metal(cr, crosshead, kAxisY - kGuideInner + 1, plungerStart, kAxisY + kGuideInner - 1, colour::kSteel);
}

// A ball check valve whose flow runs upward, from `below` into `above`.
void drawCheckValve(cairo_t* cr, double top, double bottom, bool open, const Colour& below, const Colour& above) {
  const double u0 = kValveOffset - kValveHalfWidth;
  const double u1 = kValveOffset + kValveHalfWidth;
  metal(cr, u0, top, u1, bottom, colour::kSteel);
  const double cavityTop = top + kValveWall;
  const double seat = bottom - kValveWall - kSeatDepth;
  // The cavity above the seat and the passage out of the top carry the downstream colour; the
  // passage below the seat carries the upstream colour.
  fillRect(cr, u0 + kValveWall, cavityTop, u1 - kValveWall, seat, above);
  fillRect(cr, kValveOffset - kValvePassageHalf, seat - 1, kValveOffset + kValvePassageHalf, bottom + 1, below);
  fillRect(cr, kValveOffset - kValvePassageHalf, top - 1, kValveOffset + kValvePassageHalf, cavityTop + 1, above);

  // The resting ball sits on the passage's edges: with radius 8 and half-width 4 its centre is
  // sqrt(64 - 16) ≈ 6.93 px above the seat line.
  const double restY = seat - std::sqrt(kBallRadius * kBallRadius - kValvePassageHalf * kValvePassageHalf);
  const double ballY = open ? restY - kBallLift : restY;
  // Spring from the ball up to a retainer just under the cavity's top.
  const double springTop = cavityTop + 3;
  const double springBottom = ballY - kBallRadius;
  constexpr int kCoils = 4;
  constexpr double kSpringHalfWidth = 5;
  cairo_move_to(cr, kValveOffset, springBottom);
  // A zigzag of 2 * kCoils segments alternating ±kSpringHalfWidth, ending back on the centre line
  // at the retainer; when the ball lifts, springBottom rises and the same coils squeeze into less
  // height.
  for (int i = 1; i <= 2 * kCoils; ++i) {
    const double y = springBottom + (springTop - springBottom) * i / (2.0 * kCoils);
    const double u = i == 2 * kCoils ? kValveOffset : kValveOffset + ((i % 2) ? kSpringHalfWidth : -kSpringHalfWidth);
    cairo_line_to(cr, u, y);
  }
  setColour(cr, colour::kSteelBright);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  fillRect(cr, kValveOffset - 7, springTop - 2, kValveOffset + 7, springTop, colour::kSteelBright);

  // The ball is drawn after the spring so it covers the spring's lower end; the small up-left dot
  // is a highlight.
  cairo_arc(cr, kValveOffset, ballY, kBallRadius, 0, 2 * std::numbers::pi);
  setColour(cr, colour::kSteelDark);
  cairo_fill_preserve(cr);
  setColour(cr, colour::kOutline);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
  cairo_arc(cr, kValveOffset - 2, ballY - 2.5, 2, 0, 2 * std::numbers::pi);
  setColour(cr, colour::kSteelBright);
  cairo_fill(cr);
}

void drawValves(cairo_t* cr, const FrameState& s) {
  const double pumpTop = kAxisY - kPumpBoreRadius - kPumpWall;
  const double pumpBottom = kAxisY + kPumpBoreRadius + kPumpWall;
  // Both valves pass oil upward: the outlet from the pump chamber into the high-pressure line, the
  // inlet from the low-pressure line into the chamber.
  drawCheckValve(cr, kOutletTop, pumpTop, s.outletValveOpen, colour::kOil, colour::kHighPressure);
  drawCheckValve(cr, pumpBottom, kInletBottom, s.inletValveOpen, colour::kLowPressure, colour::kOil);
}

void drawPortFlow(cairo_t* cr, const HalfStyle& h, bool intake) {
  // Closed ports draw no arrows.
  if (h.open <= 0) return;
  // The window is uncovered from kPortOuter inward by open times its width, stopping at portInner,
  // and u is the middle of the uncovered part: a window from 100 to 140 at open 0.5 gives (120 +
  // 140) / 2 = 130.
  const double u = (std::max(h.portInner, kPortOuter - (kPortOuter - h.portInner) * h.open) + kPortOuter) / 2;
  // Arrows grow with the opening, from reach 10 and shaft 4 at a bare opening to 28 and 7 fully
  // open.
  const double reach = 10 + 18 * h.open;
  const double shaft = 4 + 3 * h.open;
  // Into the bore through the intake ports; out of it through the exhaust ports.
  const double inside = kBoreTop + 8;
  const double outside = inside - reach - 12;
  // The caller sets intake only for the left half: those arrows point in through the ports toward
  // the middle and into the duct mouth, while the exhaust side reverses all three.
  if (intake) {
    arrow(cr, u + 4, outside, u - 4, inside, shaft, colour::kGasArrow);
    // Reflecting y about kAxisY gives the matching arrow through the bottom ports.
    arrow(cr, u + 4, 2 * kAxisY - outside, u - 4, 2 * kAxisY - inside, shaft, colour::kGasArrow);
    arrow(cr, kDuctMouth - 6, (kDuctLegTop + kDuctBottom) / 2, kDuctMouth - 40, (kDuctLegTop + kDuctBottom) / 2, 8,
          colour::kGasArrow);
  } else {
    arrow(cr, u - 4, inside, u + 4, outside, shaft, colour::kGasArrow);
    arrow(cr, u - 4, 2 * kAxisY - inside, u + 4, 2 * kAxisY - outside, shaft, colour::kGasArrow);
    arrow(cr, kDuctMouth - 40, (kDuctLegTop + kDuctBottom) / 2, kDuctMouth - 6, (kDuctLegTop + kDuctBottom) / 2, 8,
          colour::kGasArrow);
  }
}

// ---- the combustion space ----------------------------------------------------------------

constexpr double kIntakeOpeningCos = (kIntakePortInner - kMinCrownOffset) / (kStroke / 2) - 1;

// How far the fresh air has pushed across the cylinder while the intake ports stand
// open: 0 as they open, 1 as they close.
double scavengeProgress(int frame) {
  // Half the crank angle over which the intake ports stand open, centred on angle 0.
  const double openHalfAngle = std::acos(kIntakeOpeningCos);
  double theta = 2 * std::numbers::pi * frame / kFrameCount;
  // Wrapping to (-pi, pi] makes angles just short of a full turn negative, so the open window
  // around 0 is one continuous range.
  if (theta > std::numbers::pi) theta -= 2 * std::numbers::pi;
  // Linear across the window, clamped outside it: if openHalfAngle were 1 rad, angle -1 gives 0,
  // angle 0 gives 0.5 and angle 1 gives 1.
  return std::clamp((theta + openHalfAngle) / (2 * openHalfAngle), 0.0, 1.0);
}

void clipToCombustionSpace(cairo_t* cr, const FrameState& s) {
  const double extra = kCrownDish;
  // The clip covers the space between the crowns, widened by kCrownDish on each side so the dished
  // bowls fill too; the pistons drawn later cover the overlap.
  cairo_rectangle(cr, kCentreX - s.crownOffset - extra, kBoreTop, 2 * (s.crownOffset + extra), kBoreBottom - kBoreTop);
  cairo_clip(cr);
}

void drawScavenging(cairo_t* cr, const FrameState& s) {
  const double left = kCentreX - s.crownOffset - kCrownDish;
  const double right = kCentreX + s.crownOffset + kCrownDish;
  setColour(cr, colour::kExhaust);
  // Paint fills the whole clip, so the space starts as exhaust and the fresh air is laid over it.
  cairo_paint(cr);
  // Fresh air enters on the left and pushes a wavy front towards the exhaust side.
  const double front = left + (right - left) * scavengeProgress(s.frame);
  constexpr int kWaves = 3;
  constexpr double kAmplitude = 6;
  cairo_move_to(cr, left, kBoreTop);
  cairo_line_to(cr, front, kBoreTop);
  // 24 points down the bore height; the sine runs kWaves = 3 periods over them, so the front
  // wobbles ±6 px.
  for (int i = 1; i <= 24; ++i) {
    const double y = kBoreTop + (kBoreBottom - kBoreTop) * i / 24.0;
    const double wobble = kAmplitude * std::sin(2 * std::numbers::pi * kWaves * i / 24.0);
    cairo_line_to(cr, front + wobble, y);
  }
  cairo_line_to(cr, left, kBoreBottom);
  cairo_close_path(cr);
  setColour(cr, colour::kFreshAir);
  cairo_fill(cr);
  for (const double y : {kAxisY - 20, kAxisY + 20}) {
    arrow(cr, front - 34, y, front - 8, y, 6, colour::kGasArrow);
  }
}

void drawFlame(cairo_t* cr, const FrameState& s) {
  setColour(cr, colour::kFlameOrange);
  cairo_paint(cr);
  // The flame starts under the nozzle, fills the space, then dies back.
  struct Core {
    double cy, rx, ry;
    Colour colour;
  };
  constexpr std::array<Core, 3> kYellow{{{kBoreTop + 22, 0.7, 18, colour::kFlameYellow},
                                         {kAxisY, 0.85, 36, colour::kFlameYellow},
                                         {kAxisY + 6, 0.7, 24, colour::kFlameYellow}}};
  constexpr std::array<Core, 3> kWhite{{{kBoreTop + 16, 0.35, 8, colour::kFlameWhite},
                                        {kAxisY - 4, 0.5, 18, colour::kFlameWhite},
                                        {kAxisY + 6, 0.3, 8, colour::kFlameWhite}}};
  // flameStage indexes both tables, so it must be 0, 1 or 2; the yellow core is filled first and
  // the white one on top.
  for (const auto& core : {kYellow[s.flameStage], kWhite[s.flameStage]}) {
    cairo_save(cr);
    cairo_translate(cr, kCentreX, core.cy);
    // Scaling a unit circle gives an ellipse: its horizontal radius is the fraction rx of the
    // crown-to-centre distance plus kCrownDish, so the flame widens as the pistons part, while ry
    // is in pixels.
    cairo_scale(cr, (s.crownOffset + kCrownDish) * core.rx, core.ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    // The path is fixed when it is built, so restoring the scaled matrix before filling keeps the
    // ellipse's shape and lets the fill use the normal matrix.
    cairo_restore(cr);
    setColour(cr, core.colour);
    cairo_fill(cr);
  }
}

void drawInjection(cairo_t* cr, const FrameState& s) {
  setColour(cr, colour::kCompressedAir);
  cairo_paint(cr);
  // The fuel fan widens from 4 px at the nozzle to 2 px inside the crown bowls at kAxisY + 10.
  const double spread = s.crownOffset + kCrownDish - 2;
  cairo_move_to(cr, kCentreX - 2, kBoreTop);
  cairo_line_to(cr, kCentreX - spread, kAxisY + 10);
  cairo_line_to(cr, kCentreX + spread, kAxisY + 10);
  cairo_line_to(cr, kCentreX + 2, kBoreTop);
  cairo_close_path(cr);
  setColour(cr, colour::kFuel);
  cairo_fill(cr);
}

void drawCharge(cairo_t* cr, const FrameState& s) {
  // Save and restore keep the clip from affecting anything drawn after the charge.
  cairo_save(cr);
  clipToCombustionSpace(cr, s);
  switch (s.charge) {
    case Charge::Scavenging: drawScavenging(cr, s); break;
    case Charge::FreshAir: {
      // Darkens as it is squeezed, from the closing of the ports to the closest approach.
      const double squeeze = 1 - (s.crownOffset - kMinCrownOffset) / (kExhaustPortInner - kMinCrownOffset);
      setColour(cr, mix(colour::kFreshAir, colour::kCompressedAir, std::clamp(squeeze, 0.0, 1.0)));
      cairo_paint(cr);
      break;
    }
    case Charge::Injection: drawInjection(cr, s); break;
    case Charge::Flame: drawFlame(cr, s); break;
    case Charge::BurntGas: {
      // Still hot just after the burn, cooling as it expands.
      const double cooled = (s.crownOffset - kMinCrownOffset) / (kExhaustPortInner - kMinCrownOffset);
      setColour(cr, mix(colour::kHotGas, colour::kExhaust, std::clamp(cooled, 0.0, 1.0)));
      cairo_paint(cr);
      break;
    }
    case Charge::Blowdown:
      setColour(cr, colour::kExhaust);
      cairo_paint(cr);
      break;
  }
  cairo_restore(cr);
}

void drawInjector(cairo_t* cr) {
  // Drawn in absolute x over the charge; the nozzle reaches 2 px into the bore.
  metal(cr, kCentreX - kNozzleHalfWidth, kWallTop - 2, kCentreX + kNozzleHalfWidth, kBoreTop + 2, colour::kSteelDark);
  metal(cr, kCentreX - kInjectorHalfWidth, kInjectorTop, kCentreX + kInjectorHalfWidth, kWallTop + 2,
        colour::kSteelLight);
  metal(cr, kCentreX - kInjectorHalfWidth - 3, kInjectorTop - 6, kCentreX + kInjectorHalfWidth + 3, kInjectorTop,
        colour::kSteelDark);
}

void drawAccumulator(cairo_t* cr) {
  // Half the accumulator's height, 32 px, so the ends are full semicircles.
  const double radius = (kAccumulatorBottom - kAccumulatorTop) / 2;
  auto capsule = [&](double inset) {
    const double l = kAccumulatorLeft + inset;
    const double r = kAccumulatorRight - inset;
    const double t = kAccumulatorTop + inset;
    const double b = kAccumulatorBottom - inset;
    const double rr = radius - inset;
    // A new sub-path prevents a line from any current point to the first arc.
    cairo_new_sub_path(cr);
    // The right semicircle runs from top to bottom and the left one from bottom to top; cairo_arc
    // joins them with straight lines, forming the flat top and bottom.
    cairo_arc(cr, r - rr, t + rr, rr, -std::numbers::pi / 2, std::numbers::pi / 2);
    cairo_arc(cr, l + rr, b - rr, rr, std::numbers::pi / 2, 3 * std::numbers::pi / 2);
    cairo_close_path(cr);
  };
  capsule(0);
  setColour(cr, colour::kSteel);
  cairo_fill_preserve(cr);
  setColour(cr, colour::kOutline);
  cairo_set_line_width(cr, kOutline);
  cairo_stroke(cr);
  cairo_save(cr);
  // Clipping to the inner capsule makes the following fills leave a kAccumulatorShell rim of
  // steel.
  capsule(kAccumulatorShell);
  cairo_clip(cr);
  setColour(cr, colour::kHighPressure);
  cairo_paint(cr);
  fillRect(cr, kAccumulatorLeft, kAccumulatorTop, kAccumulatorRight, kMembraneY, colour::kGas);
  fillRect(cr, kAccumulatorLeft, kMembraneY - 1, kAccumulatorRight, kMembraneY + 2, colour::kSteelDark);
  cairo_restore(cr);

  // Stored oil leaves for the wheel motors.
  const double outlet = kAccumulatorRight - 26;
  // Absolute coordinates: the outlet pipe leaves the accumulator's bottom and runs right toward
  // the wheel motors label.
  pipe(cr, {{outlet, kAccumulatorBottom - 3}, {outlet, 92}, {656, 92}}, colour::kHighPressure);
  flowMarker(cr, 620, 92, 1, 0, colour::kOil);
}

void drawReservoir(cairo_t* cr) {
  metal(cr, kCentreX - kReservoirHalfWidth, kReservoirTop, kCentreX + kReservoirHalfWidth, kReservoirBottom,
        colour::kSteel);
  fillRect(cr, kCentreX - kReservoirHalfWidth + 4, kReservoirTop + 10, kCentreX + kReservoirHalfWidth - 4,
           kReservoirBottom - 4, colour::kLowPressure);
}

// ---- words ---------------------------------------------------------------------------------

std::string strokeCaption(const FrameState& s) {
  switch (s.stroke) {
    case Stroke::OuterDeadCentre: return "PISTONS FARTHEST APART";
    case Stroke::Inward: return "COMPRESSION STROKE";
    case Stroke::InnerDeadCentre: return "PISTONS CLOSEST TOGETHER";
    case Stroke::Outward: return "POWER STROKE";
  }
  // Reached only for a value outside the enum, which then gets an empty caption.
  return {};
}

std::string eventCaption(const FrameState& s) {
  std::string gas;
  switch (s.charge) {
    case Charge::Scavenging: gas = "ports open: fresh air sweeps the exhaust out"; break;
    // Fresh air that is still passing an open exhaust port is captioned as ports closing.
    case Charge::FreshAir: gas = s.exhaustOpen > 0 ? "ports closing" : "air is compressed"; break;
    case Charge::Injection: gas = "fuel is injected"; break;
    case Charge::Flame: gas = "the fuel burns"; break;
    case Charge::BurntGas: gas = "hot gas drives the pistons apart"; break;
    case Charge::Blowdown: gas = "exhaust ports open"; break;
  }
  std::string oil = "pump valves shut";
  if (s.inletValveOpen) oil = "pumps draw oil in";
  // Checked after the inlet, so if both flags are set the outlet text wins.
  if (s.outletValveOpen) oil = "pumps drive oil out at high pressure";
  return gas + "\n" + oil;
}

void drawLabels(cairo_t* cr, const FrameState& s) {
  setColour(cr, colour::kLabel);
  const TextStyle label{.sizePx = kLabelPx};
  const TextStyle right{.sizePx = kLabelPx, .align = Align::Right};
  const TextStyle centre{.sizePx = kLabelPx, .align = Align::Centre};
  drawText(cr, "HIGH-PRESSURE LINE", 96, kHighPressureY - 24, label);
  drawText(cr, "LOW-PRESSURE LINE", 96, kLowPressureY - 24, label);
  drawText(cr, std::string("OUTLET VALVE ") + (s.outletValveOpen ? "OPEN" : "SHUT"), 90, kOutletTop + 28, label);
  drawText(cr, std::string("INLET VALVE ") + (s.inletValveOpen ? "OPEN" : "SHUT"), 90, kInletBottom - 18, label);
  drawText(cr, "PUMP", 120, kAxisY + kPumpBoreRadius + kPumpWall + 6, label);
  drawText(cr, "INJECTOR", kCentreX - 16, kInjectorTop - 2, right);
  // kCentreX ± kDuctMouth are the two duct mouths in absolute x: the left one takes in air and the
  // right one lets exhaust out.
  drawText(cr, "AIR IN", kCentreX - kDuctMouth - 16, kDuctLegTop + 6, right);
  drawText(cr, "EXHAUST OUT", kCentreX + kDuctMouth + 16, kDuctLegTop + 6, label);
  drawText(cr, "TO WHEEL MOTORS", 666, 84, label);
  drawText(cr, "OIL RETURN", kCentreX, kReservoirTop - 20, centre);
  setColour(cr, colour::kText);
  drawText(cr, "ACCUMULATOR", kCentreX, kAccumulatorTop + 10,
           {.sizePx = 11, .weight = Weight::Bold, .align = Align::Centre});

  const TextStyle caption{.sizePx = kCaptionPx, .weight = Weight::Bold};
  setColour(cr, colour::kText);
  drawText(cr, strokeCaption(s), kCaptionX, kCaptionY, caption);
  setColour(cr, colour::kLabel);
  drawText(cr, eventCaption(s), kCaptionX, kCaptionY + 19, {.sizePx = kLabelPx, .spacingPx = 1});
}

}  // namespace

void drawEngineFrame(cairo_t* cr, int frame) {
  const FrameState s = frameState(frame);
  setColour(cr, colour::kBackground);
  cairo_paint(cr);

  // The left half carries the intake ports and fresh air, the right half the exhaust ports and
  // exhaust gas.
  const std::array halves{
      HalfStyle{Half::Left, kIntakePortInner, s.intakeOpen, colour::kFreshAir},
      HalfStyle{Half::Right, kExhaustPortInner, s.exhaustOpen, colour::kExhaust},
  };

  // First pass, back layer: pipes, port belts and the empty bore from the middle to the cover.
  for (const auto& h : halves) {
    const HalfTransform t(cr, h.half);
    drawPipes(cr, s);
    drawPortBelts(cr, h);
    // The charge painted later covers the part of this cavity that lies between the crowns.
    fillRect(cr, 0, kBoreTop, kCoverInner, kBoreBottom, colour::kCavity);
  }
  // Drawn once in absolute x after both halves, so they cover the pipe ends.
  drawAccumulator(cr);
  drawReservoir(cr);
  drawCharge(cr, s);
  // Second pass, drawn over the charge: pistons, liner walls, rods, pumps, valves and port arrows.
  for (const auto& h : halves) {
    const HalfTransform t(cr, h.half);
    drawPiston(cr, s);
    drawLinerWalls(cr, h);
    drawRodAndPump(cr, s);
    drawValves(cr, s);
    // Only the left half's ports draw intake arrows.
    drawPortFlow(cr, h, h.half == Half::Left);
  }
  // Last, so the injector and the labels sit over everything.
  drawInjector(cr);
  drawLabels(cr, s);
}

}  // namespace artwork
