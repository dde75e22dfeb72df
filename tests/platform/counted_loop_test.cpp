#include <gtest/gtest.h>

#include <chrono>
#include <ostream>

#include "platform/paced_loop.h"
#include "platform/variant.h"

namespace {

using form::Variant;

struct LoopCase {
  const char* name;
  Variant end;
  std::uint64_t passes;
  Variant counter_after;  // the first value past the end, of the kind the additions made
};

void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

// DelayStep's loop: from the 16-bit 0 to k in 16-bit steps of 1, with k of
// each kind that the handlers store.
const LoopCase kLoops[] = {
    {"StartDelayLong", Variant::Long(1000000), 1000001, Variant::Long(1000001)},
    {"MouseStepInteger", Variant::Integer(10000), 10001, Variant::Integer(10001)},
    {"AtTheIntegerLimit", Variant::Integer(32767), 32768, Variant::Long(32768)},
    {"Zero", Variant::Integer(0), 1, Variant::Integer(1)},
    {"SingleHalf", Variant::Single(0.5F), 1, Variant::Integer(1)},
    {"SingleFraction", Variant::Single(2.75F), 3, Variant::Integer(3)},
    {"NegativeSingle", Variant::Single(-0.5F), 0, Variant::Integer(0)},
    {"Empty", Variant(), 1, Variant::Integer(1)},
};

class CountedLoop : public testing::TestWithParam<LoopCase> {};

TEST_P(CountedLoop, RunsFloorOfEndPlusOnePasses) {
  Variant counter;
  EXPECT_EQ(form::RunEmptyLoop(counter, Variant::Integer(0), GetParam().end, Variant::Integer(1)), GetParam().passes);
  EXPECT_TRUE(Identical(counter, GetParam().counter_after))
      << "kind " << static_cast<int>(counter.kind()) << ", value " << counter.long_value();
}

INSTANTIATE_TEST_SUITE_P(Ends, CountedLoop, testing::ValuesIn(kLoops),
                         [](const testing::TestParamInfo<LoopCase>& info) { return info.param.name; });

TEST(PacedLoop, EveryPassCostsAtLeastTheStepCost) {
  using Clock = std::chrono::steady_clock;
  constexpr std::int16_t kEnd = 19999;
  Variant counter;
  const Clock::time_point begin = Clock::now();
  const std::uint64_t passes =
      form::RunPacedLoop(counter, Variant::Integer(0), Variant::Integer(kEnd), Variant::Integer(1));
  const Clock::duration spent = Clock::now() - begin;
  EXPECT_EQ(passes, kEnd + 1U);
  EXPECT_GE(spent, form::kLoopStepCost * (kEnd + 1));
}

}  // namespace
