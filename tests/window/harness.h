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
#include <deque>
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

// One read of the screen. The program puts its picture on the screen once a
// pass, so `pass` counts its updates of the window before the capture,
// exactly, however late the read.
struct Sample {
  int picture;
  long pass;
};

// Frame difference b - a, in 0..17.
inline int Forward(int a, int b) { return ((b - a) % kFrameCount + kFrameCount) % kFrameCount; }

// Two samples fewer passes apart than this tell a step of one frame from any
// other (-1 from +1 as well), so the pair is judged.
inline constexpr long kClosePasses = kFrameCount / 2;

// Whether b is a sample fewer than kClosePasses passes after a, both showing
// a frame.
bool Close(const Sample& a, const Sample& b);

// Between every two successive samples that show a picture, the frame moved
// by step for each pass between them (mod 18), the text panel never showed,
// and at least min_judged of those pairs were close.
testing::AssertionResult MovesBy(const std::vector<Sample>& samples, int step, int min_judged);

// Every sample matched one of the pictures exactly.
testing::AssertionResult EveryReadShowsAPicture(const std::vector<Sample>& samples);

// How many passes one frame must hold to count as stopped.
inline constexpr int kStillPasses = 8;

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

  // Samples over `span`: one at once, then one after each update of the
  // window. Reading on updates, not without pause, leaves the processors to
  // the program and the server.
  std::vector<Sample> Record(Clock::duration span);
  // Samples until `pairs` successive pairs of them were close, or the
  // deadline. Counting judged pairs, not time, keeps slow passes
  // (sanitizers, a loaded machine) from starving the checks.
  std::vector<Sample> RecordPasses(int pairs, Clock::duration deadline = 4 * kReactDeadline);
  // Samples until pred(picture) holds; the samples taken, the last one the
  // match, or empty() if the deadline passed first.
  template <typename Pred>
  std::optional<std::vector<Sample>> WaitFor(Pred pred, Clock::duration deadline = kReactDeadline) {
    std::vector<Sample> seen{Read()};
    const auto end = Clock::now() + deadline;
    while (!pred(seen.back().picture)) {
      if (Clock::now() >= end) return std::nullopt;
      seen.push_back(ReadAfterUpdate(end));
    }
    return seen;
  }
  // Waits until one picture has stayed on screen for `passes` passes; returns
  // it, or kNone if that never happened before the deadline.
  int WaitStill(int passes = kStillPasses, Clock::duration deadline = kReactDeadline);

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
  void WatchUpdates();
  // Takes the update events that have arrived off the connection.
  void TakeUpdates();
  // A sample taken once the window has been updated since the last one, or
  // once a short while has passed without update, but not after `end`.
  Sample ReadAfterUpdate(Clock::time_point end);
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
  // The window's updates, through the DAMAGE extension: the serial that each
  // event carries places it before or after each of our captures.
  unsigned long damage_ = 0;
  int damage_event_base_ = 0;
  std::deque<unsigned long> updates_after_last_read_;
  long passes_ = 0;
};

// Whether the program ends within kExitDeadline, by itself, with exit status
// `code`.
testing::AssertionResult EndsWithStatus(Child& program, int code);

// Reads a property of the window as raw bytes or 32-bit items.
std::optional<std::string> PropertyBytes(Display* display, Window window, const char* name);
std::optional<std::vector<long>> PropertyLongs(Display* display, Window window, const char* name);

}  // namespace window_test
