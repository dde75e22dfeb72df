// The README's command that builds and starts the viewer, run from the
// checkout under test as a user types it.

#include <algorithm>
#include <memory>
#include <string>

#include "tests/window/harness.h"
// After the harness, which includes gtest ahead of Xlib.
#include <X11/keysym.h>

namespace window_test {
namespace {

// A build from nothing on a slow machine.
constexpr auto kBuildDeadline = 10min;
// A line for the packages it installs and one for the build, at most.
constexpr int kMostLines = 2;

TEST(ReadmeCommand, RunShOpensTheViewerAndEscEndsItWithStatusZero) {
  const TempFile output("run-sh-output");
  SessionOptions options;
  options.command = {WINDOW_TEST_RUN_SCRIPT};
  options.output = output.path();
  options.start_deadline = kBuildDeadline;
  std::unique_ptr<Session> s;
  try {
    s = std::make_unique<Session>(options);
  } catch (const std::exception& error) {
    FAIL() << error.what() << "; run.sh printed:\n" << output.Read();
  }
  s->Key(XK_Escape);
  EXPECT_TRUE(EndsWithStatus(s->program(), 0));
  const std::string printed = output.Read();
  EXPECT_LE(std::count(printed.begin(), printed.end(), '\n'), kMostLines) << printed;
}

}  // namespace
}  // namespace window_test
