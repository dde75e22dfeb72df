// The value rules that the runtime's loop and the window's arithmetic lean on.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "platform/runtime_error.h"
#include "platform/variant.h"

namespace {

using form::Variant;

// Shorthands that build 16-bit, 32-bit and single-precision variants, so each table row shows the
// kind of every operand and result.
Variant I(std::int16_t v) { return Variant::Integer(v); }
Variant L(std::int32_t v) { return Variant::Long(v); }
Variant S(float v) { return Variant::Single(v); }

// One row of the arithmetic table: op is applied to a and b, and the outcome must match result in
// kind as well as in value.
struct ArithmeticCase {
  const char* name;
  Variant (*op)(const Variant&, const Variant&);
  Variant a, b, result;
};

// Lets gtest print a failing case by its name.
void PrintTo(const ArithmeticCase& c, std::ostream* os) { *os << c.name; }

const ArithmeticCase kArithmetic[] = {
    {"SumInRangeStays16Bit", form::Add, I(32766), I(1), I(32767)},
    {"SumPast16BitsWidens", form::Add, I(32767), I(1), L(32768)},
    {"DifferencePast16BitsWidens", form::Sub, I(-32768), I(1), L(-32769)},
    {"ProductPast16BitsWidens", form::Mul, I(300), I(300), L(90000)},
    {"LongStaysLongWhenSmall", form::Add, L(1), I(1), L(2)},
    {"EmptyCountsAsZero", form::Add, Variant(), I(1), I(1)},
    {"ModOf16BitIs16Bit", form::Mod, I(35), I(18), I(17)},
    {"ModWithEmptyDividend", form::Mod, Variant(), I(2), I(0)},
    {"ModWithLongIsLong", form::Mod, L(35), I(18), L(17)},
    {"ModRoundsSingleHalfToEven", form::Mod, S(2.5F), I(18), L(2)},
    {"SingleSumStaysSingle", form::Add, S(0.5F), I(1), S(1.5F)},
};

class Arithmetic : public testing::TestWithParam<ArithmeticCase> {};

TEST_P(Arithmetic, ResultKindAndValue) {
  const Variant got = GetParam().op(GetParam().a, GetParam().b);
  EXPECT_TRUE(Identical(got, GetParam().result))
      << "kind " << static_cast<int>(got.kind()) << ", long " << got.long_value();
}

// The case names become the test names, so each must be unique and made only of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Rules, Arithmetic, testing::ValuesIn(kArithmetic),
                         [](const testing::TestParamInfo<ArithmeticCase>& info) { return info.param.name; });

// Widening stops at 32 bits: 2147483647 + 1 must throw the overflow error rather than wrap around.
TEST(Arithmetic, LongOverflowIsTheOverflowError) {
  try {
    form::Add(L(2147483647), I(1));
    FAIL() << "no error";
  } catch (const form::RuntimeError& error) {
    EXPECT_EQ(error.code(), form::ErrorCode::kOverflow);
  }
}

TEST(Comparisons, EmptyCountsAsZero) {
  EXPECT_TRUE(form::TestEq(Variant(), I(0)));
  EXPECT_FALSE(form::TestNe(Variant(), I(0)));
  EXPECT_TRUE(form::TestGe(S(0.0F), Variant()));
  EXPECT_FALSE(form::TestGe(S(-0.0001F), Variant()));
  EXPECT_FALSE(form::IsTrue(Variant()));
}

// No tolerance applies. The float just below 3 is not >= 3, and the one just above is not equal to
// 3. 13.671875 is 13 + 43/64, so it is exact in a float.
TEST(Comparisons, SinglesCompareExactly) {
  const float below_three = std::nextafter(3.0F, 0.0F);
  EXPECT_FALSE(form::TestGe(S(below_three), S(3.0F)));
  EXPECT_TRUE(form::TestGe(S(3.0F), S(3.0F)));
  EXPECT_FALSE(form::TestEq(S(std::nextafter(3.0F, 4.0F)), I(3)));
  EXPECT_TRUE(form::TestEq(S(13.671875F), S(13.671875F)));
}

// Codes from -32768 to -1 map to code + 65536. So -1 gives 0xFFFF, and -213 gives 65323 = 0xFF2B,
// whose low byte alone would be '+'.
TEST(CharString, NegativeCodesConvertAsTheir16BitPattern) {
  EXPECT_TRUE(Identical(form::CharString(-1), Variant::Char(0xFFFF)));
  EXPECT_TRUE(Identical(form::CharString(-32768), Variant::Char(0x8000)));
  EXPECT_TRUE(Identical(form::CharString(43), Variant::Char(u'+')));
  EXPECT_FALSE(form::TestEq(form::CharString(-213), Variant::Char(u'+')));  // 0xFF2B is not "+"
  // -32769 lies just below -32768, the lowest code that converts. Both values must raise the
  // invalid-procedure-call error.
  for (const std::int32_t outside : {-32769, 65536}) {
    try {
      form::CharString(outside);
      FAIL() << outside << " converted";
    } catch (const form::RuntimeError& error) {
      EXPECT_EQ(error.code(), form::ErrorCode::kInvalidProcedureCall);
    }
  }
}

}  // namespace
