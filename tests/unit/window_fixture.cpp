#include "tests/unit/window_fixture.h"

namespace form {

void PrintTo(const Variant& v, std::ostream* os) {
  switch (v.kind()) {
    case Kind::kEmpty: *os << "Empty"; return;
    case Kind::kInteger: *os << "Integer " << v.integer(); return;
    case Kind::kLong: *os << "Long " << v.long_value(); return;
    case Kind::kSingle: *os << "Single " << v.single(); return;
    case Kind::kString: *os << "String U+" << std::hex << static_cast<int>(v.character()) << std::dec; return;
    case Kind::kBoolean: *os << "Boolean " << v.integer(); return;
  }
}

}  // namespace form
