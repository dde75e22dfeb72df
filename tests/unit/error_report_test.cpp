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
        w.OnPicture1DblClick();
      }
    });
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(report, "hydraulic-hybrid: run-time error: operation failed: hiding the window returned status -1\n");
  }
}

TEST_F(ErrorReportTest, DamagedPictureIsReportedWithStatusOne) {
  rt.failing_image = 7;
  testing::internal::CaptureStderr();
  EXPECT_EQ(form::RunReportingErrors([&] { w.OnActivate(); }), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "hydraulic-hybrid: run-time error: picture cannot be decoded: Image7\n");
}

}  // namespace
