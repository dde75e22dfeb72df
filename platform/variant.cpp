/*
 * Implements the Variant operations declared in the header, plus the stepped empty loop.
 * Arithmetic ranks both operands, counting empty and truth values as 16-bit integers and raising
 * Type mismatch for a string. It then computes in int64 or double, where no intermediate result
 * can overflow, and narrows back through FromWideInteger or FromDouble, which pick the result's
 * kind or raise Overflow. All comparisons go through Order, and And, Or and Mod go through
 * RoundedInteger. RunEmptyLoop calls its add and its test through functions the optimiser may not
 * see into, so every pass does real work.
 */
#include "platform/variant.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/runtime_error.h"

namespace form {
namespace {

// Numeric rank of a kind: the wider operand decides the result's kind.
enum class Rank { kInteger, kLong, kSingle };

// Raises Type mismatch for a string, so arithmetic with a string operand stops here before
// anything is computed.
Rank RankOf(const Variant& v) {
  switch (v.kind()) {
    case Kind::kEmpty:
    case Kind::kInteger:
    case Kind::kBoolean: return Rank::kInteger;
    case Kind::kLong: return Rank::kLong;
    case Kind::kSingle: return Rank::kSingle;
    case Kind::kString: break;
  }
  Raise(ErrorCode::kTypeMismatch);
}

// Every number the value can hold is exact in a double.
double NumberOf(const Variant& v) {
  switch (v.kind()) {
    case Kind::kEmpty: return 0.0;
    case Kind::kInteger:
    case Kind::kBoolean: return v.integer();
    case Kind::kLong: return v.long_value();
    case Kind::kSingle: return v.single();
    case Kind::kString: break;
  }
  Raise(ErrorCode::kTypeMismatch);
}

// Exact for every kind but single, since their numbers are whole; Arithmetic calls it only when
// neither operand is a single.
std::int64_t IntegerOf(const Variant& v) { return static_cast<std::int64_t>(NumberOf(v)); }

// Picks the narrowest kind the rank allows: a 16-bit rank keeps Integer when the value fits and
// otherwise widens to Long, while a Long rank never narrows. Example: Integer 30000 + Integer
// 30000 gives 60000, which leaves 16 bits and becomes Long 60000; Long 2147483647 + 1 raises
// Overflow.
Variant FromWideInteger(std::int64_t value, Rank rank) {
  if (rank == Rank::kInteger && value >= std::numeric_limits<std::int16_t>::min() &&
      value <= std::numeric_limits<std::int16_t>::max()) {
    return Variant::Integer(static_cast<std::int16_t>(value));
  }
  if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max()) {
    return Variant::Long(static_cast<std::int32_t>(value));
  }
  Raise(ErrorCode::kOverflow);
}

Variant FromDouble(double value) {
  const float rounded = static_cast<float>(value);
  // Overflow only when a finite double becomes infinite on rounding to float; an infinite result
  // from infinite operands passes through.
  if (std::isinf(rounded) && !std::isinf(value)) Raise(ErrorCode::kOverflow);
  return Variant::Single(rounded);
}

template <typename IntOp, typename RealOp>
Variant Arithmetic(const Variant& a, const Variant& b, IntOp int_op, RealOp real_op) {
  // The wider rank wins: Integer with Single computes in double, and Integer with Long computes in
  // int64 with a Long-rank result.
  const Rank rank = std::max(RankOf(a), RankOf(b));
  if (rank == Rank::kSingle) return FromDouble(real_op(NumberOf(a), NumberOf(b)));
  return FromWideInteger(int_op(IntegerOf(a), IntegerOf(b)), rank);
}

// Operations on whole numbers give a 16-bit result when both operands are
// 16-bit (or empty), else a 32-bit one.
Rank WholeNumberRank(const Variant& a, const Variant& b) {
  return std::max(RankOf(a), RankOf(b)) == Rank::kInteger ? Rank::kInteger : Rank::kLong;
}

// -1 below, 0 equal, 1 above. A string orders after every number and empty
// counts as the empty string against a string.
int Order(const Variant& a, const Variant& b) {
  const bool a_string = a.kind() == Kind::kString;
  const bool b_string = b.kind() == Kind::kString;
  // Two strings order by character code.
  if (a_string && b_string) return (a.character() > b.character()) - (a.character() < b.character());
  if (a_string) return 1;
  if (b_string) return -1;
  const double x = NumberOf(a);
  const double y = NumberOf(b);
  // A double holds every operand exactly, so Integer 5, Long 5 and Single 5.0 all order as equal.
  return (x > y) - (x < y);
}

std::int64_t RoundedInteger(const Variant& v) {
  if (v.kind() != Kind::kSingle) return IntegerOf(v);
  // Example: 2.5 becomes 2 and 3.5 becomes 4.
  const double rounded = std::nearbyint(static_cast<double>(v.single()));  // half to even
  // Written as a negated range test so that a NaN, which fails every comparison, also raises
  // Overflow.
  if (!(rounded >= std::numeric_limits<std::int32_t>::min() && rounded <= std::numeric_limits<std::int32_t>::max())) {
    Raise(ErrorCode::kOverflow);
  }
  return static_cast<std::int64_t>(rounded);
}

// And and Or work bit by bit on whole numbers. Truth values hold -1 or 0, so
// two of them give a truth value again.
template <typename Op>
Variant Bitwise(const Variant& a, const Variant& b, Op op) {
  const std::int64_t bits = op(RoundedInteger(a), RoundedInteger(b));
  // Only two truth values give a truth value; Boolean with Integer -1 goes through FromWideInteger
  // and gives Integer -1.
  if (a.kind() == Kind::kBoolean && b.kind() == Kind::kBoolean) return Variant::Boolean(bits != 0);
  return FromWideInteger(bits, WholeNumberRank(a, b));
}

// The counted loop's two operations. noipa keeps GCC from seeing through them
// and deleting the empty loop as a whole.
#if defined(__clang__)
#define LOOP_OPERATION __attribute__((noinline))
#else
#define LOOP_OPERATION __attribute__((noipa))
#endif
LOOP_OPERATION Variant LoopAdd(Variant counter, Variant step) { return Add(counter, step); }
LOOP_OPERATION bool LoopGoesOn(Variant counter, Variant end, Variant step) {
  // A zero or empty step counts as upward, so the loop runs while counter <= end; a negative step
  // runs while counter >= end.
  return Order(step, Variant()) >= 0 ? Order(counter, end) <= 0 : Order(counter, end) >= 0;
}

// The final counter is stored here through a volatile write, so its computation has an observable
// use.
volatile std::int32_t loop_sink;

}  // namespace

