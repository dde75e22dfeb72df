// A harness that runs the real program under a private Xvfb and drives it the
// way a user would: it reads the screen, types, moves the pointer and clicks.
#pragma once

// gtest first: Xlib defines macros (None, Bool) that clash with its names.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
// clang-format on
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace window_test {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

inline constexpr int kScreenWidth = 1920;
inline constexpr int kScreenHeight = 1080;
inline constexpr int kFrameCount = 18;
inline constexpr int kTextPanel = 18;
inline constexpr int kNone = -1;  // nothing on screen matches a picture exactly

// Generous for a loaded two-core machine running sanitizer builds.
inline constexpr auto kStartDeadline = 30s;
inline constexpr auto kReactDeadline = 10s;
inline constexpr auto kExitDeadline = 10s;

using support::Child;

// The 19 pictures, decoded from the asset files exactly as the program
// decodes them, as 0x00RRGGBB pixels.
class Pictures {
 public:
  static const Pictures& Get();
  // Which picture the 1000x350 area at (left, top) of image shows, or kNone.
  int Identify(const XImage& image, int left, int top) const;
  const std::vector<std::uint32_t>& pixels(int index) const { return pixels_[static_cast<std::size_t>(index)]; }

 private:
  Pictures();
  std::vector<std::vector<std::uint32_t>> pixels_;
  std::vector<std::uint64_t> hashes_;
  // The area under test, read out once per call.
  mutable std::vector<std::uint32_t> scratch_;
};

// One read of the screen; the capture happened between asked and got.
struct Sample {
  int picture;
  Clock::time_point asked, got;
};

// One picture as it stayed on screen, by the samples that saw it.
struct Stretch {
  int picture;
  Clock::time_point first_got, last_asked;
};

// At most this much time passed between the last capture that saw a and the
// first that saw b.
inline Clock::duration Between(const Stretch& a, const Stretch& b) { return b.first_got - a.last_asked; }

// Runs of equal samples, with the samples that matched no picture dropped.
std::vector<Stretch> Stretches(const std::vector<Sample>& samples);

// Frame difference b - a, in 0..17.
inline int Forward(int a, int b) { return ((b - a) % kFrameCount + kFrameCount) % kFrameCount; }

// A pass takes at least 50 ms at the start pace, so two pictures seen closer
// together than this are at most one pass apart; wider gaps may hide a frame
// that the sampling missed, and are not judged.
inline constexpr auto kUnderOnePass = 40ms;

// Every two successive frames seen less than a pass apart differ by step
// (mod 18), and at least min_judged such pairs were seen.
testing::AssertionResult MovesBy(const std::vector<Stretch>& stretches, int step, int min_judged);

struct SessionOptions {
  // Keysyms to bind to spare keycodes before the program starts, for
  // characters that the default keyboard map lacks.
  std::vector<KeySym> extra_keysyms;
  // What starts the program: the program itself, or a command that ends by
  // running it in its own process.
  std::vector<std::string> command = {WINDOW_TEST_PROGRAM};
  // The file that takes the program's stdout and stderr; this process's own
  // when empty.
  std::string output;
  // Entries for the program's environment, as support::Child takes them.
  std::vector<std::string> env;
  // The X screen's depth; the pictures are told apart at 24 and 30 alike.
  int depth = 24;
  // How long the window may take to show.
  Clock::duration start_deadline = kStartDeadline;
  // Whether the test begins only once the playback loop runs.
  bool await_playback = true;
};

// A file name in the test's temporary folder; the file goes with the object.
class TempFile {
 public:
  explicit TempFile(const std::string& stem);
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile();
  const std::string& path() const { return path_; }
  std::string Read() const;

 private:
  std::string path_;
};

// A private X server with the program running on it. Everything it started
// is killed when it goes, whatever state the test left.
class Session {
 public:
  explicit Session(const SessionOptions& options = {});
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session();

  Display* display() const { return display_; }
  Window window() const { return window_; }
  Child& program() { return program_; }

  // The picture shown at client (2,2) now.
  Sample Read();
  int Shown() { return Read().picture; }
  // Client-area pixels, 0x00RRGGBB, row by row; empty if the window is gone.
  std::vector<std::uint32_t> Grab();

  std::vector<Sample> Record(Clock::duration span);
  // Samples until `changes` changes of picture were seen, or the deadline.
  // Counting changes, not time, keeps slow passes (sanitizers, a loaded
  // machine) from starving the checks.
  std::vector<Sample> RecordChanges(int changes, Clock::duration deadline = 4 * kReactDeadline);
  // Samples until pred(picture) holds; the samples taken, the last one the
  // match, or empty() if the deadline passed first.
  template <typename Pred>
  std::optional<std::vector<Sample>> WaitFor(Pred pred, Clock::duration deadline = kReactDeadline) {
    std::vector<Sample> seen;
    const auto end = Clock::now() + deadline;
    while (Clock::now() < end) {
      seen.push_back(Read());
      if (pred(seen.back().picture)) return seen;
    }
    return std::nullopt;
  }
  // Waits until the same picture has stayed on screen for `still`; returns
  // it, or kNone if that never happened before the deadline.
  int WaitStill(Clock::duration still, Clock::duration deadline = kReactDeadline);

  // Presses and releases the key of keysym, with Shift if the keyboard map
  // puts the symbol on the shifted level.
  void Key(KeySym keysym);
  // Moves the pointer to client pixel (x, y).
  void MoveTo(int x, int y);
  // Left button press and release where the pointer is; spaced from any
  // other click so that no two pair into a double-click.
  void Click();
  void DoubleClick();
  // The close request a window manager sends, to the program's window or to
  // another; false if the window does not take one (no WM_DELETE_WINDOW in
  // its WM_PROTOCOLS).
  bool RequestClose() { return RequestClose(window_); }
  bool RequestClose(Window target);

  // A shown top-level window named exactly `name`, or 0 if none showed
  // before the deadline or the program ended first.
  Window AwaitWindow(const std::string& name, Clock::duration deadline = kReactDeadline);
  bool IsShown(Window target);

 private:
  void StartServer(int depth);
  void FindWindow(Clock::duration deadline);
  Window ShownWindowNamed(const std::string& name);
  void BindExtraKeysyms(const std::vector<KeySym>& keysyms);
  void AwaitClickGap();
  void SetUpCapture();
  // The client area now, or null if the window is gone. Owned by the session.
  XImage* Capture();

  Child server_;
  Child program_;
  Display* display_ = nullptr;
  std::string display_name_;
  Window window_ = 0;
  int window_x_ = 0, window_y_ = 0;
  Clock::time_point last_click_{};
  // Shared-memory capture, about ten times faster than XGetImage here.
  XImage* shm_image_ = nullptr;
  XShmSegmentInfo shm_{};
  XImage* plain_image_ = nullptr;
};

// Whether the program ends within kExitDeadline, by itself, with exit status
// `code`.
testing::AssertionResult EndsWithStatus(Child& program, int code);

// Reads a property of the window as raw bytes or 32-bit items.
std::optional<std::string> PropertyBytes(Display* display, Window window, const char* name);
std::optional<std::vector<long>> PropertyLongs(Display* display, Window window, const char* name);

}  // namespace window_test
