// The dynamically typed value of the form runtime: empty, a 16-bit integer, a
// 32-bit integer, a single-precision float, and for temporaries a
// one-character string and a truth value. Empty counts as 0 in arithmetic and
// comparisons. The value is 8 bytes so that it travels in registers: the
// counted loop adds and compares one on every step.
#pragma once

#include <cstdint>

namespace form {

enum class Kind : std::uint8_t { kEmpty, kInteger, kLong, kSingle, kString, kBoolean };

class Variant {
 public:
  constexpr Variant() = default;

  static constexpr Variant Integer(std::int16_t v) {
    Variant r(Kind::kInteger);
    r.i16_ = v;
    return r;
  }
  static constexpr Variant Long(std::int32_t v) {
    Variant r(Kind::kLong);
    r.i32_ = v;
    return r;
  }
  static constexpr Variant Single(float v) {
    Variant r(Kind::kSingle);
    r.f32_ = v;
    return r;
  }
  // A truth value holds -1 for true and 0 for false, so that And and Or work bitwise.
  static constexpr Variant Boolean(bool v) {
    Variant r(Kind::kBoolean);
    r.i16_ = v ? -1 : 0;
    return r;
  }
  // Only one-character strings ever arise: the string of a key's code.
  static constexpr Variant Char(char16_t c) {
    Variant r(Kind::kString);
    r.ch_ = c;
    return r;
  }

  constexpr Kind kind() const { return kind_; }
  constexpr bool IsEmpty() const { return kind_ == Kind::kEmpty; }
  constexpr std::int16_t integer() const { return i16_; }
  constexpr std::int32_t long_value() const { return i32_; }
  constexpr float single() const { return f32_; }
  constexpr char16_t character() const { return ch_; }

  // Same kind and same value, bit for bit: what tests mean by "holds".
  friend constexpr bool Identical(const Variant& a, const Variant& b) {
    if (a.kind_ != b.kind_) return false;
    switch (a.kind_) {
      case Kind::kEmpty: return true;
      case Kind::kInteger:
      case Kind::kBoolean: return a.i16_ == b.i16_;
      case Kind::kLong: return a.i32_ == b.i32_;
      case Kind::kSingle: return __builtin_bit_cast(std::uint32_t, a.f32_) == __builtin_bit_cast(std::uint32_t, b.f32_);
      case Kind::kString: return a.ch_ == b.ch_;
    }
    return false;
  }

 private:
  explicit constexpr Variant(Kind kind) : kind_(kind) {}

  Kind kind_ = Kind::kEmpty;
  union {
    std::int16_t i16_;
    std::int32_t i32_ = 0;
    float f32_;
    char16_t ch_;
  };
};

// Arithmetic. Integer results that leave 16 bits widen to 32; a 32-bit result
// that overflows, or a single that becomes infinite, is the Overflow error.
Variant Add(const Variant& a, const Variant& b);
Variant Sub(const Variant& a, const Variant& b);
Variant Mul(const Variant& a, const Variant& b);
// Rounds single operands to integers first; the result is a 16-bit integer when
// both operands are, else 32-bit. A divisor of 0 is the Division by zero error.
Variant Mod(const Variant& a, const Variant& b);

// Comparisons giving a plain truth value for a branch.
bool TestEq(const Variant& a, const Variant& b);
bool TestNe(const Variant& a, const Variant& b);
bool TestGe(const Variant& a, const Variant& b);

// Comparisons giving a dynamically typed truth value, and the logic over them.
Variant CompareEq(const Variant& a, const Variant& b);
Variant CompareNe(const Variant& a, const Variant& b);
Variant And(const Variant& a, const Variant& b);
Variant Or(const Variant& a, const Variant& b);
// True when the value is not zero.
bool IsTrue(const Variant& v);

// Rounds half to even; outside 32 bits is the Overflow error.
std::int32_t ToLong(const Variant& v);

// The one-character string of a character code. Codes from -32768 to 65535
// convert, the negative ones as their 16-bit pattern, so every code that a key
// can deliver converts; anything else is the Invalid procedure call error.
Variant CharString(std::int32_t code);

// Runs an empty counted loop: counter = start, then while the counter does not
// pass end (taken once, as is step), counter = counter + step. Returns how many
// times the empty body ran. Every step really executes its add and compare.
std::uint64_t RunEmptyLoop(Variant& counter, Variant start, Variant end, Variant step);

}  // namespace form