Variant Add(const Variant& a, const Variant& b) {
  return Arithmetic(
      a, b, [](std::int64_t x, std::int64_t y) { return x + y; }, [](double x, double y) { return x + y; });
}

Variant Sub(const Variant& a, const Variant& b) {
  return Arithmetic(
      a, b, [](std::int64_t x, std::int64_t y) { return x - y; }, [](double x, double y) { return x - y; });
}

Variant Mul(const Variant& a, const Variant& b) {
  return Arithmetic(
      a, b, [](std::int64_t x, std::int64_t y) { return x * y; }, [](double x, double y) { return x * y; });
}

Variant Mod(const Variant& a, const Variant& b) {
  const std::int64_t dividend = RoundedInteger(a);
  const std::int64_t divisor = RoundedInteger(b);
  // Checked after rounding, so a single divisor of 0.4 rounds to 0 and raises.
  if (divisor == 0) Raise(ErrorCode::kDivisionByZero);
  // C++ % truncates toward zero, so the result takes the dividend's sign: -7 Mod 3 is -1. Any
  // single operand makes the result Long.
  return FromWideInteger(dividend % divisor, WholeNumberRank(a, b));
}

bool TestEq(const Variant& a, const Variant& b) { return Order(a, b) == 0; }
bool TestNe(const Variant& a, const Variant& b) { return Order(a, b) != 0; }
bool TestGe(const Variant& a, const Variant& b) { return Order(a, b) >= 0; }

Variant CompareEq(const Variant& a, const Variant& b) { return Variant::Boolean(TestEq(a, b)); }
Variant CompareNe(const Variant& a, const Variant& b) { return Variant::Boolean(TestNe(a, b)); }

Variant And(const Variant& a, const Variant& b) {
  return Bitwise(a, b, [](std::int64_t x, std::int64_t y) { return x & y; });
}

Variant Or(const Variant& a, const Variant& b) {
  return Bitwise(a, b, [](std::int64_t x, std::int64_t y) { return x | y; });
}

// Empty counts as false; a string raises Type mismatch through NumberOf.
bool IsTrue(const Variant& v) { return NumberOf(v) != 0.0; }

// The cast keeps every bit: RoundedInteger raises for singles outside 32 bits, and every other
// kind already fits.
std::int32_t ToLong(const Variant& v) { return static_cast<std::int32_t>(RoundedInteger(v)); }

Variant CharString(std::int32_t code) {
  constexpr std::int32_t kLowest = std::numeric_limits<std::int16_t>::min();
  constexpr std::int32_t kHighest = std::numeric_limits<std::uint16_t>::max();
  if (code < kLowest || code > kHighest)
    Raise(ErrorCode::kInvalidProcedureCall, "character code " + std::to_string(code));
  // The mask keeps the low 16 bits, so code -1 becomes 0xFFFF.
  return Variant::Char(static_cast<char16_t>(code & 0xFFFF));
}

std::uint64_t RunEmptyLoop(Variant& counter, Variant start, Variant end, Variant step) {
  std::uint64_t passes = 0;
  // start, end and step are copies, so end and step stay fixed for the whole loop, while counter
  // is the caller's and finishes one step past end. Example: start 1, end 3, step 1 runs three
  // passes and leaves counter 4.
  for (counter = start; LoopGoesOn(counter, end, step); counter = LoopAdd(counter, step)) ++passes;
  // Converting the final counter can itself raise Overflow when it is a single beyond 32 bits.
  loop_sink = ToLong(counter);
  return passes;
}

}  // namespace form
