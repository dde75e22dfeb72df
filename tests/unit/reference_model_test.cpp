// Random input against a small model of the playback written from the tables
// of run states and step commands: every pass must show the model's picture
// and leave the model's run state.
#include <map>
#include <optional>
#include <random>
#include <tuple>

#include "tests/unit/window_fixture.h"

namespace {

using form::Value;

// A value as the model sees it: empty or a small integer.
using ModelNumber = std::optional<int>;

ModelNumber ModelValue(const Value& v) {
  if (v.IsEmpty()) return std::nullopt;
  EXPECT_EQ(v.kind(), form::Kind::kInt16);
  return v.int16();
}

struct RunState {
  ModelNumber n, m, mm;
  bool operator<(const RunState& o) const { return std::tie(n, m, mm) < std::tie(o.n, o.m, o.mm); }
  bool operator==(const RunState& o) const { return std::tie(n, m, mm) == std::tie(o.n, o.m, o.mm); }
};

const RunState kStarted{1, std::nullopt, std::nullopt};
const RunState kForward{1, 0, 1};
const RunState kBackward{1, 1, 0};
const RunState kStopped{0, 0, 0};
const RunState kNone{std::nullopt, std::nullopt, std::nullopt};

// A pass with no command waiting: frames moved, by run state.
const std::map<RunState, int> kPlayback = {{kStarted, 1}, {kForward, 1}, {kBackward, -1}, {kStopped, 0}, {kNone, 0}};

// A pass that consumes a command: the run state before it counts only through
// m and mm, which tell a run in force apart.
struct Effect {
  int frames;
  RunState after;
};
Effect Consume(int command, ModelNumber m, ModelNumber mm) {
  const bool run_in_force = m == 1 || mm == 1;
  switch (command) {
    case -1: return {-2, kBackward};
    case 3: return {2, kForward};
    case -2: return {run_in_force ? 0 : -1, kStopped};
    case 2: return {run_in_force ? 0 : 1, kStopped};
  }
  ADD_FAILURE() << "not a command: " << command;
  return {0, kNone};
}

struct Model {
  int l = 0;
  RunState run = kStarted;
  bool panel = false;
  bool mouse_step = false;
  RunState saved = kNone;
  std::optional<float> last_step_y;

  int Pass() {
    const bool command_waiting = run.n && *run.n != 0 && *run.n != 1;
    if (command_waiting) {
      const Effect effect = Consume(*run.n, run.m, run.mm);
      l += effect.frames;
      run = effect.after;
    } else {
      l += kPlayback.at(run);
    }
    l = (l % 18 + 18) % 18;
    return panel ? 18 : l;
  }
  void Key(char16_t c) {
    switch (c) {
      case u'-': run.n = -1; break;
      case u'+':
      case u',': run.n = 3; break;
      case u'/': run.n = -2; break;
      case u'*':
      case u'.': run.n = 2; break;
      case u' ': panel = !panel; break;
      default: break;
    }
  }
  void Click() {
    if (!mouse_step) {
      saved = run;
    } else {
      run = saved;
    }
    mouse_step = !mouse_step;
  }
  void Move(float y) {
    if (!mouse_step) return;
    run.n = y >= last_step_y.value_or(0.0F) ? 2 : -2;
    last_step_y = y;
  }
};

class ReferenceModelTest : public WindowFixture, public ::testing::WithParamInterface<unsigned> {};

TEST_P(ReferenceModelTest, EveryPassMatchesTheModel) {
  constexpr int kPasses = 400;
  std::mt19937 random(GetParam());
  Model model;
  const char16_t keys[] = {u'-', u'+', u',', u'/', u'*', u'.', u' ', u'a', u'5', u'\r', u'\u0436'};
  std::vector<int> expected;

  for (int p = 1; p <= kPasses; ++p) {
    rt.At(AfterPass(p), [&, p] {
      expected.push_back(model.Pass());
      const RunState run{ModelValue(w.n), ModelValue(w.m), ModelValue(w.mm)};
      ASSERT_TRUE(w.l.kind() == form::Kind::kInt16 && w.l.int16() >= 0 && w.l.int16() <= 17) << "pass " << p;
      ASSERT_FALSE(run.m == 1 && run.mm == 1) << "pass " << p;
      ASSERT_TRUE(!run.n || *run.n == 0 || *run.n == 1) << "pass " << p;
      ASSERT_EQ(run, model.run) << "pass " << p;
      ASSERT_EQ(w.l.int16(), model.l) << "pass " << p;

      // Input for the next pass, to the window and the model alike. Pointer
      // moves near the left edge keep the pace fast in normal mode.
      const int inputs = std::uniform_int_distribution<int>(0, 3)(random);
      for (int i = 0; i < inputs; ++i) {
        const int choice = std::uniform_int_distribution<int>(0, 9)(random);
        if (choice < 6) {
          const char16_t key = keys[std::uniform_int_distribution<std::size_t>(0, std::size(keys) - 1)(random)];
          Key(key);
          model.Key(key);
        } else if (choice < 9) {
          const float y = static_cast<float>(std::uniform_int_distribution<int>(0, 20)(random)) * 0.25F;
          Move(0.01F, y);
          model.Move(y);
        } else {
          w.OnPicture1Click();
          model.Click();
        }
      }
    });
  }
  Run(kPasses);
  EXPECT_EQ(PassPictures(), expected);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ReferenceModelTest, ::testing::Values(1U, 2U, 3U, 4U, 5U));

}  // namespace
