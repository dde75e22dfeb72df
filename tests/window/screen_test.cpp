// The window opens and plays whatever the user's SDL_FRAMEBUFFER_ACCELERATION
// says, and on a 30-bit screen as on a 24-bit one.
#include <ostream>
#include <string>
#include <vector>

#include "tests/window/harness.h"

namespace window_test {
namespace {

struct Screen {
  const char* name;
  // Entries for the program's environment.
  std::vector<std::string> env;
  int depth;
};

void PrintTo(const Screen& screen, std::ostream* os) { *os << screen.name; }

class ScreenSetting : public testing::TestWithParam<Screen> {};

TEST_P(ScreenSetting, WindowOpensAndPlaysExactly) {
  SessionOptions options;
  options.env = GetParam().env;
  options.depth = GetParam().depth;
  // Fails unless the window shows and the playback gets past frame 0.
  Session s(options);
  const auto samples = s.RecordPasses(kFrameCount);
  EXPECT_TRUE(EveryReadShowsAPicture(samples));
  EXPECT_TRUE(MovesBy(samples, +1, kFrameCount));
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenSetting,
                         testing::Values(Screen{"AccelerationOn", {"SDL_FRAMEBUFFER_ACCELERATION=1"}, 24},
                                         Screen{"AccelerationOff", {"SDL_FRAMEBUFFER_ACCELERATION=0"}, 24},
                                         Screen{"AccelerationEmpty", {"SDL_FRAMEBUFFER_ACCELERATION="}, 24},
                                         // The program's own choice, whatever this process has.
                                         Screen{"ThirtyBits", {"SDL_FRAMEBUFFER_ACCELERATION"}, 30}),
                         [](const testing::TestParamInfo<Screen>& info) { return info.param.name; });

TEST(ScreenWithoutOpenGL, ThirtyBitsEndWithOneLineNamingTheDepth) {
  Child server;
  const std::string display =
      support::StartXvfb(server, kScreenWidth, kScreenHeight, 30, {"-extension", "GLX"}, kStartDeadline);
  const TempFile output("no-opengl-output");
  Child program;
  program.Start({WINDOW_TEST_PROGRAM},
                {"DISPLAY=" + display, "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_FRAMEBUFFER_ACCELERATION"}, -1,
                output.path());
  ASSERT_TRUE(EndsWithStatus(program, 1));
  EXPECT_EQ(output.Read(),
            "hydraulic-hybrid: run-time error: operation failed: cannot draw on a screen of colour depth 30 "
            "without OpenGL\n");
}

}  // namespace
}  // namespace window_test
