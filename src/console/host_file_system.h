#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string_view>

#include "console/byte_stream.h"
#include "console/device_name.h"

namespace lf {

/// The host's files and devices as a file table reaches them. Every failure
/// raises RunFailure with the kind of the host's reason.
class HostFileSystem {
 public:
  virtual ~HostFileSystem() = default;
  /// Opens an existing host file for reading. A folder is refused (kind 75);
  /// a regular file reports its size at opening.
  virtual std::unique_ptr<ByteInput> openInput(
      const std::filesystem::path& path) = 0;
  /// Creates `path`, or empties the existing file, for writing. Refuses with
  /// kind 75, before emptying anything, when the file is one of `inUse`.
  virtual std::unique_ptr<ByteOutput> openOutput(
      const std::filesystem::path& path,
      std::span<const FileIdentity> inUse) = 0;
  /// Opens the host device behind a printer or serial port name without
  /// waiting for the device; a missing one fails with kind 71 (not ready).
  virtual std::unique_ptr<ByteInput> openDeviceInput(DeviceName device) = 0;
  virtual std::unique_ptr<ByteOutput> openDeviceOutput(DeviceName device) = 0;
  /// Whether `path` leads to the terminal that the program's own screen is
  /// shown on: an output there goes through the screen, as "SCRN:" does,
  /// so that nothing written can act on the terminal under the screen.
  virtual bool isProgramScreen(const std::filesystem::path& path) {
    static_cast<void>(path);
    return false;
  }
  /// The host path of `name` as the PC typed it, `startDirectory` standing
  /// for the drive and for relative names. Raises kind 76 when a folder on
  /// the way does not exist.
  virtual std::filesystem::path pcPath(
      std::string_view name, const std::filesystem::path& startDirectory) = 0;
};

}  // namespace lf
