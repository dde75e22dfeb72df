#include "animation_window/quib_hydraulic_hybrid.h"

#include <cfenv>
#include <string>

using form::Variant;

namespace {

constexpr Variant I16(std::int16_t value) { return Variant::Integer(value); }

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

constexpr const char* kSetPicture = "Picture1.Picture";
constexpr const char* kHide = "Hide";

}  // namespace

void QuibHydraulicHybrid::Form_Activate() {
  pics[0] = runtime_.Image(1)->picture();
  form::CheckStatus(runtime_.Picture1()->SetPicture(pics[0]), kSetPicture);
  // Input is handled while the rest load, so the window answers at once.
  for (int i = 1; i < kPictureCount; ++i) {
    pics[i] = runtime_.Image(i + 1)->picture();
    runtime_.DoEvents();
  }

  n = I16(1);
  k = Variant::Long(kStartDelay);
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
      const std::int32_t index = form::ToLong(form::Add(l, form::Mul(hl, v2)));
      // One unsigned comparison rejects negative indexes as well.
      if (static_cast<std::uint32_t>(index) >= static_cast<std::uint32_t>(kPictureCount)) {
        form::Raise(form::ErrorCode::kSubscriptOutOfRange, "pics(" + std::to_string(index) + ")");
      }
      form::CheckStatus(box->SetPicture(pics[static_cast<std::size_t>(index)]), kSetPicture);
    } else {
      form::CheckStatus(runtime_.Picture1()->SetPicture(pics[kTextPanel]), kSetPicture);
    }

    DelayStep();
  }
}

void QuibHydraulicHybrid::Picture1_Click() {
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

void QuibHydraulicHybrid::Picture1_DblClick() {
  form::CheckStatus(runtime_.HideWindow(), kHide);
  runtime_.End();
}

// The only pacing: a busy loop whose length follows k, then one round of
// event processing, where the handlers run.
void QuibHydraulicHybrid::DelayStep() {
  Variant counter;
  runtime_.CountedLoop(counter, I16(0), k, I16(1));
  runtime_.DoEvents();
}

void QuibHydraulicHybrid::Picture1_KeyPress(std::int16_t& KeyAscii) {
  if (KeyAscii == kEscape) {
    form::CheckStatus(runtime_.HideWindow(), kHide);
    runtime_.End();
  }
  if (form::TestEq(form::CharString(KeyAscii), Variant::Char(u'-'))) n = I16(kStepBackThenRunBackward);
  if (form::TestEq(form::CharString(KeyAscii), Variant::Char(u' '))) rrr = form::Mod(form::Add(rrr, I16(1)), I16(2));
  if (form::IsTrue(form::Or(form::CompareEq(form::CharString(KeyAscii), Variant::Char(u'+')),
                            form::CompareEq(form::CharString(KeyAscii), Variant::Char(u','))))) {
    n = I16(kStepForwardThenRunForward);
  }
  if (form::TestEq(form::CharString(KeyAscii), Variant::Char(u'/'))) n = I16(kStepBackAndStop);
  if (form::IsTrue(form::Or(form::CompareEq(form::CharString(KeyAscii), Variant::Char(u'*')),
                            form::CompareEq(form::CharString(KeyAscii), Variant::Char(u'.'))))) {
    n = I16(kStepForwardAndStop);
  }
}

void QuibHydraulicHybrid::Picture1_MouseMove(std::int16_t& /*Button*/, std::int16_t& /*Shift*/, float& X, float& Y) {
  if (form::TestEq(nm, I16(0))) {
    // The product is exact in a double and rounded once: rounding X * 30 to
    // single first would lose the last step of the pace.
    std::feclearexcept(FE_ALL_EXCEPT);
    // volatile keeps the arithmetic ahead of the flag test.
    volatile double product = static_cast<double>(X) * kPaceFactor * static_cast<double>(Y);
    volatile float rounded = static_cast<float>(product);
    if (std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) != 0) {
      form::Raise(form::ErrorCode::kFloatingPoint, "pace from pointer position");
    }
    k = Variant::Single(rounded);
  }
  if (form::TestNe(nm, I16(0))) {
    k = I16(kMouseStepDelay);
    n = form::TestGe(Variant::Single(Y), yyy) ? I16(kStepForwardAndStop) : I16(kStepBackAndStop);
    yyy = Variant::Single(Y);
  }
}
