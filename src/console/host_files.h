#pragma once

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "console/byte_stream.h"
#include "console/host_wait.h"

namespace lf {

// Host files are reached through `host`'s system calls. Every file that is
// not a regular one (a pipe, a device) is opened without blocking and waited
// on through `host`'s wait, before each read and whenever a write finds it
// full, so that what the wait watches can end the wait; an output pipe
// without a reader is opened again after each pause of the wait until one
// comes. Regular files are read and written directly.

/// Opens an existing host file for reading. A folder is refused (kind
/// AccessDenied); a regular file reports its size at opening.
std::unique_ptr<ByteInput> openHostInput(const std::filesystem::path& path,
                                         const HostAccess& host = {});

/// Creates `path`, or empties the existing file, for writing. Refuses with
/// kind AccessDenied, before emptying anything, when the file is one of
/// `inUse`.
std::unique_ptr<ByteOutput> openHostOutput(const std::filesystem::path& path,
                                           std::span<const FileIdentity> inUse,
                                           const HostAccess& host = {});

/// Opens a printer or serial device file without waiting for the device;
/// a device file that does not exist fails with kind DriveNotReady.
std::unique_ptr<ByteInput> openDeviceInput(const std::filesystem::path& path,
                                           const HostAccess& host = {});
std::unique_ptr<ByteOutput> openDeviceOutput(const std::filesystem::path& path,
                                             const HostAccess& host = {});

/// Streams over descriptors that stay open when the stream is closed
/// (standard input and output), used as they are: blocking, since their
/// mode is shared with whoever handed them over. A regular file behind `fd`
/// reports the bytes from its current offset to its end as its size; both
/// report the file behind `fd` as their identity.
std::unique_ptr<ByteInput> borrowDescriptorInput(int fd,
                                                 const HostAccess& host = {});
std::unique_ptr<ByteOutput> borrowDescriptorOutput(int fd,
                                                   const HostAccess& host = {});

/// "NULL:": reads nothing, swallows every write.
std::unique_ptr<ByteInput> openNullInput();
std::unique_ptr<ByteOutput> openNullOutput();

/// Gathers the bytes written into writes of about `capacity` bytes to
/// `inner`; hands them on at flush and close. A failed hand-over drops
/// what was held, so nothing is written twice.
class GatheredOutput : public ByteOutput {
 public:
  explicit GatheredOutput(std::unique_ptr<ByteOutput> inner,
                          size_t capacity = 64 * 1024);

  /// Takes `text` and `end` when they fit in the room left, inline: a
  /// line seldom needs more than that. False leaves them to `write`.
  bool append(std::string_view text, std::string_view end) {
    const size_t size = text.size() + end.size();
    if (used_ + size > capacity_) return false;
    char* at = held_.get() + used_;
    // A view without bytes may have no address, which memcpy must not get.
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    at += text.size();
    // A line end of a byte or two is stored without a call.
    if (end.size() > 2) {
      std::memcpy(at, end.data(), end.size());
    } else if (!end.empty()) {
      at[0] = end[0];
      at[end.size() - 1] = end.back();
    }
    used_ += size;
    return true;
  }

  void write(std::string_view bytes) override;
  void write(std::string_view text, std::string_view end) override;
  void flush() override;
  void close() override;
  std::optional<FileIdentity> identity() const override {
    return inner_->identity();
  }

 private:
  std::unique_ptr<ByteOutput> inner_;
  size_t capacity_;
  // Plain storage rather than a string: a line is two copies into it, with
  // none of a string's checks and no zeroing.
  std::unique_ptr<char[]> held_;
  size_t used_ = 0;
};

}  // namespace lf
