#include "host/named_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <string>

#include "console/run_failure.h"
#include "host/host_errors.h"

namespace lf {
namespace {

// Tries at new names before the folder is taken to refuse them all.
constexpr int kNameTries = 64;

[[noreturn]] void refuse(FailureKind kind, const char* reason) {
  throw RunFailure(kind, "", 0, reason);
}

// The file a symbolic link leads to, through every link on the way; the
// path itself for anything else.
std::filesystem::path followLinks(const std::filesystem::path& path) {
  std::filesystem::path at = path;
  for (int links = 0; links < 40; ++links) {
    std::error_code error;
    if (!std::filesystem::is_symlink(at, error)) return at;
    std::filesystem::path next = std::filesystem::read_symlink(at, error);
    if (error) return at;
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  raiseHostError(ELOOP);
}

std::string randomSuffix() {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device device;
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string suffix;
  for (int i = 0; i < 6; ++i) suffix += kLetters[pick(device)];
  return suffix;
}

}  // namespace

NamedOutput::NamedOutput(const std::filesystem::path& target,
                         NamedOutputUse use,
                         std::span<const FileIdentity> inputs,
                         const HostAccess& access, RegularFileWrites writes)
    : target_(followLinks(target)) {
  struct stat old;
  if (::stat(target_.c_str(), &old) != 0) {
    const int error = errno;
    if (error != ENOENT || use == NamedOutputUse::InPlace) {
      raiseHostError(error);
    }
    makeReplacement(target_.parent_path(), nullptr, access, writes);
    return;
  }
  if (S_ISDIR(old.st_mode)) raiseHostError(EISDIR);
  if (!S_ISREG(old.st_mode)) {
    if (use == NamedOutputUse::InPlace) {
      refuse(FailureKind::AccessDenied, "not a regular file");
    }
    stream_ = openHostOutput(target_, inputs, access);
    return;
  }
  const FileIdentity identity{static_cast<uint64_t>(old.st_dev),
                              static_cast<uint64_t>(old.st_ino)};
  if (use == NamedOutputUse::Output &&
      std::ranges::find(inputs, identity) != inputs.end()) {
    refuse(FailureKind::AccessDenied,
           "the output is one of the inputs (-i replaces a file with its own "
           "result)");
  }
  if (use == NamedOutputUse::InPlace) {
    if (old.st_nlink > 1) {
      refuse(FailureKind::AccessDenied,
             "the file has other hard links, which would keep the old text");
    }
    if (::access(target_.c_str(), W_OK) != 0) raiseHostError(errno);
  }
  makeReplacement(target_.parent_path(), &old, access, writes);
}

void NamedOutput::makeReplacement(const std::filesystem::path& folder,
                                  const struct stat* old,
                                  const HostAccess& access,
                                  RegularFileWrites writes) {
  const std::string stem = "." + target_.filename().string() + ".linefitter-";
  int fd = -1;
  for (int tries = 0; fd < 0; ++tries) {
    std::filesystem::path name = folder / (stem + randomSuffix());
    // A new file takes the creation mode that the umask leaves; one that
    // replaces another is private until it has the old one's mode.
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                old != nullptr ? 0600 : 0666);
    if (fd >= 0) {
      replacement_ = name;
    } else if (errno == ENOENT || errno == ENOTDIR) {
      raiseHostError(errno);  // the folder is not there
    } else if (errno != EEXIST || tries == kNameTries) {
      raiseHostErrorWhile("cannot make a new file beside it", errno);
    }
  }
  // The constructor that called is not finished, so no destructor removes
  // the new file when anything from here on fails.
  const char* doing = nullptr;
  if (old != nullptr && ::geteuid() == 0 &&
      ::fchown(fd, old->st_uid, old->st_gid) != 0) {
    doing = "cannot give the new file the old one's owner";
  } else if (old != nullptr && ::fchmod(fd, old->st_mode & 07777) != 0) {
    doing = "cannot give the new file the old one's mode";
  }
  if (doing != nullptr) {
    const int error = errno;
    ::close(fd);
    ::unlink(replacement_.c_str());
    raiseHostErrorWhile(doing, error);
  }
  try {
    stream_ = adoptSyncedOutput(fd, access, writes);
  } catch (const RunFailure&) {
    ::unlink(replacement_.c_str());
    throw;
  }
}

NamedOutput::~NamedOutput() {
  stream_.reset();
  if (!replacement_.empty() && !committed_) ::unlink(replacement_.c_str());
}

void NamedOutput::commit() {
  if (replacement_.empty()) return;
  if (::rename(replacement_.c_str(), target_.c_str()) != 0) {
    raiseHostErrorWhile("cannot put the new file in its place", errno);
  }
  committed_ = true;
  // The rename itself reaches the disk with the folder's next sync; one
  // now makes it last through a crash. A folder that cannot be synced
  // still holds the new file.
  const std::filesystem::path folder =
      target_.parent_path().empty() ? "." : target_.parent_path();
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace lf
