// The playback loop: step commands, the continuous advance, the text panel,
// the picture index and the pacing of DelayStep.
#include <optional>
#include <vector>

#include "tests/unit/window_fixture.h"

namespace {

using form::Value;

using PlaybackTest = WindowFixture;

TEST_F(PlaybackTest, StartsOnFrameOneAndLoopsForward) {
  FastAfter(1);
  Run(38);
  std::vector<int> expected;
  // Pass p shows p mod 18: pass 17 shows 17, and pass 18 wraps to 0.
  for (int p = 1; p <= 38; ++p) expected.push_back(p % 18);
  EXPECT_EQ(PassPictures(), expected);
  // shown[0] is the picture set during activation, so index 18 holds pass 18's picture.
  EXPECT_EQ(PictureOfPass(18), 0);
}

TEST_F(PlaybackTest, RunningBackwardWrapsFromZeroToSeventeen) {
  FastAfter(1);
  // Puts the window in the backward state at frame 2, so pass 2 moves to 1 and the frame after 0
  // is 17.
  rt.At(AfterPass(1), [this] {
    w.l = I16(2);
    w.n = I16(1);
    w.m = I16(1);
    w.mm = I16(0);
  });
  Run(5);
  EXPECT_EQ(PassPictures(), (std::vector<int>{1, 1, 0, 17, 16}));
}

// The run states between passes, as (n, m, mm).
struct RunState {
  const char* name;
  Value n, m, mm;
};
// Started has n 1 with m and mm still empty, unlike forward, which sets them to 0 and 1.
const RunState kStarted{"started", I16(1), kEmpty, kEmpty};
const RunState kForward{"forward", I16(1), I16(0), I16(1)};
const RunState kBackward{"backward", I16(1), I16(1), I16(0)};
const RunState kStopped{"stopped", I16(0), I16(0), I16(0)};
const RunState kNoState{"empty", kEmpty, kEmpty, kEmpty};

struct Outcome {
  int frames;  // change of l on the pass that consumes the command
  RunState after;
};

struct CommandCase {
  RunState before;
  std::optional<std::int16_t> command;
  Outcome outcome;
};

// Written from the table of run states and step commands, not from the code.
std::vector<CommandCase> CommandCases() {
  // Each row is a state before the pass, and its five outcomes follow the commands below in order:
  // none, -1, 3, -2, 2. The -2 and 2 columns step one frame and stop from started, stopped or
  // empty, but from a run in force they only stop: forward at 9 with 2 stays on 9.
  const std::vector<std::pair<RunState, std::vector<Outcome>>> table = {
      {kStarted, {{1, kStarted}, {-2, kBackward}, {2, kForward}, {-1, kStopped}, {1, kStopped}}},
      {kForward, {{1, kForward}, {-2, kBackward}, {2, kForward}, {0, kStopped}, {0, kStopped}}},
      {kBackward, {{-1, kBackward}, {-2, kBackward}, {2, kForward}, {0, kStopped}, {0, kStopped}}},
      {kStopped, {{0, kStopped}, {-2, kBackward}, {2, kForward}, {-1, kStopped}, {1, kStopped}}},
      {kNoState, {{0, kNoState}, {-2, kBackward}, {2, kForward}, {-1, kStopped}, {1, kStopped}}},
  };
  const std::vector<std::optional<std::int16_t>> commands = {std::nullopt, -1, 3, -2, 2};
  std::vector<CommandCase> cases;
  for (const auto& [before, outcomes] : table) {
    for (std::size_t c = 0; c < commands.size(); ++c) cases.push_back({before, commands[c], outcomes[c]});
  }
  return cases;
}

TEST_F(PlaybackTest, EveryCommandFromEveryRunState) {
  for (const CommandCase& test : CommandCases()) {
    // Starts 0 and 17 make every nonzero step cross the wrap one way or the other.
    for (const int start : {0, 9, 17}) {
      SCOPED_TRACE(::testing::Message() << test.before.name << ", command "
                                        << (test.command ? std::to_string(*test.command) : "none") << ", l " << start);
      fake::Runtime runtime;
      QuibHydraulicHybrid window(runtime);
      // k 0 keeps pass 2 short; a command replaces n while m and mm keep the state's values.
      runtime.At(AfterPass(1), [&] {
        window.k = I16(0);
        window.l = I16(static_cast<std::int16_t>(start));
        window.n = test.command ? I16(*test.command) : test.before.n;
        window.m = test.before.m;
        window.mm = test.before.mm;
      });
      runtime.stop_at_call = AfterPass(2);
      EXPECT_THROW(window.OnActivate(), fake::RunStopped);

      // The +18 undoes the negative remainder of C++: start 0 with -2 frames gives -2 % 18 = -2,
      // then 16.
      const int expected = ((start + test.outcome.frames) % 18 + 18) % 18;
      EXPECT_EQ(runtime.shown.back(), expected);
      EXPECT_EQ(window.l, I16(static_cast<std::int16_t>(expected)));
      EXPECT_EQ(window.n, test.outcome.after.n);
      EXPECT_EQ(window.m, test.outcome.after.m);
      EXPECT_EQ(window.mm, test.outcome.after.mm);
    }
  }
}

TEST_F(PlaybackTest, OnlyTheLastCommandBeforeAPassCounts) {
  FastAfter(1);
  // Both writes happen within one event-processing call, so pass 3 sees only n 2.
  rt.At(AfterPass(2), [this] {
    w.n = I16(-1);
    w.n = I16(2);
  });
  Run(4);
  // Started: "." alone moves one frame and stops there; no backward step.
  EXPECT_EQ(PassPictures(), (std::vector<int>{1, 2, 3, 3}));
}

TEST_F(PlaybackTest, TextPanelHidesTheFramesWhileTheyGoOnMoving) {
  FastAfter(1);
  // Passes 4 to 6 show the panel, 18, while l goes on to 6, so pass 7 shows 7.
  rt.At(AfterPass(3), [this] { w.rrr = I16(1); });
  rt.At(AfterPass(6), [this] { w.rrr = I16(0); });
  Run(8);
  EXPECT_EQ(PassPictures(), (std::vector<int>{1, 2, 3, 18, 18, 18, 7, 8}));
}

TEST_F(PlaybackTest, PictureIsSetOnEveryPassAlsoWhenStopped) {
  FastAfter(1);
  // With n 0 playback stops on frame 1, yet each pass still sets the picture, runs one counted
  // loop and makes one event-processing call.
  rt.At(AfterPass(1), [this] { w.n = I16(0); });
  Run(5);
  EXPECT_EQ(PassPictures(), (std::vector<int>{1, 1, 1, 1, 1}));
  EXPECT_EQ(rt.passes.size(), 5U);
  EXPECT_EQ(rt.event_processing_calls, AfterPass(5));
}

TEST_F(PlaybackTest, DelayStepMakesFloorOfKPlusOneEmptyPasses) {
  // Worked values: 2.75 gives 3, -0.5 gives 0, and an empty k gives 1, the same as 0.
  const struct {
    Value k;
    std::uint64_t passes;
  } cases[] = {
      {I32(1000000), 1000001}, {I16(10000), 10001}, {F32(0.0F), 1}, {F32(0.5F), 1},
      {F32(2.75F), 3},         {F32(-0.5F), 0},     {kEmpty, 1},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(::testing::PrintToString(test.k));
    fake::Runtime runtime;
    QuibHydraulicHybrid window(runtime);
    // Pass 1 runs at the start pace, 1000001 empty passes; only pass 2 uses the case's k.
    runtime.At(AfterPass(1), [&] { window.k = test.k; });
    runtime.stop_at_call = AfterPass(2);
    EXPECT_THROW(window.OnActivate(), fake::RunStopped);
    ASSERT_EQ(runtime.passes.size(), 2U);
    EXPECT_EQ(runtime.passes[0], 1000001U);
    EXPECT_EQ(runtime.passes[1], test.passes);
  }
}

TEST_F(PlaybackTest, PictureIndexOutsideTheTableIsARuntimeError) {
  const struct {
    std::int16_t hl;
    std::int16_t l;
    std::optional<int> shown;  // nullopt: the out-of-range error
  } cases[] = {
      {1, 0, 18},              // the last entry is still inside
      {1, 1, std::nullopt},    // 19
      {-1, 17, std::nullopt},  // -1: the unsigned test rejects it too
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(::testing::Message() << "hl " << test.hl << ", l " << test.l);
    fake::Runtime runtime;
    QuibHydraulicHybrid window(runtime);
    // n 0 keeps l where it is set, so pass 2 looks up the index the case names: the last entry, or
    // one step past either end.
    runtime.At(AfterPass(1), [&] {
      window.k = I16(0);
      window.n = I16(0);
      window.hl = I16(test.hl);
      window.l = I16(test.l);
    });
    runtime.stop_at_call = AfterPass(2);
    if (test.shown) {
      EXPECT_THROW(window.OnActivate(), fake::RunStopped);
      EXPECT_EQ(runtime.shown.back(), *test.shown);
    } else {
      try {
        window.OnActivate();
        ADD_FAILURE() << "no error";
      } catch (const form::RuntimeError& error) {
        EXPECT_EQ(error.code(), form::ErrorCode::kIndexOutOfRange);
      }
      // The two pictures are activation's and pass 1's; the failing pass sets none.
      EXPECT_EQ(runtime.shown.size(), 2U) << "a picture was set after the failed test";
    }
  }
}

TEST_F(PlaybackTest, FailureStatusOfAPassPictureIsARuntimeError) {
  // From here on every show fails, beginning with pass 2's.
  rt.At(AfterPass(1), [this] { rt.set_picture_status = form::Status::kFailed; });
  try {
    w.OnActivate();
    FAIL() << "no error";
  } catch (const form::RuntimeError& error) {
    EXPECT_EQ(error.code(), form::ErrorCode::kOperationFailed);
  }
  // The error leaves pass 2 before its event-processing call.
  EXPECT_EQ(rt.event_processing_calls, AfterPass(1));
}

}  // namespace
