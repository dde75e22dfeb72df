#include "platform/value.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <limits>
#include <string>

#include "platform/runtime_error.h"

namespace form {
namespace {

// Numeric rank of a kind: the wider operand decides the result's kind.
enum class Rank { kInt16, kInt32, kFloat32 };

Rank RankOf(const Value& v) {
  switch (v.kind()) {
    case Kind::kEmpty:
    case Kind::kInt16:
    case Kind::kTruth: return Rank::kInt16;
    case Kind::kInt32: return Rank::kInt32;
    case Kind::kFloat32: return Rank::kFloat32;
    case Kind::kString: break;
  }
  Raise(ErrorCode::kWrongKind);
}

// Every number the value can hold is exact in a double.
double NumberOf(const Value& v) {
  switch (v.kind()) {
    case Kind::kEmpty: return 0.0;
    case Kind::kInt16:
    case Kind::kTruth: return v.int16();
    case Kind::kInt32: return v.int32();
    case Kind::kFloat32: return v.float32();
    case Kind::kString: break;
  }
  Raise(ErrorCode::kWrongKind);
}

std::int64_t IntegerOf(const Value& v) { return static_cast<std::int64_t>(NumberOf(v)); }

Value FromWideInteger(std::int64_t value, Rank rank) {
  if (rank == Rank::kInt16 && value >= std::numeric_limits<std::int16_t>::min() &&
      value <= std::numeric_limits<std::int16_t>::max()) {
    return Value::Int16(static_cast<std::int16_t>(value));
  }
  if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max()) {
    return Value::Int32(static_cast<std::int32_t>(value));
  }
  Raise(ErrorCode::kOverflow);
}

Value FromDouble(double value) {
  const float rounded = static_cast<float>(value);
  if (std::isinf(rounded) && !std::isinf(value)) Raise(ErrorCode::kOverflow);
  return Value::Float32(rounded);
}

template <typename IntOp, typename RealOp>
Value Arithmetic(const Value& a, const Value& b, IntOp int_op, RealOp real_op) {
  const Rank rank = std::max(RankOf(a), RankOf(b));
  if (rank == Rank::kFloat32) return FromDouble(real_op(NumberOf(a), NumberOf(b)));
  return FromWideInteger(int_op(IntegerOf(a), IntegerOf(b)), rank);
}

// Operations on whole numbers give a 16-bit result when both operands are
// 16-bit (or empty), else a 32-bit one.
Rank WholeNumberRank(const Value& a, const Value& b) {
  return std::max(RankOf(a), RankOf(b)) == Rank::kInt16 ? Rank::kInt16 : Rank::kInt32;
}

// A string orders after every number and empty counts as the empty string
// against a string. A NaN is unordered against everything, so every test but
// "not equal" fails on it, as in IEEE comparison.
std::partial_ordering Order(const Value& a, const Value& b) {
  const bool a_string = a.kind() == Kind::kString;
  const bool b_string = b.kind() == Kind::kString;
  if (a_string && b_string) return a.character() <=> b.character();
  if (a_string) return std::partial_ordering::greater;
  if (b_string) return std::partial_ordering::less;
  return NumberOf(a) <=> NumberOf(b);
}

std::int64_t RoundedInteger(const Value& v) {
  if (v.kind() != Kind::kFloat32) return IntegerOf(v);
  const double rounded = std::nearbyint(static_cast<double>(v.float32()));  // half to even
  if (!(rounded >= std::numeric_limits<std::int32_t>::min() && rounded <= std::numeric_limits<std::int32_t>::max())) {
    Raise(ErrorCode::kOverflow);
  }
  return static_cast<std::int64_t>(rounded);
}

// And and Or work bit by bit on whole numbers. Truth values hold -1 or 0, so
// two of them give a truth value again.
template <typename Op>
Value Bitwise(const Value& a, const Value& b, Op op) {
  const std::int64_t bits = op(RoundedInteger(a), RoundedInteger(b));
  if (a.kind() == Kind::kTruth && b.kind() == Kind::kTruth) return Value::Truth(bits != 0);
  return FromWideInteger(bits, WholeNumberRank(a, b));
}

// The counted loop's two operations. noipa keeps GCC from seeing through them
// and deleting the empty loop as a whole.
#if defined(__clang__)
#define LOOP_OPERATION __attribute__((noinline))
#else
#define LOOP_OPERATION __attribute__((noipa))
#endif
LOOP_OPERATION Value LoopAdd(Value counter, Value step) { return Add(counter, step); }
LOOP_OPERATION bool LoopGoesOn(Value counter, Value end, Value step) {
  return std::is_gteq(Order(step, Value())) ? std::is_lteq(Order(counter, end)) : std::is_gteq(Order(counter, end));
}

volatile std::int32_t loop_sink;

}  // namespace

