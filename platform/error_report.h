// The one visible end of a run-time error.
#pragma once

#include <functional>
#include <string_view>

struct SDL_Window;

namespace form {

// Writes "hydraulic-hybrid: run-time error: <what>" on stderr. Where a display
// is configured it also shows the text in a message box over `owner` (or on
// its own when null), which waits for the user; without one, the line on
// stderr is the whole report and no box is tried, since any fallback would
// only add noise of its own to stderr.
void ReportRunTimeError(std::string_view what, SDL_Window* owner = nullptr);

// Runs the program; a run-time error that leaves it is reported and gives the
// exit status 1. `owner`, asked when the error arrives, names the window that
// is still on the screen then, so that the box shows over it.
int RunReportingErrors(const std::function<void()>& program, const std::function<SDL_Window*()>& owner = {});

}  // namespace form
