// A run-time error while the window is open: the report's message box shows
// over the window, which stays on the screen until the box is dismissed. One
// before the window opens: the line on stderr is the whole report.
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/layout.h"
#include "tests/support/reference_pictures.h"
#include "tests/support/stand_in_dialog.h"
#include "tests/window/harness.h"
// After the harness, which includes gtest ahead of Xlib.
#include <X11/Xutil.h>

namespace window_test {
namespace {

constexpr int kBorder = layout::kPicture1.border_pixels;

// Activation shows frame 0, then takes the pictures in order: Image7's, when
// damaged, fails while the window is open.
constexpr int kDamaged = 6;

// A rectangle in the window's client coordinates.
struct Rect {
  int x, y, width, height;
  bool Contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

// Where `box` lies over the window, its border included.
Rect Placement(Session& s, Window box) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(s.display(), box, &attributes);
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(s.display(), box, s.window(), 0, 0, &x, &y, &child);
  const int border = attributes.border_width;
  return {x - border, y - border, attributes.width + 2 * border, attributes.height + 2 * border};
}

// Moves `box` over the middle of the window, as a window manager or the user
// might; no window manager runs here, so the box's parent is the root.
void MoveOverTheMiddle(Session& s, Window box) {
  const Rect at = Placement(s, box);
  int window_x = 0, window_y = 0;
  Window child = 0;
  XTranslateCoordinates(s.display(), s.window(), DefaultRootWindow(s.display()), 0, 0, &window_x, &window_y, &child);
  XMoveWindow(s.display(), box, window_x + (layout::kClientWidth - at.width) / 2,
              window_y + (layout::kClientHeight - at.height) / 2);
  XSync(s.display(), False);
}

// Whether the window shows frame 0 on every picture pixel outside `hidden`,
// where the box is or was: the blocked program redraws nothing, so a place
// that the box has left may hold anything.
testing::AssertionResult ShowsFrameZeroBesides(const std::vector<std::uint32_t>& client,
                                               const std::vector<Rect>& hidden) {
  if (client.size() != static_cast<std::size_t>(layout::kClientWidth) * layout::kClientHeight) {
    return testing::AssertionFailure() << "the window could not be read";
  }
  const std::vector<std::uint32_t>& frame = Pictures::Get().pixels(0);
  long compared = 0, differing = 0;
  for (int y = 0; y < layout::kPictureHeight; ++y) {
    for (int x = 0; x < layout::kPictureWidth; ++x) {
      const int cx = kBorder + x, cy = kBorder + y;
      if (std::any_of(hidden.begin(), hidden.end(), [&](const Rect& r) { return r.Contains(cx, cy); })) continue;
      ++compared;
      const std::size_t want = static_cast<std::size_t>(y) * layout::kPictureWidth + x;
      const std::size_t got = static_cast<std::size_t>(cy) * layout::kClientWidth + cx;
      if (client[got] != frame[want]) ++differing;
    }
  }
  // Too little left uncovered would judge nothing.
  if (compared < static_cast<long>(frame.size()) / 2) {
    return testing::AssertionFailure() << "only " << compared << " pixels were left to compare";
  }
  if (differing != 0) return testing::AssertionFailure() << differing << " of " << compared << " pixels differ";
  return testing::AssertionSuccess();
}

// A copy of the program whose stored picture `index` is zeroed wherever it
// lies in the executable, so that its Image control cannot give it.
void WriteDamagedProgram(const std::string& path, int index) {
  std::vector<unsigned char> program = support::ReadFile(WINDOW_TEST_PROGRAM);
  const std::vector<unsigned char> picture = support::ReadFile(support::PicturePath(WINDOW_TEST_ASSETS, index));
  int found = 0;
  for (auto at = std::search(program.begin(), program.end(), picture.begin(), picture.end()); at != program.end();
       at = std::search(at, program.end(), picture.begin(), picture.end())) {
    at = std::fill_n(at, picture.size(), 0);
    ++found;
  }
  ASSERT_GT(found, 0) << "picture " << index << " is not stored in the program";
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(program.data()), static_cast<std::streamsize>(program.size()));
  ASSERT_EQ(chmod(path.c_str(), 0700), 0);
}

// The damaged copy of the program, its output kept in a file, for a session
// that begins once the window shows: the error comes right after.
class DamagedProgram : public testing::Test {
 protected:
  void SetUp() override { WriteDamagedProgram(program_.path(), kDamaged); }

