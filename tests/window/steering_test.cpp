// Keys, pointer moves and clicks, read back off the screen.
#include <algorithm>
#include <iterator>
#include <memory>

#include "tests/window/harness.h"
// After the harness, which includes gtest ahead of Xlib.
#include <X11/keysym.h>

namespace window_test {
namespace {

class Steering : public testing::Test {
 protected:
  void SetUp() override { session_ = std::make_unique<Session>(options_); }
  Session& s() { return *session_; }

  // Stops the run with "." and returns the frame it stays on.
  int Stop() {
    s().Key(XK_period);
    const int frame = s().WaitStill();
    EXPECT_NE(frame, kNone) << "the frame never held still after \".\"";
    return frame;
  }

  SessionOptions options_;
  std::unique_ptr<Session> session_;
};

TEST_F(Steering, PeriodStopsAndTheFrameStays) {
  const int frame = Stop();
  ASSERT_NE(frame, kNone);
  const auto samples = s().Record(1500ms);
  for (const auto& sample : samples) ASSERT_EQ(sample.picture, frame);
}

// A key pressed while stopped: the frame it moves to at once, and how the
// run goes on from there (0: stays stopped).
struct KeyCase {
  const char* name;
  KeySym key;
  int first_move;
  int then;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class StepKeys : public Steering, public testing::WithParamInterface<KeyCase> {};

TEST_P(StepKeys, MoveTheFrameAndSetTheRun) {
  const KeyCase& c = GetParam();
  const int stopped = Stop();
  ASSERT_NE(stopped, kNone);

  std::vector<Sample> samples{s().Read()};
  ASSERT_EQ(samples.back().picture, stopped) << "the run did not stay stopped";
  s().Key(c.key);
  const auto moved = s().WaitFor([&](int p) { return p != kNone && p != stopped; });
  ASSERT_TRUE(moved) << "the frame did not move from " << stopped;
  samples.insert(samples.end(), moved->begin(), moved->end());
  const Sample first = samples.back();
  // Every pass shows the stopped frame until the key acts, so the first move
  // is judged only from the pass right before it.
  const auto last_stopped = std::find_if(std::next(samples.rbegin()), samples.rend(),
                                         [](const Sample& sample) { return sample.picture != kNone; });
  ASSERT_EQ(first.pass - last_stopped->pass, 1)
      << "the pass before the first move went unseen: " << stopped << "@" << last_stopped->pass << ", then "
      << first.picture << "@" << first.pass;
  EXPECT_EQ(first.picture, (stopped + c.first_move + kFrameCount) % kFrameCount) << "from " << stopped;

  if (c.then == 0) {
    for (const auto& sample : s().Record(1s)) ASSERT_EQ(sample.picture, first.picture);
  } else {
    auto run = s().RecordPasses(8);
    run.insert(run.begin(), first);
    EXPECT_TRUE(MovesBy(run, c.then, 8));
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, StepKeys,
                         testing::Values(KeyCase{"Period", XK_period, +1, 0}, KeyCase{"Asterisk", XK_asterisk, +1, 0},
                                         KeyCase{"KeypadMultiply", XK_KP_Multiply, +1, 0},
                                         KeyCase{"Slash", XK_slash, -1, 0},
                                         KeyCase{"KeypadDivide", XK_KP_Divide, -1, 0}, KeyCase{"Plus", XK_plus, +2, +1},
                                         KeyCase{"Comma", XK_comma, +2, +1}, KeyCase{"KeypadAdd", XK_KP_Add, +2, +1},
                                         KeyCase{"Minus", XK_minus, -2, -1},
                                         KeyCase{"KeypadSubtract", XK_KP_Subtract, -2, -1}),
                         [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST_F(Steering, StepsWalkBothWaysAcrossTheWrap) {
  int frame = Stop();
  ASSERT_NE(frame, kNone);
  // Enough single steps each way to pass 17 <-> 0 whatever the start.
  for (const auto& [key, step] : {std::pair{XK_period, +1}, std::pair{XK_slash, -1}}) {
    for (int i = 0; i < kFrameCount; ++i) {
      s().Key(key);
      const int want = (frame + step + kFrameCount) % kFrameCount;
      ASSERT_TRUE(s().WaitFor([&](int p) { return p == want; })) << "no step from " << frame << " by " << step;
      frame = want;
    }
  }
  EXPECT_EQ(s().WaitStill(), frame);
}

TEST_F(Steering, SpaceShowsThePanelWhileTheRunGoesOnBehindIt) {
  // Read before the key too: the panel may show before Key() returns.
  std::vector<Sample> before{s().Read()};
  s().Key(XK_space);
  const auto until_panel = s().WaitFor([](int p) { return p == kTextPanel; });
  ASSERT_TRUE(until_panel) << "the text panel did not show";
  before.insert(before.end(), until_panel->begin(), until_panel->end());
  const auto last_frame = std::find_if(before.rbegin(), before.rend(), [](const Sample& sample) {
    return sample.picture >= 0 && sample.picture < kFrameCount;
  });
  ASSERT_NE(last_frame, before.rend()) << "no frame seen before the panel";

  // Several passes behind the panel.
  for (const auto& sample : s().Record(300ms)) {
    ASSERT_TRUE(sample.picture == kTextPanel || sample.picture == kNone) << "panel replaced by " << sample.picture;
  }

  s().Key(XK_space);
  const auto after = s().WaitFor([](int p) { return p >= 0 && p < kFrameCount; });
  ASSERT_TRUE(after) << "the frames did not come back";
  const Sample back = after->back();
  // The hidden frames moved on one a pass, as if the panel had not been there.
  const long passes = back.pass - last_frame->pass;
  EXPECT_EQ(Forward(last_frame->picture, back.picture), passes % kFrameCount)
      << "before the panel " << last_frame->picture << ", after it " << back.picture << ", " << passes
      << " passes later";

  auto samples = s().RecordPasses(8);
  samples.insert(samples.begin(), back);
  EXPECT_TRUE(MovesBy(samples, +1, 8));
}

// With a non-Latin character on the keyboard, bound before the program
// starts so that it reads the map with it.
class SteeringWithCyrillicKey : public Steering {
 protected:
  SteeringWithCyrillicKey() { options_.extra_keysyms = {XK_Cyrillic_zhe}; }
};

TEST_F(SteeringWithCyrillicKey, OtherCharactersChangeNothing) {
  std::vector<Sample> samples;
  for (KeySym key : {XK_a, XK_q, XK_Z, XK_0, XK_7, XK_Return, XK_Cyrillic_zhe, XK_x, XK_9}) {
    s().Key(key);
    samples.push_back(s().Read());
  }
  const auto more = s().RecordPasses(8);
  samples.insert(samples.end(), more.begin(), more.end());
  EXPECT_TRUE(s().program().Running()) << "the program ended";
  EXPECT_TRUE(MovesBy(samples, +1, 8));
}

TEST_F(Steering, ClickEntersMouseStepModeWherePointerMovesStepFrames) {
  s().MoveTo(500, 100);
  s().Click();
  // The first move after the click stops the run.
  s().MoveTo(500, 110);
  int frame = s().WaitStill();
  ASSERT_NE(frame, kNone) << "the first move in mouse-step mode did not stop the run";

  struct Move {
    int x, y, step;
  };
  // Down, down, level, up, up, up: each waits for its step to show, since
  // moves handled between two passes leave only the last one's command.
  for (const Move m : {Move{500, 140, +1}, Move{500, 170, +1}, Move{560, 170, +1}, Move{560, 150, -1},
                       Move{560, 120, -1}, Move{560, 60, -1}}) {
    s().MoveTo(m.x, m.y);
    const int want = (frame + m.step + kFrameCount) % kFrameCount;
    ASSERT_TRUE(s().WaitFor([&](int p) { return p == want; }))
        << "move to (" << m.x << "," << m.y << ") did not step from " << frame << " to " << want;
    ASSERT_EQ(s().WaitStill(), want) << "did not stay after the step";
    frame = want;
  }

  // Leaving the mode restores the run saved at entry: it plays again.
  s().Click();
  const auto moving = s().WaitFor([&](int p) { return p != kNone && p != frame; });
  ASSERT_TRUE(moving) << "the run did not resume";
  EXPECT_TRUE(MovesBy(s().RecordPasses(5), +1, 5)) << "the run did not go on forward after resuming";
}

TEST_F(Steering, PointerNearTopLeftSpeedsThePlaybackUp) {
  const auto span = 3s;
  auto passes_in_span = [&] {
    const auto samples = s().Record(span);
    return samples.back().pass - samples.front().pass;
  };
  const long slow = passes_in_span();
  s().MoveTo(4, 4);
  const long fast = passes_in_span();
  RecordProperty("passes_before", static_cast<int>(slow));
  RecordProperty("passes_after", static_cast<int>(fast));
  // The pace goes from about 50 ms a pass to about 1 ms; a wide margin.
  EXPECT_GE(slow, 3) << "the playback hardly ran at the start pace";
  EXPECT_GE(fast, 3 * slow) << "passes in " << span.count() << " s: " << slow << " before the move, " << fast
                            << " after";
}

}  // namespace
}  // namespace window_test
