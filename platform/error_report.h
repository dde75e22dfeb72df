// The one visible end of a run-time error.
#pragma once

#include <functional>
#include <string_view>

struct SDL_Window;

namespace form {

// Writes "hydraulic-hybrid: run-time error: <what>" on stderr. While the
// window is still on the screen (`owner` not null) it also shows the text in a
// message box over it, which waits for the user. Without a window the line is
// the whole report: a box on its own would fall back to whichever dialog
// program the machine holds, and add that program's noise to stderr.
void ReportRunTimeError(std::string_view what, SDL_Window* owner = nullptr);

// Runs the program; a run-time error that leaves it is reported and gives the
// exit status 1. `owner`, asked when the error arrives, names the window that
// is still on the screen then, if any, so that the box shows over it.
int RunReportingErrors(const std::function<void()>& program, const std::function<SDL_Window*()>& owner = {});

}  // namespace form
