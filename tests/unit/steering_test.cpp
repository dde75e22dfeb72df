// The handlers of Picture1: keys, pointer moves, clicks and the end sequence.
#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include "tests/unit/window_fixture.h"

namespace {

using form::Value;

using KeyTest = WindowFixture;

// Tests the key handler alone, with no playback. Each step character writes n, space toggles rrr,
// and any other character leaves both empty.
TEST_F(KeyTest, EachCharacterStoresItsCommandOrTogglesThePanel) {
  const struct {
    char16_t character;
    Value n;  // kEmpty: n is left alone
    Value rrr;
  } cases[] = {
      {u'-', I16(-1), kEmpty},
      {u'+', I16(3), kEmpty},
      {u',', I16(3), kEmpty},
      {u'/', I16(-2), kEmpty},
      {u'*', I16(2), kEmpty},
      {u'.', I16(2), kEmpty},
      {u' ', kEmpty, I16(1)},
      {u'a', kEmpty, kEmpty},
      {u'7', kEmpty, kEmpty},
      {u'=', kEmpty, kEmpty},
      {u'\r', kEmpty, kEmpty},
      {u'\0', kEmpty, kEmpty},
      // Characters of other scripts, below and above 0x8000 (negative codes).
      {u'\u0436', kEmpty, kEmpty},
      {u'\u4E2D', kEmpty, kEmpty},
      {u'\uFFFF', kEmpty, kEmpty},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(static_cast<int>(test.character));
    fake::Runtime runtime;
    QuibHydraulicHybrid window(runtime);
    // Characters from U+8000 up wrap to negative int16 codes; the handler takes the code by
    // reference and must leave it unchanged.
    std::int16_t code = static_cast<std::int16_t>(test.character);
    const std::int16_t before = code;
    window.OnPicture1KeyPress(code);
    EXPECT_EQ(code, before) << "the character was changed";
    EXPECT_EQ(window.n, test.n);
    EXPECT_EQ(window.rrr, test.rrr);
    // Handling a key makes no call into the runtime at all.
    EXPECT_TRUE(runtime.log.empty());
  }
}

TEST_F(KeyTest, SpaceAlternatesBetweenOneAndZero) {
  // From empty, the first space gives 1.
  Key(u' ');
  EXPECT_EQ(w.rrr, I16(1));
  Key(u' ');
  EXPECT_EQ(w.rrr, I16(0));
  Key(u' ');
  EXPECT_EQ(w.rrr, I16(1));
}

TEST_F(KeyTest, KeysBetweenTwoPassesActInOrderAndTheLastCommandWins) {
  FastAfter(1);
  // Keys only overwrite n, so "+" is lost behind "/" before pass 3 reads it.
  rt.At(AfterPass(2), [this] {
    Key(u'+');
    Key(u'/');
    Key(u' ');
    Key(u' ');
  });
  Run(4);
  // Started at frame 2: "/" alone steps back and stops; two spaces cancel out.
  EXPECT_EQ(PassPictures(), (std::vector<int>{1, 2, 1, 1}));
}

TEST_F(KeyTest, StepKeysMoveTheHiddenFrameWhileThePanelIsShown) {
  FastAfter(1);
  // Pass 2 shows the panel while "." moves l from 1 to 2 and stops. The next "." moves it to 3,
  // and the two "/" leave a single -2, which moves it back to 2. The space after pass 4 uncovers
  // frame 2 on pass 5.
  rt.At(AfterPass(1), [this] {
    Key(u' ');
    Key(u'.');
  });
  rt.At(AfterPass(2), [this] { Key(u'.'); });
  rt.At(AfterPass(3), [this] {
    Key(u'/');
    Key(u'/');
  });
  rt.At(AfterPass(4), [this] { Key(u' '); });
  Run(5);
  EXPECT_EQ(PassPictures(), (std::vector<int>{1, 18, 18, 18, 2}));
}

TEST_F(KeyTest, RunsForwardAndBackwardTwoFramesAtOnce) {
  FastAfter(1);
  // "-" turns 2 into 0 and runs backward to 17 and 16. "," adds 2, wrapping 16 to 0, then runs
  // forward to 1. "*" during a run in force stops on 1 without a step.
  rt.At(AfterPass(2), [this] { Key(u'-'); });
  rt.At(AfterPass(5), [this] { Key(u','); });
  rt.At(AfterPass(7), [this] { Key(u'*'); });
  Run(9);
  EXPECT_EQ(PassPictures(), (std::vector<int>{1, 2, 0, 17, 16, 0, 1, 1, 1}));
}

TEST_F(KeyTest, EscapeRunsTheEndSequence) {
  // Code 27 is Escape; the handler hides the window, then calls End, whose ProgramEnded leaves the
  // handler.
  std::int16_t escape = 27;
  EXPECT_THROW(w.OnPicture1KeyPress(escape), fake::ProgramEnded);
  EXPECT_EQ(rt.log, (std::vector<std::string>{"hide", "end"}));
}

TEST_F(KeyTest, EscapeWhileLoadingEndsBeforeAnyStartValue) {
  // Call 3 is the third of the 18 loading calls, before the start values are written.
  rt.At(3, [this] { Key(u'\x1b'); });
  EXPECT_THROW(w.OnActivate(), fake::ProgramEnded);
  EXPECT_EQ(rt.event_processing_calls, 3);
  EXPECT_EQ(w.n, kEmpty);
  // Table entry 4 is still empty, so loading did not go on after the key.
  EXPECT_EQ(PictureTableProbe::Entry(w, 4), nullptr);
}

// What input during loading leaves for the playback.
TEST_F(KeyTest, InputWhileLoading) {
  // A key's n is overwritten when playback writes its start values, but rrr and the click state in
  // nm and n1 survive into the passes.
  const struct {
    const char* name;
    std::vector<std::function<void(WindowFixture&)>> loading;  // one per loading call, from the first
    std::vector<int> pictures;                                 // passes 1 to 4
    Value nm, n1, rrr;
  } cases[] = {
      {"a key alone is overwritten", {[](WindowFixture& f) { f.Key(u'-'); }}, {1, 2, 3, 4}, kEmpty, kEmpty, kEmpty},
      {"odd spaces start on the panel",
       {[](WindowFixture& f) { f.Key(u' '); }, [](WindowFixture& f) { f.Key(u' '); },
        [](WindowFixture& f) { f.Key(u' '); }},
       {18, 18, 18, 18},
       kEmpty,
       kEmpty,
       I16(1)},
      {"two spaces change nothing",
       {[](WindowFixture& f) { f.Key(u' '); }, [](WindowFixture& f) { f.Key(u' '); }},
       {1, 2, 3, 4},
       kEmpty,
       kEmpty,
       I16(0)},
      {"one click: mouse-step mode on, still running",
       {[](WindowFixture& f) { f.w.OnPicture1Click(); }},
       {1, 2, 3, 4},
       I16(1),
       kEmpty,
       kEmpty},
      {"two clicks: mode off again",
       {[](WindowFixture& f) { f.w.OnPicture1Click(); }, [](WindowFixture& f) { f.w.OnPicture1Click(); }},
       {1, 2, 3, 4},
       I16(0),
       kEmpty,
       kEmpty},
      {"\"-\" then a click saves the command",
       {[](WindowFixture& f) { f.Key(u'-'); }, [](WindowFixture& f) { f.w.OnPicture1Click(); }},
       {1, 2, 3, 4},
       I16(1),
       I16(-1),
       kEmpty},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    // testing::Test declares TestBody pure virtual; this empty override lets each case build a
    // fresh fixture.
    struct Fixture : WindowFixture {
      void TestBody() override {}
    } f;
    for (std::size_t i = 0; i < test.loading.size(); ++i) {
      // i is captured by value, so each action calls its own entry; f and test outlive the run.
      f.rt.At(static_cast<int>(i) + 1, [&f, &test, i] { test.loading[i](f); });
    }
    f.FastAfter(1);
    f.Run(4);
    EXPECT_EQ(f.PassPictures(), test.pictures);
    EXPECT_EQ(f.w.nm, test.nm);
    EXPECT_EQ(f.w.n1, test.n1);
    EXPECT_EQ(f.w.rrr, test.rrr);
    // No case moves the pointer, so k stays at the 0 that FastAfter wrote.
    EXPECT_EQ(f.w.k, I16(0));
  }
}

using ClickTest = WindowFixture;

TEST_F(ClickTest, CommandSavedWhileLoadingIsAppliedAfterLeavingTheMode) {
  // The click on call 2 saves the waiting -1, made before any start value; the start values then
  // run forward until the leaving click.
  rt.At(1, [this] { Key(u'-'); });
  rt.At(2, [this] { w.OnPicture1Click(); });
  FastAfter(1);
  rt.At(AfterPass(3), [this] { w.OnPicture1Click(); });
  Run(6);
  // Leaving restores n -1 (m and mm empty): two back, then backward.
  EXPECT_EQ(PassPictures(), (std::vector<int>{1, 2, 3, 1, 0, 17}));
}

TEST_F(ClickTest, ClickWhileLoadingThenLeavingStopsWithAnEmptyRunState) {
  // Call 5 saves an empty run state, since nothing is waiting yet.
  rt.At(5, [this] { w.OnPicture1Click(); });
  FastAfter(1);
  // Leaving restores the empty n, m and mm, which move no frame, so playback stays on frame 2.
  rt.At(AfterPass(2), [this] { w.OnPicture1Click(); });
  Run(5);
  EXPECT_EQ(PassPictures(), (std::vector<int>{1, 2, 2, 2, 2}));
  EXPECT_EQ(w.n, kEmpty);
  EXPECT_EQ(w.m, kEmpty);
  EXPECT_EQ(w.mm, kEmpty);
}

TEST_F(ClickTest, TwoClicksBetweenPassesPutBackWhatWasJustSaved) {
  FastAfter(1);
  rt.At(AfterPass(2), [this] {
    // The click saves n 3 with the empty m and mm, and the second click restores them at once, so
    // pass 3 still consumes "+" and jumps from 2 to 4.
    Key(u'+');
    w.OnPicture1Click();
    w.OnPicture1Click();
  });
  Run(3);
  EXPECT_EQ(w.nm, I16(0));
  EXPECT_EQ(w.n1, I16(3));
  EXPECT_EQ(w.mm1, kEmpty);
  EXPECT_EQ(w.m1, kEmpty);
  EXPECT_EQ(PassPictures(), (std::vector<int>{1, 2, 4}));
}

TEST_F(ClickTest, LeavingResumesTheSavedRunFromTheFrameTheStepsReached) {
  FastAfter(1);
  rt.At(AfterPass(1), [this] { Key(u'-'); });  // pass 2: 17, then backward
  rt.At(AfterPass(3), [this] {
    w.OnPicture1Click();
    Move(1.0F, 5.0F);  // first move in the mode: forward and stop, in place while a run is in force
  });
  rt.At(AfterPass(4), [this] { Move(1.0F, 6.0F); });  // down: one forward
  rt.At(AfterPass(5), [this] { Move(1.0F, 2.0F); });  // up: one back
  rt.At(AfterPass(6), [this] { Move(1.0F, 1.0F); });  // up again: overwritten by the leaving click
  // Actions for one call run in the order At queued them, so this click comes after the move and
  // restores the saved backward run.
  rt.At(AfterPass(6), [this] { w.OnPicture1Click(); });
  Run(8);
  EXPECT_EQ(PassPictures(), (std::vector<int>{1, 17, 16, 16, 17, 16, 15, 14}));
  EXPECT_EQ(w.n, I16(1));
  EXPECT_EQ(w.m, I16(1));
  EXPECT_EQ(w.mm, I16(0));
  EXPECT_EQ(w.k, I16(10000)) << "leaving the mode keeps the pace of the last move";
}

TEST_F(ClickTest, OneShotCodeWaitingAtEntryIsAppliedTwice) {
  FastAfter(1);
  rt.At(AfterPass(2), [this] {
    Key(u'.');
    // The click saves n while "." is still waiting, so the saved state holds the one-shot command
    // too.
    w.OnPicture1Click();
  });
  rt.At(AfterPass(4), [this] { w.OnPicture1Click(); });
  Run(6);
  // "." from the started state steps once on pass 3, and again after leaving.
  EXPECT_EQ(PassPictures(), (std::vector<int>{1, 2, 3, 3, 4, 4}));
}

TEST_F(ClickTest, DoubleClickRunsTheEndSequence) {
  // A double click ends the program the same way Escape does.
  EXPECT_THROW(w.OnPicture1DblClick(), fake::ProgramEnded);
  EXPECT_EQ(rt.log, (std::vector<std::string>{"hide", "end"}));
}

TEST_F(ClickTest, FailingWindowOperationEndsInTheRuntimeErrorInsteadOfTheEnd) {
  // Both ways of ending are tried; log is cleared each time, so it must hold only this attempt's
  // "hide".
  rt.hide_status = form::Status::kFailed;
  for (const bool by_key : {false, true}) {
    rt.log.clear();
    try {
      if (by_key) {
        Key(u'\x1b');
      } else {
        w.OnPicture1DblClick();
      }
      ADD_FAILURE() << "returned";
    } catch (const form::RuntimeError& error) {
      EXPECT_EQ(error.code(), form::ErrorCode::kOperationFailed);
    }
    EXPECT_EQ(rt.log, std::vector<std::string>{"hide"});
  }
}

using PointerTest = WindowFixture;

TEST_F(PointerTest, NormalModeSetsThePaceFromTheExactProductRoundedOnce) {
  // The pace is 30 times x times y, rounded once to a float: 0.04 by 7.5 gives 9.0 and 10 empty
  // passes. -60 gives no empty pass, and 60 gives 61.
  const struct {
    float x, y;
    float k;
    std::uint64_t passes;
  } cases[] = {
      {0.0F, 7.5F, 0.0F, 1},
      {3.0F, 0.0F, 0.0F, 1},
      {0.04F, 7.5F, 9.0F, 10},                            // X * 30 rounded first would give 8.999999
      {14.8828125F, 29.84375F, 13324.767578125F, 13325},  // a tie, to even
      {-1.0F, 2.0F, -60.0F, 0},
      {-1.0F, -2.0F, 60.0F, 61},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(::testing::Message() << test.x << ", " << test.y);
    fake::Runtime runtime;
    QuibHydraulicHybrid window(runtime);
    runtime.At(AfterPass(1), [&] {
      // Button 1 and shift 4 do not turn this into a mouse step; x and y go by reference and must
      // come back unchanged.
      std::int16_t button = 1;
      std::int16_t shift = 4;
      float x = test.x;
      float y = test.y;
      window.OnPicture1MouseMove(button, shift, x, y);
      EXPECT_EQ(x, test.x);
      EXPECT_EQ(y, test.y);
    });
    runtime.stop_at_call = AfterPass(2);
    EXPECT_THROW(window.OnActivate(), fake::RunStopped);
    EXPECT_EQ(window.k, F32(test.k));
    EXPECT_EQ(runtime.passes.back(), test.passes);
    // A normal-mode move also leaves yyy empty, so it records no y.
    EXPECT_EQ(window.n, I16(1)) << "the run goes on";
    EXPECT_EQ(window.yyy, kEmpty);
  }
}

TEST_F(PointerTest, FloatingPointFaultIsARuntimeErrorAndLeavesTheDelay) {
  const float kInf = std::numeric_limits<float>::infinity();
  // FLT_MAX squared and 1e20 squared overflow, and infinity times 0 gives no number; each raises
  // the error before k is written.
  const struct { float x, y; } cases[] = {{FLT_MAX, FLT_MAX}, {kInf, 0.0F}, {1.0e20F, 1.0e20F}};
  for (const auto& test : cases) {
    SCOPED_TRACE(::testing::Message() << test.x << ", " << test.y);
    w.k = I32(1000000);
    try {
      Move(test.x, test.y);
      ADD_FAILURE() << "no error";
    } catch (const form::RuntimeError& error) {
      EXPECT_EQ(error.code(), form::ErrorCode::kFloatingPoint);
    }
    EXPECT_EQ(w.k, I32(1000000));
  }
}

TEST_F(PointerTest, MouseStepModeStepsByTheDirectionOfEachMove) {
  // Setting nm 1 directly enters mouse-step mode without a click, so nothing is saved.
  w.nm = I16(1);
  const struct {
    float y;
    Value n;
  } moves[] = {{4.0F, I16(2)}, {5.0F, I16(2)}, {3.0F, I16(-2)}, {3.0F, I16(2)}};
  for (const auto& move : moves) {
    Move(7.0F, move.y);
    EXPECT_EQ(w.n, move.n) << move.y;
    EXPECT_EQ(w.k, I16(10000));
  }
  EXPECT_EQ(w.yyy, F32(3.0F));
}

TEST_F(PointerTest, ReenteringComparesWithTheLastMoveOfTheEarlierStay) {
  // yyy keeps 6 after leaving, and the normal-mode moves in between leave it alone, so re-entering
  // compares 5 with 6.
  w.OnPicture1Click();
  Move(1.0F, 6.0F);
  w.OnPicture1Click();
  Move(1.0F, 1.0F);  // normal mode: only the pace
  Move(1.0F, 9.0F);
  w.OnPicture1Click();
  Move(1.0F, 5.0F);  // above 6
  EXPECT_EQ(w.n, I16(-2));
}

TEST_F(PointerTest, TwoMovesBeforeAPassOnlyTheLastCounts) {
  FastAfter(1);
  rt.At(AfterPass(2), [this] {
    // Only the last move counts: 3 after 8 is upward, giving -2. From the started state, with no
    // run in force, that steps 2 back to 1 and stops.
    w.OnPicture1Click();
    Move(1.0F, 4.0F);
    Move(1.0F, 8.0F);
    Move(1.0F, 3.0F);
  });
  Run(4);
  EXPECT_EQ(PassPictures(), (std::vector<int>{1, 2, 1, 1}));
  EXPECT_EQ(w.yyy, F32(3.0F));
}

}  // namespace
