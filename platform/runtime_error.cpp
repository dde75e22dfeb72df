/*
 * Turns error codes into the words of a report and throws them as RuntimeError, whose message is
 * the code's text plus any detail; CheckStatus maps any status but kOk to kOperationFailed.
 */
#include "platform/runtime_error.h"

namespace form {

const char* ErrorText(ErrorCode code) {
  switch (code) {
    case ErrorCode::kInvalidArgument: return "invalid argument";
    case ErrorCode::kOverflow: return "arithmetic overflow";
    case ErrorCode::kDivisionByZero: return "division by zero";
    case ErrorCode::kWrongKind: return "wrong kind of value";
    case ErrorCode::kIndexOutOfRange: return "index out of range";
    case ErrorCode::kFloatingPoint: return "floating-point fault";
    case ErrorCode::kOperationFailed: return "operation failed";
    case ErrorCode::kBadPicture: return "picture cannot be decoded";
  }
  // Reached only by a code outside the listed values, since the switch has no default.
  return "unknown error";
}

static std::string Describe(ErrorCode code, const std::string& detail) {
  std::string text = ErrorText(code);
  // With detail "x", kOverflow reads "arithmetic overflow: x"; empty detail leaves the bare text.
  if (!detail.empty()) text += ": " + detail;
  return text;
}

RuntimeError::RuntimeError(ErrorCode code, const std::string& detail)
    : std::runtime_error(Describe(code, detail)), code_(code) {}

void Raise(ErrorCode code, const std::string& detail) { throw RuntimeError(code, detail); }

void CheckStatus(Status status, const char* operation) {
  if (status != Status::kOk) {
    // For example, "SetPicture" with kFailed gives "operation failed: SetPicture returned status
    // -1".
    Raise(ErrorCode::kOperationFailed,
          std::string(operation) + " returned status " + std::to_string(static_cast<std::int32_t>(status)));
  }
}

}  // namespace form
