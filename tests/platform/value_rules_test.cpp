// The value rules that the runtime's loop and the window's arithmetic lean on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "platform/runtime_error.h"
#include "platform/value.h"

namespace {

using form::Value;

// Short builders keep the case tables below readable.
Value I16(std::int16_t v) { return Value::Int16(v); }
Value I32(std::int32_t v) { return Value::Int32(v); }
Value F32(float v) { return Value::Float32(v); }

// op is one of the binary arithmetic functions; result must match the returned value in kind as
// well as in value.
struct ArithmeticCase {
  const char* name;
  Value (*op)(const Value&, const Value&);
  Value a, b, result;
};

void PrintTo(const ArithmeticCase& c, std::ostream* os) { *os << c.name; }

// A 16-bit sum, difference or product that leaves the 16-bit range comes back 32-bit, and one
// inside it stays 16-bit. Empty acts as 16-bit zero. Mod of float 2.5 rounds it half to even,
// giving 2, and the result is 32-bit.
const ArithmeticCase kArithmetic[] = {
    {"SumInRangeStays16Bit", form::Add, I16(32766), I16(1), I16(32767)},
    {"SumPast16BitsWidens", form::Add, I16(32767), I16(1), I32(32768)},
    {"DifferencePast16BitsWidens", form::Sub, I16(-32768), I16(1), I32(-32769)},
    {"ProductPast16BitsWidens", form::Mul, I16(300), I16(300), I32(90000)},
    {"Int32StaysInt32WhenSmall", form::Add, I32(1), I16(1), I32(2)},
    {"EmptyCountsAsZero", form::Add, Value(), I16(1), I16(1)},
    {"ModOf16BitIs16Bit", form::Mod, I16(35), I16(18), I16(17)},
    {"ModWithEmptyDividend", form::Mod, Value(), I16(2), I16(0)},
    {"ModWithInt32IsInt32", form::Mod, I32(35), I16(18), I32(17)},
    {"ModRoundsFloatHalfToEven", form::Mod, F32(2.5F), I16(18), I32(2)},
    {"FloatSumStaysFloat", form::Add, F32(0.5F), I16(1), F32(1.5F)},
};

class Arithmetic : public testing::TestWithParam<ArithmeticCase> {};

TEST_P(Arithmetic, ResultKindAndValue) {
  const Value got = GetParam().op(GetParam().a, GetParam().b);
  EXPECT_TRUE(Identical(got, GetParam().result))
      << "kind " << static_cast<int>(got.kind()) << ", as int32 " << got.int32();
}

INSTANTIATE_TEST_SUITE_P(Rules, Arithmetic, testing::ValuesIn(kArithmetic),
                         [](const testing::TestParamInfo<ArithmeticCase>& info) { return info.param.name; });

// There is no wider integer kind past 32 bits, so 2147483647 + 1 must raise kOverflow.
TEST(Arithmetic, Int32OverflowIsTheOverflowError) {
  try {
    form::Add(I32(2147483647), I16(1));
    FAIL() << "no error";
  } catch (const form::RuntimeError& error) {
    EXPECT_EQ(error.code(), form::ErrorCode::kOverflow);
  }
}

// Empty compares as zero against integers and floats alike, so -0.0001 is below it, and Empty is
// not true.
TEST(Comparisons, EmptyCountsAsZero) {
  EXPECT_TRUE(form::TestEq(Value(), I16(0)));
  EXPECT_FALSE(form::TestNe(Value(), I16(0)));
  EXPECT_TRUE(form::TestGe(F32(0.0F), Value()));
  EXPECT_FALSE(form::TestGe(F32(-0.0001F), Value()));
  EXPECT_FALSE(form::IsTrue(Value()));
}

// No tolerance is applied: the float just below 3 is not >= 3, and the float just above 3 does not
// equal 3.
TEST(Comparisons, FloatsCompareExactly) {
  const float below_three = std::nextafter(3.0F, 0.0F);
  EXPECT_FALSE(form::TestGe(F32(below_three), F32(3.0F)));
  EXPECT_TRUE(form::TestGe(F32(3.0F), F32(3.0F)));
  EXPECT_FALSE(form::TestEq(F32(std::nextafter(3.0F, 4.0F)), I16(3)));
  EXPECT_TRUE(form::TestEq(F32(13.671875F), F32(13.671875F)));
}

// eq, ne and ge are the expected results of TestEq, TestNe and TestGe for a against b.
struct ComparisonCase {
  const char* name;
  Value a, b;
  bool eq, ne, ge;
};

void PrintTo(const ComparisonCase& c, std::ostream* os) { *os << c.name; }

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Any comparison with NaN, even against itself or Empty, is neither equal nor greater-or-equal,
// yet TestNe is true.
const ComparisonCase kComparisons[] = {
    {"EqualNumbers", I16(3), F32(3.0F), true, false, true},
    {"Below", I32(2), I16(3), false, true, false},
    {"NaNOnTheLeft", F32(kNaN), I16(3), false, true, false},
    {"NaNOnTheRight", I16(3), F32(kNaN), false, true, false},
    {"NaNAgainstItself", F32(kNaN), F32(kNaN), false, true, false},
    {"NaNAgainstEmpty", F32(kNaN), Value(), false, true, false},
};

class Comparison : public testing::TestWithParam<ComparisonCase> {};

// The plain tests and the typed truth values must agree.
TEST_P(Comparison, EqNeGe) {
  const ComparisonCase& c = GetParam();
  EXPECT_EQ(form::TestEq(c.a, c.b), c.eq);
  EXPECT_EQ(form::TestNe(c.a, c.b), c.ne);
  EXPECT_EQ(form::TestGe(c.a, c.b), c.ge);
  // CompareEq and CompareNe must return the Truth value of the same result, matched in kind as
  // well as value.
  EXPECT_TRUE(Identical(form::CompareEq(c.a, c.b), Value::Truth(c.eq)));
  EXPECT_TRUE(Identical(form::CompareNe(c.a, c.b), Value::Truth(c.ne)));
}

INSTANTIATE_TEST_SUITE_P(Rules, Comparison, testing::ValuesIn(kComparisons),
                         [](const testing::TestParamInfo<ComparisonCase>& info) { return info.param.name; });

// Codes from -32768 to -1 give the character with the same 16-bit pattern. -32769 and 65536, just
// beyond the 16-bit range at each end, raise kInvalidArgument.
TEST(CharString, NegativeCodesConvertAsTheir16BitPattern) {
  EXPECT_TRUE(Identical(form::CharString(-1), Value::Char(0xFFFF)));
  EXPECT_TRUE(Identical(form::CharString(-32768), Value::Char(0x8000)));
  EXPECT_TRUE(Identical(form::CharString(43), Value::Char(u'+')));
  // -213 keeps its high byte 0xFF, so the character differs from "+" even though its low byte is
  // 0x2B.
  EXPECT_FALSE(form::TestEq(form::CharString(-213), Value::Char(u'+')));  // 0xFF2B is not "+"
  for (const std::int32_t outside : {-32769, 65536}) {
    try {
      form::CharString(outside);
      FAIL() << outside << " converted";
    } catch (const form::RuntimeError& error) {
      EXPECT_EQ(error.code(), form::ErrorCode::kInvalidArgument);
    }
  }
}

}  // namespace
