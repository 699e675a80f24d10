#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <span>

#include "console/byte_stream.h"
#include "host/host_calls.h"
#include "host/host_files.h"

namespace lf {

/// What a named output is to its job.
enum class NamedOutputUse {
  /// A file of its own (-o): it may not exist yet, and it may not be one of
  /// the job's inputs.
  Output,
  /// The job's input itself (-i): a regular file the user may write, with
  /// no other hard link, which would keep the old text.
  InPlace,
};

/// An output file named by the user. A regular file, or one that does not
/// exist yet, is written as a new file in the same folder (named
/// ".NAME.linefitter-XXXXXX"), which takes the old file's mode, and its
/// owner where the program runs as root; `commit` then renames it over the
/// target. Until then the target stays as it was, and an object that goes
/// without `commit` removes the new file, so that a failure, a usage error
/// or a stopping signal leaves the target untouched. A symbolic link is
/// followed: the file it leads to is replaced and the link stays. Any other
/// target (a FIFO, a device) is written to as a stream, and `commit` has
/// nothing to do. Failures raise RunFailure with the host's reason.
class NamedOutput {
 public:
  /// `inputs` are the job's input files, refused as an Output target.
  NamedOutput(const std::filesystem::path& target, NamedOutputUse use,
              std::span<const FileIdentity> inputs, const HostAccess& access,
              RegularFileWrites writes);
  ~NamedOutput();
  NamedOutput(const NamedOutput&) = delete;
  NamedOutput& operator=(const NamedOutput&) = delete;

  /// The stream that writes the output; once.
  std::unique_ptr<ByteOutput> takeStream() { return std::move(stream_); }
  /// Puts the new file in the target's place. The stream has been closed
  /// without a failure, so that every byte is on the disk.
  void commit();

 private:
  void makeReplacement(const std::filesystem::path& folder,
                       const struct stat* old, const HostAccess& access,
                       RegularFileWrites writes);

  std::filesystem::path target_;
  // The new file; empty when the target is written as a stream.
  std::filesystem::path replacement_;
  std::unique_ptr<ByteOutput> stream_;
  bool committed_ = false;
};

}  // namespace lf
