#include "host/system_files.h"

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

std::filesystem::path SystemFiles::pcPath(
    std::string_view name, const std::filesystem::path& startDirectory) {
  return hostPathFor(name, startDirectory);
}

}  // namespace lf
