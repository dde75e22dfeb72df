// A run-time error that leaves the window ends in one report and status 1.
// With no window to show a box over, the line on stderr is the whole report:
// no message box is tried, so whatever display is configured and whichever
// dialog programs a machine holds, nothing else is printed.
#include "platform/error_report.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/support/stand_in_dialog.h"
#include "tests/unit/window_fixture.h"

namespace {

// An environment variable set or removed for one test, then put back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() { Set(old_); }

 private:
  void Set(const std::optional<std::string>& value) {
    if (value) {
      setenv(name_, value->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  const char* name_;
  std::optional<std::string> old_;
};

// Displays configured or not, none of them with the window open on it.
struct Desktop {
  const char* name;
  std::optional<std::string> display, wayland_display;
};

void PrintTo(const Desktop& c, std::ostream* os) { *os << c.name; }

class ErrorReportTest : public WindowFixture, public testing::WithParamInterface<Desktop> {
 protected:
  // Runs the program under the test's environment, capturing stderr.
  int Report(const std::function<void()>& program) {
    const ScopedEnv path("PATH", dialog_.Path());
    const ScopedEnv display("DISPLAY", GetParam().display);
    const ScopedEnv wayland_display("WAYLAND_DISPLAY", GetParam().wayland_display);
    testing::internal::CaptureStderr();
    const int status = form::RunReportingErrors(program);
    stderr_ = testing::internal::GetCapturedStderr();
    return status;
  }

  bool DialogRan() const { return dialog_.Ran(); }

  std::string stderr_;

 private:
  const support::StandInDialog dialog_;
};

TEST_P(ErrorReportTest, FailingEndSequenceIsReportedWithStatusOne) {
  rt.hide_status = form::Status::kFailed;
  for (const bool by_key : {false, true}) {
    const int status = Report([&] {
      if (by_key) {
        Key(u'\x1b');
      } else {
        w.OnPicture1DblClick();
      }
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(stderr_, "hydraulic-hybrid: run-time error: operation failed: hiding the window returned status -1\n");
  }
  EXPECT_FALSE(DialogRan());
}

TEST_P(ErrorReportTest, DamagedPictureIsReportedWithStatusOne) {
  rt.failing_image = 7;
  EXPECT_EQ(Report([&] { w.OnActivate(); }), 1);
  EXPECT_EQ(stderr_, "hydraulic-hybrid: run-time error: picture cannot be decoded: Image7\n");
  EXPECT_FALSE(DialogRan());
}

// Where a display is configured, a box with no window to belong to would try
// it, then fall back to the dialog program.
INSTANTIATE_TEST_SUITE_P(NoWindow, ErrorReportTest,
                         testing::Values(Desktop{"NoDisplay", std::nullopt, std::nullopt},
                                         Desktop{"EmptyDisplays", "", ""}, Desktop{"EmptyX11", "", std::nullopt},
                                         Desktop{"X11ServerMissing", ":77", std::nullopt},
                                         Desktop{"WaylandSocketMissing", std::nullopt, "wayland-9"}),
                         [](const testing::TestParamInfo<Desktop>& info) { return info.param.name; });

}  // namespace
