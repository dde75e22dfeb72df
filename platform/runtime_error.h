// Run-time errors of the form runtime. Nothing in the window class catches
// them: they travel out of the handler that raised them to main, which reports
// them and ends the program.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace form {

enum class ErrorCode : std::uint8_t {
  kInvalidArgument,
  kOverflow,
  kDivisionByZero,
  kWrongKind,
  kIndexOutOfRange,
  kFloatingPoint,    // invalid operation, division by zero or overflow
  kOperationFailed,  // a control or window operation returned a failure status
  kBadPicture,       // an Image control could not give its picture
};

class RuntimeError : public std::runtime_error {
 public:
  RuntimeError(ErrorCode code, const std::string& detail);
  ErrorCode code() const { return code_; }

 private:
  ErrorCode code_;
};

// The words that a report uses for each code.
const char* ErrorText(ErrorCode code);

[[noreturn]] void Raise(ErrorCode code, const std::string& detail = {});

// What a control or window operation returns. Anything but kOk is a failure.
enum class Status : std::int32_t { kOk = 0, kFailed = -1 };

// Turns a failure status into the run-time error of a failed operation.
void CheckStatus(Status status, const char* operation);

}  // namespace form
