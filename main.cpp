// Hydraulic hybrid "heart": builds the window and runs it. A run-time error
// that leaves the window is reported and ends the program with status 1;
// every other way out (Esc, a double-click, the window manager) ends it with 0.
#include <optional>

#include "animation_window/quib_hydraulic_hybrid.h"
#include "platform/error_report.h"
#include "platform/sdl_runtime.h"

int main(int /*argc*/, char** /*argv*/) {
  // The runtime outlives the run, so that an error's message box shows over
  // the window that is still on the screen, as a desktop program's does.
  std::optional<form::SdlRuntime> runtime;
  return form::RunReportingErrors(
      [&runtime] {
        runtime.emplace();
        QuibHydraulicHybrid window(*runtime);
        runtime->Run(window);
      },
      [&runtime] { return runtime ? runtime->window() : nullptr; });
}
