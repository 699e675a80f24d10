#pragma once

#include "console/host_file_system.h"
#include "host/host_calls.h"
#include "host/host_files.h"

namespace lf {

/// The host's own files and devices, reached through `access`'s system
/// calls and wait; regular output files written as `writes` says.
class SystemFiles : public HostFileSystem {
 public:
  explicit SystemFiles(HostAccess access = {},
                       RegularFileWrites writes = RegularFileWrites::InLine)
      : access_(access), writes_(writes) {}

  std::unique_ptr<ByteInput> openInput(
      const std::filesystem::path& path) override;
  std::unique_ptr<ByteOutput> openOutput(
      const std::filesystem::path& path,
      std::span<const FileIdentity> inUse) override;
  std::unique_ptr<ByteInput> openDeviceInput(DeviceName device) override;
  std::unique_ptr<ByteOutput> openDeviceOutput(DeviceName device) override;
  std::filesystem::path pcPath(
      std::string_view name,
      const std::filesystem::path& startDirectory) override;

 private:
  HostAccess access_;
  RegularFileWrites writes_;
};

}  // namespace lf
