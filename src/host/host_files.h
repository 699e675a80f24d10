#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/byte_stream.h"
#include "host/host_calls.h"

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

/// How the writes to a regular file reach the host: on the caller's
/// thread, or behind it on a thread of their own (WriteBehindOutput), for
/// outputs written in large gathered blocks.
enum class RegularFileWrites { InLine, Behind };

/// Creates `path`, or empties the existing file, for writing. Refuses with
/// kind AccessDenied, before emptying anything, when the file is one of
/// `inUse`.
std::unique_ptr<ByteOutput> openHostOutput(
    const std::filesystem::path& path, std::span<const FileIdentity> inUse,
    const HostAccess& host = {},
    RegularFileWrites writes = RegularFileWrites::InLine);

/// A stream over `fd`, a regular file that it now owns, written as `writes`
/// says. Closing syncs the file to its disk first, so that a close without
/// a failure means every byte is stored.
std::unique_ptr<ByteOutput> adoptSyncedOutput(
    int fd, const HostAccess& host = {},
    RegularFileWrites writes = RegularFileWrites::InLine);

/// The host file that `path` reaches, where it is a regular file.
std::optional<FileIdentity> regularFileIdentity(
    const std::filesystem::path& path);

/// The host file behind the descriptor `fd`, where it is a regular file.
std::optional<FileIdentity> descriptorIdentity(int fd);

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
/// A regular file behind the output is written as `writes` says.
std::unique_ptr<ByteOutput> borrowDescriptorOutput(
    int fd, const HostAccess& host = {},
    RegularFileWrites writes = RegularFileWrites::InLine);

}  // namespace lf