  SessionOptions Options() const {
    SessionOptions options;
    options.command = {program_.path()};
    options.output = output_.path();
    options.await_playback = false;
    return options;
  }
  // The error's message box, once it shows.
  Window AwaitBox(Session& s) const {
    const Window box = s.AwaitWindow("hydraulic-hybrid");
    EXPECT_NE(box, 0U) << "no message box showed; the program printed:\n" << output_.Read();
    return box;
  }

  const TempFile program_{"damaged-program"};
  const TempFile output_{"damaged-program-output"};
};

using RunTimeError = DamagedProgram;

TEST_F(RunTimeError, BoxShowsOverTheWindowStillOnScreenAndEndsWithStatusOne) {
  Session s(Options());
  const Window box = AwaitBox(s);
  ASSERT_NE(box, 0U);
  EXPECT_TRUE(s.IsShown(s.window())) << "the window was gone when the box showed";
  // Wherever the box opens, the window keeps frame 0 around it; moved over
  // the middle, the box hides part of the picture for sure.
  const Rect opened_at = Placement(s, box);
  MoveOverTheMiddle(s, box);
  const Rect moved_to = Placement(s, box);
  EXPECT_TRUE(moved_to.Contains(layout::kClientWidth / 2, layout::kClientHeight / 2)) << "the box did not move";
  EXPECT_TRUE(ShowsFrameZeroBesides(s.Grab(), {opened_at, moved_to}));
  Window owner = 0;
  EXPECT_NE(XGetTransientForHint(s.display(), box, &owner), 0);
  EXPECT_EQ(owner, s.window()) << "the box does not belong to the window";
  EXPECT_TRUE(s.program().Running()) << "the program did not wait for the box";

  ASSERT_TRUE(s.RequestClose(box)) << "the box takes no close request";
  ASSERT_TRUE(EndsWithStatus(s.program(), 1)) << "once the box closed";
  const std::string report = output_.Read();
  EXPECT_EQ(report.rfind("hydraulic-hybrid: run-time error: picture cannot be decoded: Image7 (06.jpg)", 0), 0U)
      << report;
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
}

// A process told apart from a later one given the same pid by its start time.
struct Process {
  pid_t pid;
  std::string start;
};

std::vector<Process> ChildrenOf(pid_t parent) {
  std::vector<Process> children;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::stoi(name);
    const std::vector<std::string> fields = support::ProcessStat(pid);
    if (fields.size() > support::kStatStartTime && fields[support::kStatParent] == std::to_string(parent)) {
      children.push_back({pid, fields[support::kStatStartTime]});
    }
  }
  return children;
}

// A zombie counts as gone: it holds nothing, and only its new parent can
// reap it.
bool Gone(const Process& p) {
  const std::vector<std::string> fields = support::ProcessStat(p.pid);
  return fields.size() <= support::kStatStartTime || fields[support::kStatState] == "Z" ||
         fields[support::kStatState] == "X" || fields[support::kStatStartTime] != p.start;
}

// Whether every one of `processes` is gone by kExitDeadline.
testing::AssertionResult AllGone(const std::vector<Process>& processes) {
  const auto end = Clock::now() + kExitDeadline;
  for (;;) {
    std::vector<pid_t> left;
    for (const Process& p : processes) {
      if (!Gone(p)) left.push_back(p.pid);
    }
    if (left.empty()) return testing::AssertionSuccess();
    if (Clock::now() >= end) {
      testing::AssertionResult failure = testing::AssertionFailure() << "still running:";
      for (const pid_t pid : left) failure << " " << pid;
      return failure;
    }
    std::this_thread::sleep_for(10ms);
  }
}

