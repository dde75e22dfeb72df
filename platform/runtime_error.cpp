#include "platform/runtime_error.h"

namespace form {

const char* ErrorText(ErrorCode code) {
  switch (code) {
    case ErrorCode::kInvalidProcedureCall: return "Invalid procedure call or argument";
    case ErrorCode::kOverflow: return "Overflow";
    case ErrorCode::kDivisionByZero: return "Division by zero";
    case ErrorCode::kTypeMismatch: return "Type mismatch";
    case ErrorCode::kSubscriptOutOfRange: return "Subscript out of range";
    case ErrorCode::kFloatingPoint: return "Floating-point error";
    case ErrorCode::kOperationFailed: return "Operation failed";
    case ErrorCode::kBadPicture: return "Invalid picture";
  }
  return "Run-time error";
}

static std::string Describe(ErrorCode code, const std::string& detail) {
  std::string text = ErrorText(code);
  if (!detail.empty()) text += ": " + detail;
  return text;
}

RuntimeError::RuntimeError(ErrorCode code, const std::string& detail)
    : std::runtime_error(Describe(code, detail)), code_(code) {}

void Raise(ErrorCode code, const std::string& detail) { throw RuntimeError(code, detail); }

void CheckStatus(Status status, const char* operation) {
  if (status != Status::kOk) {
    Raise(ErrorCode::kOperationFailed,
          std::string(operation) + " returned status " + std::to_string(static_cast<std::int32_t>(status)));
  }
}

}  // namespace form
