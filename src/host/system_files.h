#pragma once

#include "console/host_file_system.h"
#include "host/host_calls.h"
#include "host/host_files.h"

namespace lf {

/// Where the descriptors of the files opened go.
enum class JobDescriptors {
  /// On the process's one table, seen by every thread.
  Shared,
  /// On the opening thread's own table (ownDescriptorTable), for a program
  /// whose other threads never touch a job's files.
  OpenersOwn,
};

/// The host's own files and devices, reached through `access`'s system
/// calls and wait; regular output files written as `writes` says, and
/// their descriptors placed as `descriptors` says.
class SystemFiles : public HostFileSystem {
 public:
  explicit SystemFiles(HostAccess access = {},
                       RegularFileWrites writes = RegularFileWrites::InLine,
                       JobDescriptors descriptors = JobDescriptors::Shared)
      : access_(access), writes_(writes), descriptors_(descriptors) {}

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
  /// The terminal behind `terminalFd`, or /dev/tty while there is one.
  bool isProgramScreen(const std::filesystem::path& path) override;

  /// The program's screen is drawn on the terminal behind `terminalFd`.
  void showScreenOn(int terminalFd) { screenFd_ = terminalFd; }

 private:
  // Moves the calling thread to its own table when the files go there.
  void placeDescriptors() const;

  HostAccess access_;
  RegularFileWrites writes_;
  JobDescriptors descriptors_;
  int screenFd_ = -1;
};

}  // namespace lf
