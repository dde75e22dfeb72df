#include "engine_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace artwork {
namespace {

constexpr int kInjectionFrame = 8;
constexpr int kFirstFlameFrame = 9;
constexpr int kLastFlameFrame = 11;
// Below this speed the pistons count as standing at a dead centre (only frames 0 and 9
// come that close; their sine is rounding noise).
constexpr double kStandstill = 1e-6;

double phase(int frame) { return 2.0 * std::numbers::pi * frame / kFrameCount; }

double uncovered(double crownOffset, double portInner) {
  const double open = (crownOffset - portInner) / (geom::kPortOuter - portInner);
  return std::clamp(open, 0.0, 1.0);
}

Stroke strokeAt(int frame, double velocity) {
  if (std::abs(velocity) < kStandstill) {
    return frame == 0 ? Stroke::OuterDeadCentre : Stroke::InnerDeadCentre;
  }
  return velocity < 0 ? Stroke::Inward : Stroke::Outward;
}

Charge chargeAt(const FrameState& s) {
  if (s.intakeOpen > 0) return Charge::Scavenging;
  if (s.exhaustOpen > 0) return s.stroke == Stroke::Outward ? Charge::Blowdown : Charge::FreshAir;
  if (s.frame == kInjectionFrame) return Charge::Injection;
  if (s.frame >= kFirstFlameFrame && s.frame <= kLastFlameFrame) return Charge::Flame;
  return s.stroke == Stroke::Outward ? Charge::BurntGas : Charge::FreshAir;
}

}  // namespace

FrameState frameState(int frame) {
  FrameState s;
  s.frame = ((frame % kFrameCount) + kFrameCount) % kFrameCount;
  const double halfStroke = geom::kStroke / 2;
  const double theta = phase(s.frame);
  s.crownOffset = geom::kMinCrownOffset + halfStroke * (1.0 + std::cos(theta));
  s.velocity = -halfStroke * std::sin(theta) * (2.0 * std::numbers::pi / kFrameCount);
  s.stroke = strokeAt(s.frame, s.velocity);
  s.intakeOpen = uncovered(s.crownOffset, geom::kIntakePortInner);
  s.exhaustOpen = uncovered(s.crownOffset, geom::kExhaustPortInner);
  s.charge = chargeAt(s);
  if (s.charge == Charge::Flame) s.flameStage = s.frame - kFirstFlameFrame;
  // Check valves follow the plunger: moving out of the pump chamber draws oil in,
  // moving into it (the power stroke) drives oil out.
  s.inletValveOpen = s.stroke == Stroke::Inward;
  s.outletValveOpen = s.stroke == Stroke::Outward;
  return s;
}

double crownGap(int frame) { return 2.0 * frameState(frame).crownOffset; }

}  // namespace artwork
