/*
 * Composes the message once, during construction, so that later changes to the public fields do
 * not alter it.
 */
#include "console/run_failure.h"

#include <utility>

namespace lf {

RunFailure::RunFailure(FailureKind kind, std::string step, int fileNumber,
                       std::string reason)
    : kind(kind),
      step(std::move(step)),
      fileNumber(fileNumber),
      reason(std::move(reason)) {
  // `this->` matters: the parameter `step` has already been moved from.
  message_ =
      this->step + " failed with kind " + std::to_string(kindNumber(kind));
  if (!this->reason.empty()) message_ += ": " + this->reason;
}

RunFailure RunFailure::raisedBy(std::string step, int fileNumber) const {
  RunFailure failure(kind, std::move(step), fileNumber, reason);
  // The constructor leaves this at 0, so it is carried over separately.
  failure.hostError = hostError;
  return failure;
}

const char* RunFailure::what() const noexcept { return message_.c_str(); }

}  // namespace lf
