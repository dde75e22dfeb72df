// A run-time error while the window is open: the report's message box shows
// over the window, which stays on the screen until the box is dismissed.
#include <sys/stat.h>

#include <algorithm>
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

}  // namespace
}  // namespace window_test
