// The one visible end of a run-time error.
#pragma once

#include <functional>

struct SDL_Window;

namespace form {

// Runs the program; a run-time error that leaves it ends in one report and
// gives the exit status 1. The report is the line "hydraulic-hybrid: run-time
// error: <what>" on stderr and, while the window is still on the screen, a
// message box over it that waits for the user; SIGTERM or SIGINT meanwhile
// ends the program and the box at once, with status 1 still. `owner`, asked
// when the error arrives, names that window, if any. Without a window the
// line is the whole report: a box on its own would fall back to whichever
// dialog program the machine holds, and add that program's noise to stderr.
int RunReportingErrors(const std::function<void()>& program, const std::function<SDL_Window*()>& owner = {});

}  // namespace form