struct Signal {
  const char* name;
  int number;
};

void PrintTo(const Signal& s, std::ostream* os) { *os << s.name; }

class BoxUp : public DamagedProgram, public testing::WithParamInterface<Signal> {
 protected:
  // A program started with the signal ignored (a background job of a
  // script, say) rightly keeps ignoring it: the program gets the default,
  // whatever this process inherited.
  BoxUp() { sigaction(GetParam().number, &kDefault, &inherited_); }
  ~BoxUp() override { sigaction(GetParam().number, &inherited_, nullptr); }

 private:
  static constexpr struct sigaction kDefault {};
  struct sigaction inherited_ {};
};

// A signal while the box waits for the user dismisses it as closing it
// does: the error was reported already, so the status is still 1. SDL shows
// the box from a process of its own, which must not outlive the program.
TEST_P(BoxUp, SignalEndsTheProgramAndItsBoxWithStatusOne) {
  Session s(Options());
  ASSERT_NE(AwaitBox(s), 0U);

  const std::vector<Process> children = ChildrenOf(s.program().pid());
  ASSERT_FALSE(children.empty()) << "the box has no process of its own";
  ASSERT_EQ(kill(s.program().pid(), GetParam().number), 0);
  EXPECT_TRUE(EndsWithStatus(s.program(), 1)) << "after " << GetParam().name;
  EXPECT_TRUE(AllGone(children)) << "the box outlived the program";
}

INSTANTIATE_TEST_SUITE_P(RunTimeError, BoxUp, testing::Values(Signal{"Term", SIGTERM}, Signal{"Interrupt", SIGINT}),
                         [](const testing::TestParamInfo<Signal>& info) { return info.param.name; });

// Environments where the window cannot open. A message box there would try
// the display configured, then fall back to a dialog program; SDL's Wayland
// attempt, where nothing can be reached, has libwayland complain on stderr.
struct Desktop {
  const char* name;
  std::vector<std::string> env;
};

void PrintTo(const Desktop& d, std::ostream* os) { *os << d.name; }

class NoWindow : public testing::TestWithParam<Desktop> {
 protected:
  // No runtime folder and no forced video driver, whatever this process has.
  std::vector<std::string> Environment() const {
    std::vector<std::string> env = {"PATH=" + dialog_.Path(), "XDG_RUNTIME_DIR", "WAYLAND_SOCKET", "SDL_VIDEODRIVER"};
    env.insert(env.end(), GetParam().env.begin(), GetParam().env.end());
    return env;
  }

  const support::StandInDialog dialog_;
};

TEST_P(NoWindow, ReportIsTheOneLineOnStderrWithStatusOne) {
  const TempFile output("no-window-output");
  Child program;
  program.Start({WINDOW_TEST_PROGRAM}, Environment(), -1, output.path());
  ASSERT_TRUE(EndsWithStatus(program, 1));
  EXPECT_EQ(output.Read(), "hydraulic-hybrid: run-time error: operation failed: no display to open the window on\n");
  EXPECT_FALSE(dialog_.Ran());
}

INSTANTIATE_TEST_SUITE_P(RunTimeError, NoWindow,
                         testing::Values(Desktop{"NoDisplay", {"DISPLAY", "WAYLAND_DISPLAY"}},
                                         Desktop{"X11ServerMissing", {"DISPLAY=:77", "WAYLAND_DISPLAY"}},
                                         Desktop{"WaylandSocketMissing", {"DISPLAY", "WAYLAND_DISPLAY=wayland-9"}}),
                         [](const testing::TestParamInfo<Desktop>& info) { return info.param.name; });

}  // namespace
}  // namespace window_test
