#include "platform/error_report.h"

#include <SDL.h>

#include <cstdio>
#include <exception>
#include <string>

namespace form {

namespace {

constexpr const char* kProgram = "hydraulic-hybrid";

void Report(const std::string& what, SDL_Window* owner) {
  std::fprintf(stderr, "%s: run-time error: %s\n", kProgram, what.c_str());
  std::fflush(stderr);
  if (owner == nullptr) return;
  const std::string message = "Run-time error:\n\n" + what;
  // The line on stderr stands alone when the box cannot be shown.
  static_cast<void>(SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kProgram, message.c_str(), owner));
}

}  // namespace

int RunReportingErrors(const std::function<void()>& program, const std::function<SDL_Window*()>& owner) {
  try {
    program();
    return 0;
  } catch (const std::exception& error) {
    Report(error.what(), owner ? owner() : nullptr);
  }
  return 1;
}

}  // namespace form
