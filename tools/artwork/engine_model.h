// The engine's kinematics and cycle events, frame by frame. The drawing takes every
// moving position and every open/shut decision from here, so the tests can check the
// cycle without looking at pixels.
#pragma once

namespace artwork {

inline constexpr int kFrameCount = 18;
inline constexpr int kPictureWidth = 1000;
inline constexpr int kPictureHeight = 350;

// Horizontal distances are "offsets": pixels outward from the middle of the combustion
// space, the same on both sides because the pistons mirror each other.
namespace geom {
inline constexpr double kCentreX = 500;
inline constexpr double kAxisY = 180;

inline constexpr double kMinCrownOffset = 14;  // inner dead centre
inline constexpr double kStroke = 96;
inline constexpr double kMaxCrownOffset = kMinCrownOffset + kStroke;  // outer dead centre

inline constexpr double kBoreRadius = 42;
inline constexpr double kLinerWall = 12;
inline constexpr double kPistonLength = 64;
inline constexpr double kCoverInner = 180;  // end cover of the main cylinder
inline constexpr double kCoverOuter = 192;

inline constexpr double kRodRadius = 7;
inline constexpr double kRodLength = 122;  // piston back face to crosshead
inline constexpr double kCrossheadLength = 12;
inline constexpr double kPlungerRadius = 13;
inline constexpr double kPlungerLength = 128;

inline constexpr double kPumpGlandInner = 312;
inline constexpr double kPumpGlandOuter = 324;
inline constexpr double kPumpHeadInner = 450;
inline constexpr double kPumpHeadOuter = 462;
inline constexpr double kPumpBoreRadius = 20;
inline constexpr double kPumpWall = 10;
inline constexpr double kValveOffset = 437;  // both check valves sit over the pump's head end

// Port windows in the liner wall: uncovered while the crown is farther out than the
// inner edge. The exhaust window is longer so it opens before and closes after the
// intake, letting the burnt gas blow down before fresh air arrives.
inline constexpr double kIntakePortInner = 88;
inline constexpr double kExhaustPortInner = 80;
inline constexpr double kPortOuter = kMaxCrownOffset;
}  // namespace geom

enum class Stroke { OuterDeadCentre, Inward, InnerDeadCentre, Outward };

// What fills the space between the crowns.
enum class Charge {
  Scavenging,  // both port rows open: fresh air sweeps the burnt gas out
  FreshAir,    // trapped air, being compressed
  Injection,   // fuel spray just before the closest approach
  Flame,       // burning around the closest approach
  BurntGas,    // expanding after the burn
  Blowdown,    // exhaust ports open, intake still shut
};

struct FrameState {
  int frame = 0;
  double crownOffset = 0;  // each crown's offset from the middle
  double velocity = 0;     // d(offset)/d(frame); negative while the pistons close in
  Stroke stroke = Stroke::OuterDeadCentre;
  double intakeOpen = 0;  // uncovered fraction of the intake window, 0 to 1
  double exhaustOpen = 0;
  Charge charge = Charge::FreshAir;
  int flameStage = -1;  // 0 at ignition, growing while the flame lasts; -1 without flame
  bool inletValveOpen = false;
  bool outletValveOpen = false;
};

// Wraps any integer onto the cycle, so frame 18 is frame 0 again.
FrameState frameState(int frame);

// Distance between the two crowns.
double crownGap(int frame);

}  // namespace artwork
