#include "platform/paced_loop.h"

namespace form {

std::uint64_t RunPacedLoop(Value& counter, Value start, Value end, Value step) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point begin = Clock::now();
  const std::uint64_t passes = RunEmptyLoop(counter, start, end, step);
  const Clock::time_point until = begin + kLoopStepCost * static_cast<std::chrono::nanoseconds::rep>(passes);
  while (Clock::now() < until) {
  }
  return passes;
}

}  // namespace form
