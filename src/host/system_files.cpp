#include "host/system_files.h"

#include "host/file_names.h"
#include "host/host_files.h"

namespace lf {

std::unique_ptr<ByteInput> SystemFiles::openInput(
    const std::filesystem::path& path) {
  return openHostInput(path, access_);
}

std::unique_ptr<ByteOutput> SystemFiles::openOutput(
    const std::filesystem::path& path, std::span<const FileIdentity> inUse) {
  return openHostOutput(path, inUse, access_, writes_);
}

std::unique_ptr<ByteInput> SystemFiles::openDeviceInput(DeviceName device) {
  return lf::openDeviceInput(deviceFile(device), access_);
}

std::unique_ptr<ByteOutput> SystemFiles::openDeviceOutput(DeviceName device) {
  return lf::openDeviceOutput(deviceFile(device), access_);
}

std::filesystem::path SystemFiles::pcPath(
    std::string_view name, const std::filesystem::path& startDirectory) {
  return hostPathFor(name, startDirectory);
}

}  // namespace lf
