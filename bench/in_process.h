// Google Benchmark figures taken inside this process: the cost of one pass
// of the program outside its counted loop beside a bare SDL blit, and the
// decoding of the 19 pictures beside a bare TurboJPEG loop.
#pragma once

#include <string>

namespace bench {

// Medians, in seconds.
struct InProcessFigures {
  double pass = 0;
  double bare_blit = 0;
  // The pass again while a client takes a damage event for each picture, as
  // the pace measurement does: the pass cost that goes into a measured period.
  double observed_pass = 0;
  // Likewise, showing the same picture each pass after mouse-step mode's
  // wait, as that mode does.
  double observed_still_pass = 0;
  double decode = 0;
  double bare_decode = 0;
};

// Opens the program's own window through its runtime on `display`.
InProcessFigures RunInProcess(const std::string& display, const std::string& assets, int repetitions);

// One repetition of each in a child process of its own, so that they can
// alternate with the launches and see the same load on the machine.
InProcessFigures RunInProcessApart(const std::string& display, const std::string& assets);

}  // namespace bench
