// The counted loop of the real runtime: every pass runs, and then the loop
// spins until each pass has cost the same fixed time, so that the playback
// keeps one pace on any machine.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/value.h"

namespace form {

// About 50 ms a frame at the start delay of 1000000 passes: 20 frames a second.
inline constexpr std::chrono::nanoseconds kLoopStepCost{50};

// Runs the empty counted loop and returns its number of passes, no sooner
// than passes * kLoopStepCost after it began. Busy all the while: no sleep.
std::uint64_t RunPacedLoop(Value& counter, Value start, Value end, Value step);

}  // namespace form
