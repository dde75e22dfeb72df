#include "platform/paced_loop.h"

#include <thread>

namespace form {
namespace {

using Clock = std::chrono::steady_clock;

// A sleep can end later than asked (timer slack, waking up), so the last
// stretch is spent watching the clock: the period stays exact to a few
// microseconds, which the mouse-step pace of half a millisecond needs.
constexpr std::chrono::microseconds kWatchedStretch{200};

void WaitUntil(Clock::time_point until) {
  std::this_thread::sleep_until(until - kWatchedStretch);
  while (Clock::now() < until) {
  }
}

}  // namespace

std::uint64_t RunPacedLoop(Value& counter, Value start, Value end, Value step) {
  const Clock::time_point begin = Clock::now();
  const std::uint64_t passes = CountEmptyLoop(counter, start, end, step);
  WaitUntil(begin + kLoopStepCost * static_cast<std::chrono::nanoseconds::rep>(passes));
  return passes;
}

}  // namespace form
