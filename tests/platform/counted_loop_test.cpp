/*
 * Tests the counted loop helpers. RunEmptyLoop runs DelayStep-shaped loops and must give the right
 * pass count and leave a counter of the right kind and value. CountEmptyLoop, which works out the
 * loop without stepping, is then set against RunEmptyLoop over many starts, ends and steps,
 * including ones whose adds overflow 32 bits. RunPacedLoop is timed against kLoopStepCost. Each
 * comparison records passes, final counter and any RuntimeError code, so a difference in any one
 * of them fails.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <optional>
#include <ostream>

#include "platform/paced_loop.h"
#include "platform/runtime_error.h"
#include "platform/value.h"

namespace {

using form::Value;

// end is the loop's limit; passes and counter_after are what RunEmptyLoop must return and leave in
// the counter when it starts at 16-bit 0 and steps by 16-bit 1.
struct LoopCase {
  const char* name;
  Value end;
  std::uint64_t passes;
  Value counter_after;  // the first value past the end, of the kind the additions made
};

// gtest prints parameters through this, so failures name the case.
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

// DelayStep's loop: from the 16-bit 0 to k in 16-bit steps of 1, with k of
// each kind that the handlers store.
const LoopCase kLoops[] = {
    {"StartDelayInt32", Value::Int32(1000000), 1000001, Value::Int32(1000001)},
    {"MouseStepInt16", Value::Int16(10000), 10001, Value::Int16(10001)},
    {"AtTheInt16Limit", Value::Int16(32767), 32768, Value::Int32(32768)},
    {"Zero", Value::Int16(0), 1, Value::Int16(1)},
    {"FloatHalf", Value::Float32(0.5F), 1, Value::Int16(1)},
    {"FloatFraction", Value::Float32(2.75F), 3, Value::Int16(3)},
    {"NegativeFloat", Value::Float32(-0.5F), 0, Value::Int16(0)},
    {"Empty", Value(), 1, Value::Int16(1)},
    // No counter lies at or below a NaN: the loop ends before its first pass.
    {"NaN", Value::Float32(std::numeric_limits<float>::quiet_NaN()), 0, Value::Int16(0)},
};

class CountedLoop : public testing::TestWithParam<LoopCase> {};

// For an end of 2.75 this gives floor(2.75) + 1 = 3 passes; for -0.5 it gives floor(-0.5) + 1 = 0.
// Empty counts as 0, giving one pass.
TEST_P(CountedLoop, RunsFloorOfEndPlusOnePasses) {
  // Starts Empty; the loop itself stores each counter value into it.
  Value counter;
  EXPECT_EQ(form::RunEmptyLoop(counter, Value::Int16(0), GetParam().end, Value::Int16(1)), GetParam().passes);
  // The kind is checked as well as the value, so AtTheInt16Limit passes only if the last add,
  // 32767 + 1, widened the counter to a 32-bit 32768.
  EXPECT_TRUE(Identical(counter, GetParam().counter_after))
      << "kind " << static_cast<int>(counter.kind()) << ", value " << counter.int32();
}

INSTANTIATE_TEST_SUITE_P(Ends, CountedLoop, testing::ValuesIn(kLoops),
                         [](const testing::TestParamInfo<LoopCase>& info) { return info.param.name; });

// Any loop, worked out without stepping, against the stepping loop: the same
// passes, the same final counter of the same kind, the same run-time error.
struct LoopShape {
  // start, end and step go unchanged to both helpers.
  const char* name;
  Value start, end, step;
};

void PrintTo(const LoopShape& c, std::ostream* os) { *os << c.name; }

// Starts a few steps below or above the 32-bit limits make the next adds overflow within a handful
// of passes.
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

const LoopShape kShapes[] = {
    // DelayStep's loop, with the ends that k can hold.
    {"StartDelay", Value::Int16(0), Value::Int32(1000000), Value::Int16(1)},
    {"MouseStepDelay", Value::Int16(0), Value::Int16(10000), Value::Int16(1)},
    {"Below16BitLimit", Value::Int16(0), Value::Int16(32766), Value::Int16(1)},
    {"At16BitLimit", Value::Int16(0), Value::Int16(32767), Value::Int16(1)},
    {"Past16BitLimit", Value::Int16(0), Value::Int32(32768), Value::Int16(1)},
    {"FloatAcross16BitLimit", Value::Int16(0), Value::Float32(32767.5F), Value::Int16(1)},
    {"NegativeInt16", Value::Int16(0), Value::Int16(-1), Value::Int16(1)},
    {"NegativeFloat", Value::Int16(0), Value::Float32(-0.5F), Value::Int16(1)},
    {"NegativeInt32", Value::Int16(0), Value::Int32(-100000), Value::Int16(1)},
    {"NaN", Value::Int16(0), Value::Float32(std::numeric_limits<float>::quiet_NaN()), Value::Int16(1)},
    {"FloatFraction", Value::Int16(0), Value::Float32(2.75F), Value::Int16(1)},
    {"FloatZero", Value::Int16(0), Value::Float32(0.0F), Value::Int16(1)},
    // X x 30 x Y at the bottom-right corner of Picture1's whole scale.
    {"LargestPointerPace", Value::Int16(0), Value::Float32(13324.767578125F), Value::Int16(1)},
    {"Empty", Value::Int16(0), Value(), Value::Int16(1)},
    {"True", Value::Int16(0), Value::Truth(true), Value::Int16(1)},
    // Other starts and steps.
    {"EmptyStartZeroEnd", Value(), Value::Int16(0), Value::Int16(1)},
    {"EmptyStartNoPass", Value(), Value::Int16(-1), Value::Int16(1)},
    {"StepOfThree", Value::Int16(5), Value::Int16(32767), Value::Int16(3)},
    {"Int32Start", Value::Int32(-5), Value::Int16(5), Value::Int16(1)},
    {"Int32Step", Value::Int16(0), Value::Int16(100), Value::Int32(7)},
    {"Downward", Value::Int16(10), Value::Float32(-2.5F), Value::Int16(-1)},
    {"DownwardPast16BitLimit", Value::Int16(-32760), Value::Int32(-32800), Value::Int16(-3)},
    {"DownwardNoPass", Value::Int16(0), Value::Int16(1), Value::Int16(-1)},
    {"DownwardNaN", Value::Int16(0), Value::Float32(std::numeric_limits<float>::quiet_NaN()), Value::Int16(-1)},
    {"TrueStepCountsDown", Value::Int16(3), Value::Int16(0), Value::Truth(true)},
    // The add past 32 bits is the overflow error.
    {"OverflowUpward", Value::Int32(kInt32Max - 7), Value::Float32(kInfinity), Value::Int16(2)},
    {"OverflowAtTheEnd", Value::Int32(kInt32Max - 2), Value::Int32(kInt32Max), Value::Int16(1)},
    {"OverflowFirstPass", Value::Int32(kInt32Max), Value::Float32(3e38F), Value::Int16(1)},
    {"OverflowDownward", Value::Int32(kInt32Min + 5), Value::Float32(-kInfinity), Value::Int16(-1)},
    {"EndsJustBeforeOverflow", Value::Int32(kInt32Max - 9), Value::Int32(kInt32Max - 5), Value::Int16(4)},
};

// passes stays 0 when an error interrupts, since the assignment never happens, while counter keeps
// whatever the loop last stored. So overflowing shapes must fail on the same add, with the same
// partial counter, in both helpers.
struct Outcome {
  std::uint64_t passes = 0;
  Value counter;
  std::optional<form::ErrorCode> error;
};

// Takes either helper as a plain callable so both run on identical inputs. Only RuntimeError is
// caught, so any other exception fails the test.
template <typename Loop>
Outcome Observe(Loop loop, const LoopShape& shape) {
  Outcome out;
  try {
    out.passes = loop(out.counter, shape.start, shape.end, shape.step);
  } catch (const form::RuntimeError& error) {
    out.error = error.code();
  }
  return out;
}

class WorkedOutLoop : public testing::TestWithParam<LoopShape> {};

TEST_P(WorkedOutLoop, MatchesTheSteppingLoop) {
  // The stepping loop is the reference that the worked-out form must reproduce.
  const Outcome stepped = Observe(form::RunEmptyLoop, GetParam());
  const Outcome counted = Observe(form::CountEmptyLoop, GetParam());
  EXPECT_EQ(counted.passes, stepped.passes);
  EXPECT_TRUE(Identical(counted.counter, stepped.counter))
      << "kind " << static_cast<int>(counted.counter.kind()) << " value " << counted.counter.int32()
      << ", stepped kind " << static_cast<int>(stepped.counter.kind()) << " value " << stepped.counter.int32();
  // Comparing the optionals means both must raise the same code, or both must finish without
  // error.
  EXPECT_EQ(counted.error, stepped.error);
}

INSTANTIATE_TEST_SUITE_P(Shapes, WorkedOutLoop, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<LoopShape>& info) { return info.param.name; });

// Only a lower bound is asserted: 20000 passes must take at least 20000 times kLoopStepCost of
// steady-clock time.
TEST(PacedLoop, EveryPassCostsAtLeastTheStepCost) {
  using Clock = std::chrono::steady_clock;
  constexpr std::int16_t kEnd = 19999;
  Value counter;
  const Clock::time_point begin = Clock::now();
  const std::uint64_t passes = form::RunPacedLoop(counter, Value::Int16(0), Value::Int16(kEnd), Value::Int16(1));
  const Clock::duration spent = Clock::now() - begin;
  // 0 through 19999 inclusive is 20000 passes; the unsigned literal keeps the comparison with the
  // uint64 count unsigned.
  EXPECT_EQ(passes, kEnd + 1U);
  EXPECT_GE(spent, form::kLoopStepCost * (kEnd + 1));
}

}  // namespace
