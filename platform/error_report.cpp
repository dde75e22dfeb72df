#include "platform/error_report.h"

#include <SDL.h>

#include <cstdio>
#include <exception>
#include <string>

namespace form {

namespace {

constexpr const char* kProgram = "hydraulic-hybrid";

}  // namespace

void ReportRunTimeError(std::string_view what, SDL_Window* owner) {
  const std::string text(what);
  std::fprintf(stderr, "%s: run-time error: %s\n", kProgram, text.c_str());
  std::fflush(stderr);
  if (owner == nullptr) return;
  const std::string message = "Run-time error:\n\n" + text;
  // The line on stderr stands alone when the box cannot be shown.
  static_cast<void>(SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kProgram, message.c_str(), owner));
}

int RunReportingErrors(const std::function<void()>& program, const std::function<SDL_Window*()>& owner) {
  try {
    program();
    return 0;
  } catch (const std::exception& error) {
    ReportRunTimeError(error.what(), owner ? owner() : nullptr);
  }
  return 1;
}

}  // namespace form
