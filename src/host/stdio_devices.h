#pragma once

#include <memory>

#include "console/byte_stream.h"
#include "host/host_calls.h"

namespace lf {

/// The batch command's devices: "KYBD:" reads standard input and "SCRN:"
/// writes standard output (or the descriptors given). The descriptors stay
/// open when the files on them are closed; `host` reaches them.
class StdioDevices : public ConsoleDevices {
 public:
  explicit StdioDevices(int inputFd = 0, int outputFd = 1,
                        HostAccess host = {});

  std::unique_ptr<ByteInput> openKeyboard() override;
  std::unique_ptr<ByteOutput> openScreen() override;

 private:
  int inputFd_;
  int outputFd_;
  HostAccess host_;
};

}  // namespace lf
