#pragma once

#include <string>

namespace lf {

/// The record that a failing file or console operation raises instead of
/// returning. `kind` is the failure number of the PC runtime (5 argument out
/// of range, 53 file not found, 61 disk full, ...), `step` names the failing
/// operation ("openForReading", "setScreenWidth", ...), `fileNumber` is the
/// file number the operation was given (0 for a console operation) and
/// `reason` is the host's own explanation, for messages outside the screen.
class RunFailure : public std::exception {
 public:
  RunFailure(int kind, std::string step, int fileNumber = 0,
             std::string reason = {});

  int kind;
  std::string step;
  int fileNumber;
  std::string reason;

  const char* what() const noexcept override;

 private:
  std::string message_;
};

}  // namespace lf
