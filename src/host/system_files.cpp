#include "host/system_files.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "host/file_names.h"
#include "host/host_files.h"
#include "host/own_descriptor_table.h"

namespace lf {

// While the opening thread shares its descriptor table with other threads,
// every write to a file takes a reference on it and its position lock:
// about a twentieth of an interactive job, with its one write per line. On
// a table of its own the kernel skips both.
void SystemFiles::placeDescriptors() const {
  if (descriptors_ == JobDescriptors::OpenersOwn) ownDescriptorTable();
}

std::unique_ptr<ByteInput> SystemFiles::openInput(
    const std::filesystem::path& path) {
  placeDescriptors();
  return openHostInput(path, access_);
}

std::unique_ptr<ByteOutput> SystemFiles::openOutput(
    const std::filesystem::path& path, std::span<const FileIdentity> inUse) {
  placeDescriptors();
  return openHostOutput(path, inUse, access_, writes_);
}

std::unique_ptr<ByteInput> SystemFiles::openDeviceInput(DeviceName device) {
  placeDescriptors();
  return lf::openDeviceInput(deviceFile(device), access_);
}

std::unique_ptr<ByteOutput> SystemFiles::openDeviceOutput(DeviceName device) {
  placeDescriptors();
  return lf::openDeviceOutput(deviceFile(device), access_);
}

bool SystemFiles::isProgramScreen(const std::filesystem::path& path) {
  struct stat screen;
  struct stat target;
  if (screenFd_ < 0 || ::fstat(screenFd_, &screen) != 0 ||
      !S_ISCHR(screen.st_mode) || ::stat(path.c_str(), &target) != 0 ||
      !S_ISCHR(target.st_mode)) {
    return false;
  }
  // /dev/tty is the controlling terminal, the one the screen is on.
  return target.st_rdev == screen.st_rdev || target.st_rdev == makedev(5, 0);
}

std::filesystem::path SystemFiles::pcPath(
    std::string_view name, const std::filesystem::path& startDirectory) {
  return hostPathFor(name, startDirectory);
}

}  // namespace lf
