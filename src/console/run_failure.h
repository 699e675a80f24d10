#pragma once

#include <string>

namespace lf {

/// What failed, as the failure numbers of the PC runtime: the number is what
/// a failure report shows.
enum class FailureKind {
  ArgumentOutOfRange = 5,
  OutOfMemory = 7,
  /// Any refusal of the file system without a kind of its own.
  FileSystemRefusal = 51,
  /// The file number holds no open file.
  BadFileNumber = 52,
  FileNotFound = 53,
  /// Reading a file opened for writing, or writing one opened for reading.
  WrongDirection = 54,
  /// The file number already holds an open file.
  FileAlreadyOpen = 55,
  DeviceFault = 57,
  /// Fewer bytes taken than given.
  DiskFull = 61,
  InputPastEnd = 62,
  EmptyFileName = 64,
  TooManyFiles = 67,
  WriteProtected = 70,
  DriveNotReady = 71,
  MediaFault = 72,
  AccessDenied = 75,
  PathNotFound = 76,
};

/// The failure number that reports show for `kind`.
constexpr int kindNumber(FailureKind kind) { return static_cast<int>(kind); }

/// The record that a failing file or console operation raises instead of
/// returning. `kind` says what failed, `step` names the failing
/// operation ("openForReading", "setScreenWidth", ...), `fileNumber` is the
/// file number the operation was given (0 for a console operation) and
/// `reason` is the host's own explanation, for messages outside the screen.
class RunFailure : public std::exception {
 public:
  RunFailure(FailureKind kind, std::string step, int fileNumber = 0,
             std::string reason = {});

  FailureKind kind;
  std::string step;
  int fileNumber;
  std::string reason;
  /// The host's error number behind the failure; 0 where there is none.
  int hostError = 0;

  /// The same failure, as raised by `step` on `fileNumber`.
  RunFailure raisedBy(std::string step, int fileNumber) const;

  const char* what() const noexcept override;

 private:
  std::string message_;
};

}  // namespace lf
