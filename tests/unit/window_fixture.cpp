/*
 * Prints form values in gtest messages as kind and value; a string shows its character as a
 * hexadecimal code point.
 */
#include "tests/unit/window_fixture.h"

namespace form {

void PrintTo(const Value& v, std::ostream* os) {
  switch (v.kind()) {
    case Kind::kEmpty: *os << "empty"; return;
    case Kind::kInt16: *os << "int16 " << v.int16(); return;
    case Kind::kInt32: *os << "int32 " << v.int32(); return;
    case Kind::kFloat32: *os << "float32 " << v.float32(); return;
    case Kind::kString: *os << "string U+" << std::hex << static_cast<int>(v.character()) << std::dec; return;
    case Kind::kTruth: *os << "truth " << v.int16(); return;
  }
}

}  // namespace form