Value Add(const Value& a, const Value& b) {
  return Arithmetic(
      a, b, [](std::int64_t x, std::int64_t y) { return x + y; }, [](double x, double y) { return x + y; });
}

Value Sub(const Value& a, const Value& b) {
  return Arithmetic(
      a, b, [](std::int64_t x, std::int64_t y) { return x - y; }, [](double x, double y) { return x - y; });
}

Value Mul(const Value& a, const Value& b) {
  return Arithmetic(
      a, b, [](std::int64_t x, std::int64_t y) { return x * y; }, [](double x, double y) { return x * y; });
}

Value Mod(const Value& a, const Value& b) {
  const std::int64_t dividend = RoundedInteger(a);
  const std::int64_t divisor = RoundedInteger(b);
  if (divisor == 0) Raise(ErrorCode::kDivisionByZero);
  return FromWideInteger(dividend % divisor, WholeNumberRank(a, b));
}

bool TestEq(const Value& a, const Value& b) { return std::is_eq(Order(a, b)); }
bool TestNe(const Value& a, const Value& b) { return std::is_neq(Order(a, b)); }
bool TestGe(const Value& a, const Value& b) { return std::is_gteq(Order(a, b)); }

Value CompareEq(const Value& a, const Value& b) { return Value::Truth(TestEq(a, b)); }
Value CompareNe(const Value& a, const Value& b) { return Value::Truth(TestNe(a, b)); }

Value And(const Value& a, const Value& b) {
  return Bitwise(a, b, [](std::int64_t x, std::int64_t y) { return x & y; });
}

Value Or(const Value& a, const Value& b) {
  return Bitwise(a, b, [](std::int64_t x, std::int64_t y) { return x | y; });
}

bool IsTrue(const Value& v) { return NumberOf(v) != 0.0; }

std::int32_t ToInt32(const Value& v) { return static_cast<std::int32_t>(RoundedInteger(v)); }

Value CharString(std::int32_t code) {
  constexpr std::int32_t kLowest = std::numeric_limits<std::int16_t>::min();
  constexpr std::int32_t kHighest = std::numeric_limits<std::uint16_t>::max();
  if (code < kLowest || code > kHighest) Raise(ErrorCode::kInvalidArgument, "character code " + std::to_string(code));
  return Value::Char(static_cast<char16_t>(code & 0xFFFF));
}

std::uint64_t RunEmptyLoop(Value& counter, Value start, Value end, Value step) {
  std::uint64_t passes = 0;
  for (counter = start; LoopGoesOn(counter, end, step); counter = LoopAdd(counter, step)) ++passes;
  loop_sink = ToInt32(counter);
  return passes;
}

std::uint64_t CountEmptyLoop(Value& counter, Value start, Value end, Value step) {
  const auto whole = [](const Value& v) { return v.kind() != Kind::kFloat32 && v.kind() != Kind::kString; };
  // With a step of 0 the loop never ends once it starts; stepping hangs alike.
  if (!whole(start) || !whole(step) || end.kind() == Kind::kString || IntegerOf(step) == 0) {
    return RunEmptyLoop(counter, start, end, step);
  }
  const std::int64_t first = IntegerOf(start);
  const std::int64_t by = IntegerOf(step);
  const double limit = NumberOf(end);
  counter = start;
  // Negated so that a NaN end fails the first test, as its comparison does.
  if (by > 0 ? !(static_cast<double>(first) <= limit) : !(static_cast<double>(first) >= limit)) return 0;

  // The farthest whole number that passes the test. The counter never goes
  // past 32 bits: the add that would is the overflow error.
  constexpr auto kHighest = static_cast<double>(std::numeric_limits<std::int32_t>::max());
  constexpr auto kLowest = static_cast<double>(std::numeric_limits<std::int32_t>::min());
  const auto farthest =
      static_cast<std::int64_t>(by > 0 ? std::floor(std::min(limit, kHighest)) : std::ceil(std::max(limit, kLowest)));
  const auto passes = static_cast<std::uint64_t>((farthest - first) / by) + 1;
  const std::int64_t last = first + static_cast<std::int64_t>(passes - 1) * by;

  // The counter only moves away from the start, so once an add takes it out
  // of 16 bits it stays 32-bit: the kind of the final value alone tells.
  // Should the final add overflow, the counter keeps the last value that passed.
  const Rank rank = std::max(RankOf(start), RankOf(step));
  if (passes > 1) counter = FromWideInteger(last, rank);
  counter = FromWideInteger(last + by, rank);
  return passes;
}

}  // namespace form
