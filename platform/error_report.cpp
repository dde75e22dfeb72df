#include "platform/error_report.h"

#include <SDL.h>

#include <cstdio>
#include <exception>
#include <string>

#include "platform/runtime_error.h"

namespace form {

namespace {
constexpr const char* kProgram = "hydraulic-hybrid";
}

void ReportRunTimeError(std::string_view what) {
  const std::string text(what);
  std::fprintf(stderr, "%s: run-time error: %s\n", kProgram, text.c_str());
  std::fflush(stderr);
  const std::string message = "Run-time error:\n\n" + text;
  // The report on stderr stands alone when no box can be shown.
  static_cast<void>(SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kProgram, message.c_str(), nullptr));
}

int RunReportingErrors(const std::function<void()>& program) {
  try {
    program();
    return 0;
  } catch (const RuntimeError& error) {
    ReportRunTimeError(error.what());
  } catch (const std::exception& error) {
    ReportRunTimeError(error.what());
  }
  return 1;
}

}  // namespace form
