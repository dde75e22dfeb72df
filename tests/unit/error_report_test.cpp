// A run-time error that leaves the window ends in one report and status 1.
#include "platform/error_report.h"

#include <cstdlib>
#include <string>

#include "tests/unit/window_fixture.h"

namespace {

class ErrorReportTest : public WindowFixture {
 protected:
  // No display: the message box cannot show, so nothing waits for a user.
  void SetUp() override {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
  }
};

TEST_F(ErrorReportTest, FailingEndSequenceIsReportedWithStatusOne) {
  rt.hide_status = form::Status::kFailed;
  for (const bool by_key : {false, true}) {
    testing::internal::CaptureStderr();
    const int status = form::RunReportingErrors([&] {
      if (by_key) {
        Key(u'\x1b');
      } else {
        w.Picture1_DblClick();
      }
    });
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(report, "hydraulic-hybrid: run-time error: Operation failed: Hide returned status -1\n");
  }
}

TEST_F(ErrorReportTest, DamagedPictureIsReportedWithStatusOne) {
  rt.failing_image = 7;
  testing::internal::CaptureStderr();
  EXPECT_EQ(form::RunReportingErrors([&] { w.Form_Activate(); }), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "hydraulic-hybrid: run-time error: Invalid picture: Image7\n");
}

}  // namespace
