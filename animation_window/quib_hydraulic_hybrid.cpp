#include "animation_window/quib_hydraulic_hybrid.h"

#include <cfenv>
#include <string>

using form::Value;

namespace {

constexpr Value I16(std::int16_t value) { return Value::Int16(value); }

// Step commands that the handlers leave in n for the next pass.
constexpr std::int16_t kStepBackThenRunBackward = -1;
constexpr std::int16_t kStepForwardThenRunForward = 3;
constexpr std::int16_t kStepBackAndStop = -2;
constexpr std::int16_t kStepForwardAndStop = 2;

constexpr std::int16_t kEscape = 27;
constexpr std::int32_t kStartDelay = 1000000;
constexpr std::int16_t kMouseStepDelay = 10000;
constexpr float kPaceFactor = 30.0F;
constexpr int kTextPanel = 18;

constexpr const char* kSetPicture = "showing a picture in Picture1";
constexpr const char* kHide = "hiding the window";

}  // namespace

void QuibHydraulicHybrid::OnActivate() {
  pics[0] = runtime_.Image(1)->picture();
  form::CheckStatus(runtime_.Picture1()->SetPicture(pics[0]), kSetPicture);
  // Input is handled while the rest load, so the window answers at once.
  for (int i = 1; i < kPictureCount; ++i) {
    pics[i] = runtime_.Image(i + 1)->picture();
    runtime_.ProcessPendingEvents();
  }

  n = I16(1);
  k = Value::Int32(kStartDelay);
  hl = I16(0);
  updo = I16(1);
  v1 = I16(17);
  v2 = I16(18);

  for (;;) {
    // The step command left by the handlers. The tests are not alternatives:
    // each sees what an earlier branch of the same pass stored.
    if (form::TestEq(n, I16(kStepBackThenRunBackward))) {
      l = form::Mod(form::Add(l, v1), v2);
      mm = I16(0);
      m = I16(1);
      n = I16(1);
    }
    if (form::TestEq(n, I16(kStepForwardThenRunForward))) {
      l = form::Mod(form::Add(l, I16(1)), v2);
      m = I16(0);
      mm = I16(1);
      n = I16(1);
    }
    // A run in force (m or mm 1) cancels the step: the playback stops in place.
    if (form::TestEq(n, I16(kStepBackAndStop))) {
      l = form::Mod(form::Add(form::Add(form::Add(l, v1), m), mm), v2);
      mm = I16(0);
      m = I16(0);
      n = I16(0);
    }
    if (form::TestEq(n, I16(kStepForwardAndStop))) {
      l = form::Mod(form::Sub(form::Sub(form::Add(l, I16(1)), m), mm), v2);
      mm = I16(0);
      m = I16(0);
      n = I16(0);
    }

    if (form::IsTrue(form::And(form::CompareNe(n, I16(0)), form::CompareEq(m, I16(0))))) {
      l = form::Mod(form::Add(l, n), v2);
    }
    if (form::TestEq(m, I16(1))) l = form::Mod(form::Add(l, v1), v2);

    if (form::TestEq(rrr, I16(0))) {
      const auto box = runtime_.Picture1();
      const std::int32_t index = form::ToInt32(form::Add(l, form::Mul(hl, v2)));
      // One unsigned comparison rejects negative indexes as well.
      if (static_cast<std::uint32_t>(index) >= static_cast<std::uint32_t>(kPictureCount)) {
        form::Raise(form::ErrorCode::kIndexOutOfRange, "pics(" + std::to_string(index) + ")");
      }
      form::CheckStatus(box->SetPicture(pics[static_cast<std::size_t>(index)]), kSetPicture);
    } else {
      form::CheckStatus(runtime_.Picture1()->SetPicture(pics[kTextPanel]), kSetPicture);
    }

    DelayStep();
  }
}

void QuibHydraulicHybrid::OnPicture1Click() {
  if (form::TestEq(nm, I16(0))) {
    n1 = n;
    mm1 = mm;
    m1 = m;
  }
  nm = form::Mod(form::Add(nm, I16(1)), I16(2));
  if (form::TestEq(nm, I16(0))) {
    n = n1;
    mm = mm1;
    m = m1;
  }
}

void QuibHydraulicHybrid::OnPicture1DblClick() {
  form::CheckStatus(runtime_.HideWindow(), kHide);
  runtime_.End();
}

// The only pacing: a busy loop whose length follows k, then one round of
// event processing, where the handlers run.
void QuibHydraulicHybrid::DelayStep() {
  Value counter;
  runtime_.CountedLoop(counter, I16(0), k, I16(1));
  runtime_.ProcessPendingEvents();
}

void QuibHydraulicHybrid::OnPicture1KeyPress(std::int16_t& char_code) {
  if (char_code == kEscape) {
    form::CheckStatus(runtime_.HideWindow(), kHide);
    runtime_.End();
  }
  if (form::TestEq(form::CharString(char_code), Value::Char(u'-'))) n = I16(kStepBackThenRunBackward);
  if (form::TestEq(form::CharString(char_code), Value::Char(u' '))) rrr = form::Mod(form::Add(rrr, I16(1)), I16(2));
  if (form::IsTrue(form::Or(form::CompareEq(form::CharString(char_code), Value::Char(u'+')),
                            form::CompareEq(form::CharString(char_code), Value::Char(u','))))) {
    n = I16(kStepForwardThenRunForward);
  }
  if (form::TestEq(form::CharString(char_code), Value::Char(u'/'))) n = I16(kStepBackAndStop);
  if (form::IsTrue(form::Or(form::CompareEq(form::CharString(char_code), Value::Char(u'*')),
                            form::CompareEq(form::CharString(char_code), Value::Char(u'.'))))) {
    n = I16(kStepForwardAndStop);
  }
}

void QuibHydraulicHybrid::OnPicture1MouseMove(std::int16_t& /*button*/, std::int16_t& /*shift*/, float& x, float& y) {
  if (form::TestEq(nm, I16(0))) {
    // The product is exact in a double and rounded once: rounding X * 30 to
    // a float first would lose the last step of the pace.
    std::feclearexcept(FE_ALL_EXCEPT);
    // volatile keeps the arithmetic ahead of the flag test.
    volatile double product = static_cast<double>(x) * kPaceFactor * static_cast<double>(y);
    volatile float rounded = static_cast<float>(product);
    if (std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) != 0) {
      form::Raise(form::ErrorCode::kFloatingPoint, "pace from pointer position");
    }
    k = Value::Float32(rounded);
  }
  if (form::TestNe(nm, I16(0))) {
    k = I16(kMouseStepDelay);
    n = form::TestGe(Value::Float32(y), yyy) ? I16(kStepForwardAndStop) : I16(kStepBackAndStop);
    yyy = Value::Float32(y);
  }
}
