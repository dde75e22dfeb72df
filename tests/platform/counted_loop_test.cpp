#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <ostream>

#include "platform/paced_loop.h"
#include "platform/value.h"

namespace {

using form::Value;

struct LoopCase {
  const char* name;
  Value end;
  std::uint64_t passes;
  Value counter_after;  // the first value past the end, of the kind the additions made
};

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

TEST_P(CountedLoop, RunsFloorOfEndPlusOnePasses) {
  Value counter;
  EXPECT_EQ(form::RunEmptyLoop(counter, Value::Int16(0), GetParam().end, Value::Int16(1)), GetParam().passes);
  EXPECT_TRUE(Identical(counter, GetParam().counter_after))
      << "kind " << static_cast<int>(counter.kind()) << ", value " << counter.int32();
}

INSTANTIATE_TEST_SUITE_P(Ends, CountedLoop, testing::ValuesIn(kLoops),
                         [](const testing::TestParamInfo<LoopCase>& info) { return info.param.name; });

TEST(PacedLoop, EveryPassCostsAtLeastTheStepCost) {
  using Clock = std::chrono::steady_clock;
  constexpr std::int16_t kEnd = 19999;
  Value counter;
  const Clock::time_point begin = Clock::now();
  const std::uint64_t passes = form::RunPacedLoop(counter, Value::Int16(0), Value::Int16(kEnd), Value::Int16(1));
  const Clock::duration spent = Clock::now() - begin;
  EXPECT_EQ(passes, kEnd + 1U);
  EXPECT_GE(spent, form::kLoopStepCost * (kEnd + 1));
}

}  // namespace
