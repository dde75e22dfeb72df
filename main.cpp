// Hydraulic hybrid "heart": builds the window and runs it. A run-time error
// that leaves the window is reported here and ends the program with status 1;
// every other way out (Esc, a double-click, the window manager) ends it with 0.
#include <exception>

#include "animation_window/quib_hydraulic_hybrid.h"
#include "platform/error_report.h"
#include "platform/runtime_error.h"
#include "platform/sdl_runtime.h"

int main(int /*argc*/, char** /*argv*/) {
  try {
    form::SdlRuntime runtime;
    QuibHydraulicHybrid window(runtime);
    runtime.Run(window);
  } catch (const form::RuntimeError& error) {
    form::ReportRunTimeError(error.what());
  } catch (const std::exception& error) {
    form::ReportRunTimeError(error.what());
  }
  return 1;
}
