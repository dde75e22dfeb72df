// The counted loop of the real runtime: its passes are worked out rather than
// stepped, and the loop then waits until each pass has cost the same fixed
// time, so that the playback keeps one pace on any machine and leaves the
// processor free while it waits.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/value.h"

namespace form {

// About 50 ms a frame at the start delay of 1000000 passes: 20 frames a second.
inline constexpr std::chrono::nanoseconds kLoopStepCost{50};

// Does what the empty counted loop does and returns its number of passes, no
// sooner than passes * kLoopStepCost after it began.
std::uint64_t RunPacedLoop(Value& counter, Value start, Value end, Value step);

}  // namespace form
