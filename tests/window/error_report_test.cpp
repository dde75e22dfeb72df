// A run-time error while the window is open: the report's message box shows
// over the window, which stays on the screen until the box is dismissed. One
// before the window opens: the line on stderr is the whole report.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/reference_pictures.h"
#include "tests/window/harness.h"
// After the harness, which includes gtest ahead of Xlib.
#include <X11/Xutil.h>

namespace window_test {
namespace {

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

TEST(RunTimeError, BoxShowsOverTheWindowStillOnScreenAndEndsWithStatusOne) {
  // Activation shows frame 0, then takes the pictures in order: Image7's
  // fails while the window is open.
  constexpr int kDamaged = 6;
  const TempFile program("damaged-program");
  WriteDamagedProgram(program.path(), kDamaged);
  if (HasFatalFailure()) return;
  const TempFile output("damaged-program-output");
  SessionOptions options;
  options.command = {program.path()};
  options.output = output.path();
  options.await_playback = false;
  Session s(options);

  const Window box = s.AwaitWindow("hydraulic-hybrid");
  ASSERT_NE(box, 0U) << "no message box showed; the program printed:\n" << output.Read();
  EXPECT_TRUE(s.IsShown(s.window())) << "the window was gone when the box showed";
  EXPECT_EQ(s.Shown(), 0);
  Window owner = 0;
  EXPECT_NE(XGetTransientForHint(s.display(), box, &owner), 0);
  EXPECT_EQ(owner, s.window()) << "the box does not belong to the window";
  EXPECT_TRUE(s.program().Running()) << "the program did not wait for the box";

  ASSERT_TRUE(s.RequestClose(box)) << "the box takes no close request";
  ASSERT_TRUE(EndsWithStatus(s.program(), 1)) << "once the box closed";
  const std::string report = output.Read();
  EXPECT_EQ(report.rfind("hydraulic-hybrid: run-time error: picture cannot be decoded: Image7 (06.jpg)", 0), 0U)
      << report;
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
}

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
  // A dialog program first on PATH, which leaves a mark and says so on stderr.
  void SetUp() override {
    ASSERT_EQ(mkdir(bin_.c_str(), 0700), 0);
    std::ofstream(bin_ + "/zenity") << "#!/bin/sh\necho 'zenity: cannot open display' >&2\ntouch '" << mark_ << "'\n";
    ASSERT_EQ(chmod((bin_ + "/zenity").c_str(), 0700), 0);
  }
  void TearDown() override {
    std::remove(mark_.c_str());
    std::remove((bin_ + "/zenity").c_str());
    rmdir(bin_.c_str());
  }

  // No runtime folder and no forced video driver, whatever this process has.
  std::vector<std::string> Environment() const {
    std::vector<std::string> env = {"PATH=" + bin_ + ":" + std::getenv("PATH"), "XDG_RUNTIME_DIR", "WAYLAND_SOCKET",
                                    "SDL_VIDEODRIVER"};
    env.insert(env.end(), GetParam().env.begin(), GetParam().env.end());
    return env;
  }

  bool DialogRan() const { return access(mark_.c_str(), F_OK) == 0; }

 private:
  const std::string bin_ = testing::TempDir() + "no-window-bin-" + std::to_string(getpid());
  const std::string mark_ = bin_ + "-dialog-ran";
};

TEST_P(NoWindow, ReportIsTheOneLineOnStderrWithStatusOne) {
  const TempFile output("no-window-output");
  Child program;
  program.Start({WINDOW_TEST_PROGRAM}, Environment(), -1, output.path());
  ASSERT_TRUE(EndsWithStatus(program, 1));
  EXPECT_EQ(output.Read(), "hydraulic-hybrid: run-time error: operation failed: no display to open the window on\n");
  EXPECT_FALSE(DialogRan());
}

INSTANTIATE_TEST_SUITE_P(RunTimeError, NoWindow,
                         testing::Values(Desktop{"NoDisplay", {"DISPLAY", "WAYLAND_DISPLAY"}},
                                         Desktop{"X11ServerMissing", {"DISPLAY=:77", "WAYLAND_DISPLAY"}},
                                         Desktop{"WaylandSocketMissing", {"DISPLAY", "WAYLAND_DISPLAY=wayland-9"}}),
                         [](const testing::TestParamInfo<Desktop>& info) { return info.param.name; });

}  // namespace
}  // namespace window_test
