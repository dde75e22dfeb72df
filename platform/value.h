// The dynamically typed value of the form runtime: empty, a 16-bit integer, a
// 32-bit integer, a single-precision float, and for temporaries a
// one-character string and a truth value. Empty counts as 0 in arithmetic and
// comparisons. The value is 8 bytes so that it travels in registers: the
// counted loop adds and compares one on every step.
#pragma once

#include <cstdint>

namespace form {

enum class Kind : std::uint8_t { kEmpty, kInt16, kInt32, kFloat32, kString, kTruth };

class Value {
 public:
  constexpr Value() = default;

  static constexpr Value Int16(std::int16_t v) {
    Value r(Kind::kInt16);
    r.i16_ = v;
    return r;
  }
  static constexpr Value Int32(std::int32_t v) {
    Value r(Kind::kInt32);
    r.i32_ = v;
    return r;
  }
  static constexpr Value Float32(float v) {
    Value r(Kind::kFloat32);
    r.f32_ = v;
    return r;
  }
  // A truth value holds -1 for true and 0 for false, so that And and Or work bitwise.
  static constexpr Value Truth(bool v) {
    Value r(Kind::kTruth);
    r.i16_ = v ? -1 : 0;
    return r;
  }
  // Only one-character strings ever arise: the string of a key's code.
  static constexpr Value Char(char16_t c) {
    Value r(Kind::kString);
    r.ch_ = c;
    return r;
  }

  constexpr Kind kind() const { return kind_; }
  constexpr bool IsEmpty() const { return kind_ == Kind::kEmpty; }
  constexpr std::int16_t int16() const { return i16_; }
  constexpr std::int32_t int32() const { return i32_; }
  constexpr float float32() const { return f32_; }
  constexpr char16_t character() const { return ch_; }

  // Same kind and same value, bit for bit: what tests mean by "holds".
  friend constexpr bool Identical(const Value& a, const Value& b) {
    if (a.kind_ != b.kind_) return false;
    switch (a.kind_) {
      case Kind::kEmpty: return true;
      case Kind::kInt16:
      case Kind::kTruth: return a.i16_ == b.i16_;
      case Kind::kInt32: return a.i32_ == b.i32_;
      case Kind::kFloat32:
        return __builtin_bit_cast(std::uint32_t, a.f32_) == __builtin_bit_cast(std::uint32_t, b.f32_);
      case Kind::kString: return a.ch_ == b.ch_;
    }
    return false;
  }

 private:
  explicit constexpr Value(Kind kind) : kind_(kind) {}

  Kind kind_ = Kind::kEmpty;
  union {
    std::int16_t i16_;
    std::int32_t i32_ = 0;
    float f32_;
    char16_t ch_;
  };
};

// Arithmetic. Integer results that leave 16 bits widen to 32; a 32-bit result
// that overflows, or a float result that becomes infinite, is the overflow error.
Value Add(const Value& a, const Value& b);
Value Sub(const Value& a, const Value& b);
Value Mul(const Value& a, const Value& b);
// Rounds float operands to integers first; the result is a 16-bit integer when
// both operands are, else 32-bit. A divisor of 0 is the division-by-zero error.
Value Mod(const Value& a, const Value& b);

// Comparisons giving a plain truth value for a branch. With a NaN on either
// side only TestNe holds.
bool TestEq(const Value& a, const Value& b);
bool TestNe(const Value& a, const Value& b);
bool TestGe(const Value& a, const Value& b);

// Comparisons giving a dynamically typed truth value, and the logic over them.
Value CompareEq(const Value& a, const Value& b);
Value CompareNe(const Value& a, const Value& b);
Value And(const Value& a, const Value& b);
Value Or(const Value& a, const Value& b);
// True when the value is not zero.
bool IsTrue(const Value& v);

// Rounds half to even; outside 32 bits is the overflow error.
std::int32_t ToInt32(const Value& v);

// The one-character string of a character code. Codes from -32768 to 65535
// convert, the negative ones as their 16-bit pattern, so every code that a key
// can deliver converts; anything else is the invalid-argument error.
Value CharString(std::int32_t code);

// Runs an empty counted loop: counter = start, then while the counter does not
// pass end (taken once, as is step), counter = counter + step. Returns how many
// times the empty body ran. Every step really executes its add and compare.
std::uint64_t RunEmptyLoop(Value& counter, Value start, Value end, Value step);

// What RunEmptyLoop would do, worked out without stepping: the same number of
// passes, the same final counter of the same kind, the same run-time error.
// Loops with a whole-number start and a non-zero whole-number step take no
// time whatever their length; any other loop is stepped.
std::uint64_t CountEmptyLoop(Value& counter, Value start, Value end, Value step);

}  // namespace form
