#pragma once

#include <chrono>

#include "console/host_wait.h"

namespace lf {

/// Waits for readiness or time alone: nothing gives a wait up.
class PlainWait : public HostWait {
 public:
  void waitReady(int fd, short events) override;
  void pause(std::chrono::milliseconds period) override;
  void interrupted(short) override {}
};

}  // namespace lf
