#pragma once

#include <chrono>

namespace lf {

/// Thrown by the interactive program's wait when a key is pressed while a
/// job waits on a host file; the key is taken, as a key that stops a
/// running job is.
struct KeyDuringWait {};

/// How the program waits on a host file that is not ready (a pipe, a
/// device, a serial port), so that whatever else must be able to end the
/// wait (a key, an exit signal) is watched meanwhile. An implementation
/// gives a wait up by throwing; the file operation then ends with it.
class HostWait {
 public:
  virtual ~HostWait() = default;
  /// Returns once `fd` may be ready for `events` (POLLIN or POLLOUT).
  virtual void waitReady(int fd, short events) = 0;
  /// Returns after about `period`: for what no descriptor shows (an output
  /// pipe that has no reader yet).
  virtual void pause(std::chrono::milliseconds period) = 0;
  /// A host call for `events` was cut short by a signal; returns when the
  /// work goes on.
  virtual void interrupted(short events) = 0;
};

}  // namespace lf
