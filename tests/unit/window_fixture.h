// Drives the window class through the fake runtime: activation, a chosen
// number of passes of the playback loop, and input at chosen points.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "animation_window/quib_hydraulic_hybrid.h"
#include "tests/unit/fake_runtime.h"

namespace form {
// In tests, equal means the same kind and the same value.
inline bool operator==(const Value& a, const Value& b) { return Identical(a, b); }
void PrintTo(const Value& v, std::ostream* os);
}  // namespace form

inline form::Value I16(std::int16_t v) { return form::Value::Int16(v); }
inline form::Value I32(std::int32_t v) { return form::Value::Int32(v); }
inline form::Value F32(float v) { return form::Value::Float32(v); }
inline const form::Value kEmpty{};

class WindowFixture : public ::testing::Test {
 public:
  static constexpr int kLoadingCalls = 18;

  // The event-processing call at the end of pass p; 0 is the last loading call.
  static int AfterPass(int p) { return kLoadingCalls + p; }

  // Runs activation, then `passes` passes of the playback loop.
  void Run(int passes) {
    rt.stop_at_call = AfterPass(passes);
    EXPECT_THROW(w.OnActivate(), fake::RunStopped);
  }

  // The pictures shown by passes 1, 2, ...
  std::vector<int> PassPictures() const { return {rt.shown.begin() + 1, rt.shown.end()}; }
  int PictureOfPass(int p) const { return rt.shown.at(static_cast<std::size_t>(p)); }

  void Key(char16_t character) {
    std::int16_t code = static_cast<std::int16_t>(character);
    w.OnPicture1KeyPress(code);
  }
  void Move(float x, float y) {
    std::int16_t button = 0;
    std::int16_t shift = 0;
    w.OnPicture1MouseMove(button, shift, x, y);
  }
  // Makes the passes after pass p cheap: only the count of empty passes matters.
  void FastAfter(int p) {
    rt.At(AfterPass(p), [this] { w.k = I16(0); });
  }

  fake::Runtime rt;
  QuibHydraulicHybrid w{rt};
};
