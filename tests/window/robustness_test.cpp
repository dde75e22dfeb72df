// The real program under load and odd input: a storm of random input, a soak
// at full speed, and the window manager's close request in every mode.

#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/window/harness.h"
// After the harness, which includes gtest ahead of Xlib.
#include <X11/keysym.h>

namespace window_test {
namespace {

constexpr int kClientWidth = 1004;
constexpr int kClientHeight = 352;

// Peak resident memory of a process, from the kernel's own record.
long PeakKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  ADD_FAILURE() << "no VmHWM for " << pid;
  return -1;
}

// Under AddressSanitizer freed memory waits in a quarantine of its own, so
// peak memory says nothing about the program there.
#ifdef WINDOW_TEST_SANITIZED
constexpr bool kMemoryIsMeaningful = false;
#else
constexpr bool kMemoryIsMeaningful = true;
#endif
constexpr long kMemorySlackKiB = 1024;

// Stops the run with "." and checks that "." and "/" then step one frame
// each way: the program still answers as usual.
void ExpectStepsAsUsual(Session& s) {
  s.Key(XK_period);
  const int stopped = s.WaitStill();
  ASSERT_NE(stopped, kNone) << "\".\" did not stop the run";
  ASSERT_LT(stopped, kFrameCount) << "the text panel is showing";
  s.Key(XK_period);
  const auto forward = s.WaitFor([&](int p) { return p != stopped; });
  ASSERT_TRUE(forward) << "\".\" did not step";
  EXPECT_EQ(forward->back().picture, (stopped + 1) % kFrameCount);
  s.Key(XK_slash);
  const auto back = s.WaitFor([&](int p) { return p == stopped; });
  EXPECT_TRUE(back) << "\"/\" did not step back to " << stopped;
  for (const auto& sample : s.Record(500ms)) {
    ASSERT_EQ(sample.picture, stopped);
  }
}

TEST(Robustness, InputStormLeavesTheProgramAliveExactAndNoLarger) {
  constexpr auto kStorm = 20s;
  constexpr auto kMoveSpacing = 3ms;  // with the keys' own gaps, about 200 events a second
  constexpr auto kClickSpacing = 1s;  // no two clicks pair into a double-click
  constexpr unsigned kSeed = 20261214;

  SessionOptions options;
  options.extra_keysyms = {XK_Cyrillic_zhe, XK_Greek_alpha};
  Session s(options);
  const pid_t pid = s.program().pid();
  // All 19 pictures are decoded before the run shows frame 1; give the rest
  // of start-up a moment to settle.
  s.Record(1s);
  const long start_peak = PeakKiB(pid);

  const KeySym keys[] = {
      XK_period,      XK_comma,  XK_plus,       XK_minus, XK_slash, XK_asterisk, XK_space, XK_a,
      XK_m,           XK_Z,      XK_0,          XK_5,     XK_9,     XK_Return,   XK_equal, XK_Cyrillic_zhe,
      XK_Greek_alpha, XK_KP_Add, XK_KP_Subtract};
  std::mt19937 random(kSeed);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };

  int reads = 0;
  int spaces = 0;
  int clicks = 0;
  auto last_click = Clock::now();
  const auto end = Clock::now() + kStorm;
  for (int event = 0; Clock::now() < end; ++event) {
    const int choice = pick(0, 99);
    if (choice < 20) {
      const KeySym key = keys[pick(0, static_cast<int>(std::size(keys)) - 1)];
      if (key == XK_space) ++spaces;
      s.Key(key);
    } else if (choice < 22 && Clock::now() - last_click > kClickSpacing) {
      s.Click();
      ++clicks;
      last_click = Clock::now();
    } else {
      // Over the picture, on its border and beyond the window's edges.
      s.MoveTo(pick(-40, kClientWidth + 40), pick(-40, kClientHeight + 40));
      std::this_thread::sleep_for(kMoveSpacing);
    }
    if (event % 10 == 0) {
      ASSERT_NE(s.Shown(), kNone) << "a read during the storm matched no picture";
      ++reads;
    }
  }
  ASSERT_TRUE(s.program().Running()) << "the program ended during the storm";
  ASSERT_TRUE(EveryReadShowsAPicture(s.Record(1s))) << "after the storm";
  RecordProperty("reads_during_storm", reads);

  const long storm_peak = PeakKiB(pid);
  RecordProperty("peak_kib_after_start", static_cast<int>(start_peak));
  RecordProperty("peak_kib_after_storm", static_cast<int>(storm_peak));
  if (kMemoryIsMeaningful) {
    EXPECT_LE(storm_peak - start_peak, kMemorySlackKiB);
  }

  // Back to the frames and out of mouse-step mode, then the keys as usual.
  if (spaces % 2 == 1) s.Key(XK_space);
  if (clicks % 2 == 1) s.Click();
  ExpectStepsAsUsual(s);
}

TEST(Robustness, SoakAtFullSpeedKeepsMemoryAndRunsForward) {
  constexpr std::chrono::seconds kSoak(60);
  constexpr std::chrono::seconds kWarmUp(3);

  Session s;
  const pid_t pid = s.program().pid();
  // The top-left corner of the picture: no delay at all between passes.
  s.MoveTo(2, 2);
  s.Record(kWarmUp);
  const long warm_peak = PeakKiB(pid);

  const auto samples = s.Record(kSoak);
  const long passes = samples.back().pass - samples.front().pass;
  RecordProperty("passes", static_cast<int>(passes));
  RecordProperty("reads", static_cast<int>(samples.size()));
  EXPECT_TRUE(EveryReadShowsAPicture(samples));
  // One frame forward for every pass between two reads, however many.
  EXPECT_TRUE(MovesBy(samples, +1, kFrameCount));
  ASSERT_TRUE(s.program().Running());
  EXPECT_GT(passes, kFrameCount) << "the run hardly moved at full speed";

  const long soak_peak = PeakKiB(pid);
  RecordProperty("peak_kib_warm", static_cast<int>(warm_peak));
  RecordProperty("peak_kib_after_soak", static_cast<int>(soak_peak));
  if (kMemoryIsMeaningful) {
    EXPECT_EQ(soak_peak, warm_peak) << "memory grew";
  }

  ExpectStepsAsUsual(s);
}

// The window manager's close request ends the program at once, whatever
// mode it is in.
struct CloseCase {
  const char* name;
  bool mouse_step;
  bool panel;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class CloseRequest : public testing::TestWithParam<CloseCase> {};

TEST_P(CloseRequest, EndsWithStatusZero) {
  const CloseCase& c = GetParam();
  Session s;
  if (c.mouse_step) {
    s.MoveTo(500, 100);
    s.Click();
    s.MoveTo(500, 120);
    ASSERT_NE(s.WaitStill(), kNone) << "mouse-step mode did not stop the run";
  }
  if (c.panel) {
    s.Key(XK_space);
    ASSERT_TRUE(s.WaitFor([](int p) { return p == kTextPanel; })) << "the panel did not show";
  }
  ASSERT_TRUE(s.RequestClose()) << "the window takes no close request";
  EXPECT_TRUE(EndsWithStatus(s.program(), 0));
}

INSTANTIATE_TEST_SUITE_P(Modes, CloseRequest,
                         testing::Values(CloseCase{"MouseStepMode", true, false}, CloseCase{"PanelShown", false, true},
                                         CloseCase{"Both", true, true}));

}  // namespace
}  // namespace window_test
