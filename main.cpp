// Hydraulic hybrid "heart": builds the window and runs it. A run-time error
// that leaves the window is reported and ends the program with status 1;
// every other way out (Esc, a double-click, the window manager) ends it with 0.
#include "animation_window/quib_hydraulic_hybrid.h"
#include "platform/error_report.h"
#include "platform/sdl_runtime.h"

int main(int /*argc*/, char** /*argv*/) {
  return form::RunReportingErrors([] {
    form::SdlRuntime runtime;
    QuibHydraulicHybrid window(runtime);
    runtime.Run(window);
  });
}
