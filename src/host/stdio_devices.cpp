/*
 * Hands out the two descriptors as streams that only borrow them, so that closing a stream leaves
 * its descriptor open.
 */
#include "host/stdio_devices.h"

#include "host/host_files.h"

namespace lf {

StdioDevices::StdioDevices(int inputFd, int outputFd, HostAccess host)
    : inputFd_(inputFd), outputFd_(outputFd), host_(host) {}

std::unique_ptr<ByteInput> StdioDevices::openKeyboard() {
  return borrowDescriptorInput(inputFd_, host_);
}

std::unique_ptr<ByteOutput> StdioDevices::openScreen() {
  return borrowDescriptorOutput(outputFd_, host_);
}

}  // namespace lf
