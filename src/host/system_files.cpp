#include "host/system_files.h"

#include "host/file_names.h"
#include "host/host_files.h"
#include "host/own_descriptor_table.h"

namespace lf {

// While the opening thread shares its descriptor table with the front's
// threads (the key reader, the tone player, the frame ticker), every write
// to a file takes a reference on it and its position lock: about a
// twentieth of an interactive job, with its one write per line. They use only
// descriptors opened before any file of a job, so the files go on the
// opening thread's own table, where the kernel skips both.
std::unique_ptr<ByteInput> SystemFiles::openInput(
    const std::filesystem::path& path) {
  ownDescriptorTable();
  return openHostInput(path, access_);
}

std::unique_ptr<ByteOutput> SystemFiles::openOutput(
    const std::filesystem::path& path, std::span<const FileIdentity> inUse) {
  ownDescriptorTable();
  return openHostOutput(path, inUse, access_);
}

std::unique_ptr<ByteInput> SystemFiles::openDeviceInput(DeviceName device) {
  ownDescriptorTable();
  return lf::openDeviceInput(deviceFile(device), access_);
}

std::unique_ptr<ByteOutput> SystemFiles::openDeviceOutput(DeviceName device) {
  ownDescriptorTable();
  return lf::openDeviceOutput(deviceFile(device), access_);
}

std::filesystem::path SystemFiles::pcPath(
    std::string_view name, const std::filesystem::path& startDirectory) {
  return hostPathFor(name, startDirectory);
}

}  // namespace lf
