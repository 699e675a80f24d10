/*
 * Serves the keyboard and the screen from the two descriptors given at construction, which each
 * opened stream only borrows.
 */
#include "console/stdio_devices.h"

#include "console/host_files.h"

namespace lf {

StdioDevices::StdioDevices(int inputFd, int outputFd)
    : inputFd_(inputFd), outputFd_(outputFd) {}

std::unique_ptr<ByteInput> StdioDevices::openKeyboard() {
  return borrowDescriptorInput(inputFd_);
}

std::unique_ptr<ByteOutput> StdioDevices::openScreen() {
  return borrowDescriptorOutput(outputFd_);
}

}  // namespace lf
