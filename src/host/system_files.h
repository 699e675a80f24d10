#pragma once

#include "console/host_file_system.h"
#include "host/host_calls.h"

namespace lf {

/// The host's own files and devices, reached through `access`'s system
/// calls and wait.
class SystemFiles : public HostFileSystem {
 public:
  explicit SystemFiles(HostAccess access = {}) : access_(access) {}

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
};

}  // namespace lf
