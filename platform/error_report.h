// The one visible end of a run-time error.
#pragma once

#include <functional>
#include <string_view>

namespace form {

// Writes "hydraulic-hybrid: run-time error: <what>" on stderr and shows it in
// a message box, which waits for the user. Without a display the box fails
// and the line on stderr is the whole report.
void ReportRunTimeError(std::string_view what);

// Runs the program; a run-time error that leaves it is reported and gives the
// exit status 1.
int RunReportingErrors(const std::function<void()>& program);

}  // namespace form
