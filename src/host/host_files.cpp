#include "host/host_files.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>

#include "console/run_failure.h"
#include "console/short_copy.h"
#include "host/host_calls.h"
#include "host/host_errors.h"
#include "host/plain_wait.h"
#include "host/write_behind_output.h"

namespace lf {
namespace {

// How long an output pipe without a reader waits before it is opened again.
constexpr std::chrono::milliseconds kReaderRetry{20};

// The system calls and the wait that a stream uses: `host`'s, or the host's
// own where it names none.
struct Host {
  HostCalls* calls;
  HostWait* wait;
};

Host resolve(const HostAccess& access) {
  static SystemCalls systemCalls;
  static PlainWait plainWait;
  return {access.calls ? access.calls : &systemCalls,
          access.wait ? access.wait : &plainWait};
}

// Only regular files can be emptied under the reader, so only they are
// told apart; a terminal may well be both input and output.
std::optional<FileIdentity> identityOf(const struct stat& info) {
  if (!S_ISREG(info.st_mode)) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(info.st_dev),
                      static_cast<uint64_t>(info.st_ino)};
}

// A descriptor that is closed with its stream when the stream opened it,
// and only let go when it was borrowed (standard input and output).
class Descriptor {
 public:
  Descriptor(Host host, int fd, bool owned)
      : host_(host), fd_(fd), owned_(owned) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (owned_ && fd_ >= 0) host_.calls->close(fd_);
  }

  int get() const { return fd_; }
  const Host& host() const { return host_; }
  void close() {
    int fd = fd_;
    fd_ = -1;
    // On Linux the descriptor is released even when close reports EINTR.
    if (owned_ && fd >= 0 && host_.calls->close(fd) != 0 && errno != EINTR) {
      raiseHostError(errno);
    }
  }

 private:
  Host host_;
  int fd_;
  bool owned_;
};

class DescriptorInput : public ByteInput {
 public:
  // `waited`: a file that is not a regular one, waited on before each read;
  // `typed`: one that brings its data as it is typed or sent.
  // `start`: the offset in the file where reading starts.
  DescriptorInput(Host host, int fd, bool owned, bool waited,
                  std::optional<uint64_t> size,
                  std::optional<FileIdentity> identity, bool typed = false,
                  uint64_t start = 0)
      : fd_(host, fd, owned),
        waited_(waited),
        size_(size),
        identity_(identity),
        typed_(typed),
        start_(start) {}

  // A regular file only: anything else would lose what it delivers.
  size_t peekAt(uint64_t offset, char* buffer, size_t size) override {
    if (!identity_ || !size_ || offset >= *size_) return 0;
    size = static_cast<size_t>(std::min<uint64_t>(size, *size_ - offset));
    for (;;) {
      const ssize_t n =
          ::pread(fd_.get(), buffer, size, static_cast<off_t>(start_ + offset));
      if (n >= 0) return static_cast<size_t>(n);
      if (errno != EINTR) raiseHostError(errno);
      fd_.host().wait->interrupted(POLLIN);
    }
  }

  size_t read(char* buffer, size_t size) override {
    const Host& host = fd_.host();
    for (;;) {
      if (waited_) host.wait->waitReady(fd_.get(), POLLIN);
      ssize_t n = host.calls->read(fd_.get(), buffer, size);
      if (n >= 0) return static_cast<size_t>(n);
      if (errno == EINTR) {
        host.wait->interrupted(POLLIN);
      } else if (errno == EAGAIN) {
        // Readiness was only a hint, or a descriptor handed over in
        // non-blocking mode.
        if (!waited_) host.wait->waitReady(fd_.get(), POLLIN);
      } else {
        raiseHostError(errno);
      }
    }
  }

  std::optional<uint64_t> sizeAtOpening() const override { return size_; }
  std::optional<FileIdentity> identity() const override { return identity_; }
  bool deliversAsTyped() const override { return typed_; }

  void close() override { fd_.close(); }

 private:
  Descriptor fd_;
  bool waited_;
  std::optional<uint64_t> size_;
  std::optional<FileIdentity> identity_;
  bool typed_;
  uint64_t start_;
};

class DescriptorOutput final : public ByteOutput {
 public:
  // `synced`: the file is synced to its disk before it closes.
  DescriptorOutput(Host host, int fd, bool owned,
                   std::optional<FileIdentity> identity, bool synced = false)
      : fd_(host, fd, owned), identity_(identity), synced_(synced) {}

  void write(std::string_view bytes) override {
    writeAll(bytes.data(), bytes.size());
  }

  // Joined in a buffer that only grows, for one plain write: a line is
  // short, and copying it costs less than a gathering write. Copied as
  // bytes: this runs for every line of a job.
  void write(std::string_view text, std::string_view end) override {
    const size_t size = text.size() + end.size();
    if (joined_.size() < size) joined_.resize(size);
    copyShort(joined_.data(), text.data(), text.size());
    copyShort(joined_.data() + text.size(), end.data(), end.size());
    writeAll(joined_.data(), size);
  }

  void close() override {
    if (synced_ && fd_.get() >= 0 && ::fsync(fd_.get()) != 0) {
      const int error = errno;
      fd_.close();
      raiseHostError(error);
    }
    fd_.close();
  }
  std::optional<FileIdentity> identity() const override { return identity_; }

 private:
  // A file takes a line with one call; anything else goes on in the loop.
  void writeAll(const char* data, size_t size) {
    if (size == 0) return;
    const ssize_t n = fd_.host().calls->write(fd_.get(), data, size);
    if (n != static_cast<ssize_t>(size)) {
      writeRest(data, size, n);
    } else if (data[size - 1] != '\n') {
      noteLinePart(data, size);
    } else {
      sinceLineEnd_ = 0;
    }
  }

  // Bytes written that end with no line end: a part of a long line, or a
  // block of gathered lines cut in one.
  [[gnu::noinline]] void noteLinePart(const char* data, size_t size) {
    const void* end = memrchr(data, '\n', size);
    sinceLineEnd_ = end == nullptr
                        ? sinceLineEnd_ + size
                        : static_cast<size_t>(
                              data + size - static_cast<const char*>(end) - 1);
  }

  // `size` bytes from `data`, of which a write call took `n` (or failed).
  [[gnu::noinline]] void writeRest(const char* data, size_t size, ssize_t n) {
    const Host& host = fd_.host();
    const char* const start = data;
    for (;;) {
      if (n < 0) {
        if (errno == EINTR) {
          host.wait->interrupted(POLLOUT);
        } else if (errno == EAGAIN) {
          host.wait->waitReady(fd_.get(), POLLOUT);
        } else {
          failAfter(start, data, errno);
        }
      } else if (n == 0) {
        failAfter(start, data, ENOSPC);
      } else {
        data += n;
        size -= static_cast<size_t>(n);
      }
      if (size == 0) {
        noteLinePart(start, static_cast<size_t>(data - start));
        return;
      }
      n = host.calls->write(fd_.get(), data, size);
    }
  }

  // A write failed with `error` after the file took the bytes from `start`
  // to `taken`. In a regular file, the part of a line it took is cut off
  // again, so that the output ends at a line end, as every line it
  // counted as written.
  [[noreturn]] void failAfter(const char* start, const char* taken, int error) {
    noteLinePart(start, static_cast<size_t>(taken - start));
    if (identity_ && sinceLineEnd_ > 0) {
      const off_t end = ::lseek(fd_.get(), 0, SEEK_CUR);
      if (end >= static_cast<off_t>(sinceLineEnd_) &&
          ::ftruncate(fd_.get(), end - static_cast<off_t>(sinceLineEnd_)) ==
              0) {
        sinceLineEnd_ = 0;
      }
    }
    raiseHostError(error);
  }

  Descriptor fd_;
  std::optional<FileIdentity> identity_;
  bool synced_;
  // The bytes written since the last line end.
  size_t sinceLineEnd_ = 0;
  std::string joined_;
};

bool isPipe(const std::filesystem::path& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// Opens without blocking: a pipe or a device must not hold the program
// before anything can be waited on.
int openOrRaise(const Host& host, const std::filesystem::path& path, int flags,
                bool deviceMissingNotReady = false) {
  const short events = (flags & O_ACCMODE) == O_RDONLY ? POLLIN : POLLOUT;
  for (;;) {
    int fd = host.calls->open(path.c_str(),
                              flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0) return fd;
    int error = errno;
    if (error == EINTR) {
      host.wait->interrupted(events);
      continue;
    }
    // An output pipe that nobody reads yet.
    if (error == ENXIO && events == POLLOUT && isPipe(path)) {
      host.wait->pause(kReaderRetry);
      continue;
    }
    if (deviceMissingNotReady && error == ENOENT) raiseHostError(ENXIO);
    raiseHostError(error);
  }
}

struct stat statOrRaise(const Host& host, int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    int error = errno;
    host.calls->close(fd);
    raiseHostError(error);
  }
  return info;
}

}  // namespace

std::unique_ptr<ByteInput> openHostInput(const std::filesystem::path& path,
                                         const HostAccess& access) {
  Host host = resolve(access);
  int fd = openOrRaise(host, path, O_RDONLY);
  struct stat info = statOrRaise(host, fd);
  if (S_ISDIR(info.st_mode)) {
    host.calls->close(fd);
    raiseHostError(EISDIR);
  }
  bool regular = S_ISREG(info.st_mode);
  std::optional<uint64_t> size;
  if (regular) size = static_cast<uint64_t>(info.st_size);
  return std::make_unique<DescriptorInput>(host, fd, true, !regular, size,
                                           identityOf(info));
}

std::unique_ptr<ByteOutput> openHostOutput(const std::filesystem::path& path,
                                           std::span<const FileIdentity> inUse,
                                           const HostAccess& access,
                                           RegularFileWrites writes) {
  Host host = resolve(access);
  // Emptying waits until the file is known not to be one being read.
  int fd = openOrRaise(host, path, O_WRONLY | O_CREAT);
  struct stat info = statOrRaise(host, fd);
  std::optional<FileIdentity> identity = identityOf(info);
  if (identity &&
      std::find(inUse.begin(), inUse.end(), *identity) != inUse.end()) {
    host.calls->close(fd);
    throw RunFailure(FailureKind::AccessDenied, "", 0,
                     "the file is open for reading");
  }
  if (S_ISREG(info.st_mode) && info.st_size != 0 && ::ftruncate(fd, 0) != 0) {
    int error = errno;
    host.calls->close(fd);
    raiseHostError(error);
  }
  auto output = std::make_unique<DescriptorOutput>(host, fd, true, identity);
  if (S_ISREG(info.st_mode) && writes == RegularFileWrites::Behind) {
    return std::make_unique<WriteBehindOutput>(std::move(output), host.wait);
  }
  return output;
}

std::unique_ptr<ByteOutput> adoptSyncedOutput(int fd, const HostAccess& access,
                                              RegularFileWrites writes) {
  Host host = resolve(access);
  struct stat info = statOrRaise(host, fd);
  auto output = std::make_unique<DescriptorOutput>(host, fd, true,
                                                   identityOf(info), true);
  if (writes == RegularFileWrites::Behind) {
    return std::make_unique<WriteBehindOutput>(std::move(output), host.wait);
  }
  return output;
}

std::optional<FileIdentity> regularFileIdentity(
    const std::filesystem::path& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return identityOf(info);
}

std::optional<FileIdentity> descriptorIdentity(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return std::nullopt;
  return identityOf(info);
}

std::unique_ptr<ByteInput> openDeviceInput(const std::filesystem::path& path,
                                           const HostAccess& access) {
  Host host = resolve(access);
  int fd = openOrRaise(host, path, O_RDONLY, true);
  // A device is never a regular file, so it has no identity to guard; a
  // serial line brings its data as it is sent.
  return std::make_unique<DescriptorInput>(host, fd, true, true, std::nullopt,
                                           std::nullopt, true);
}

std::unique_ptr<ByteOutput> openDeviceOutput(const std::filesystem::path& path,
                                             const HostAccess& access) {
  Host host = resolve(access);
  return std::make_unique<DescriptorOutput>(
      host, openOrRaise(host, path, O_WRONLY, true), true, std::nullopt);
}

std::unique_ptr<ByteInput> borrowDescriptorInput(int fd,
                                                 const HostAccess& access) {
  struct stat info;
  if (::fstat(fd, &info) != 0) raiseHostError(errno);
  bool regular = S_ISREG(info.st_mode);
  std::optional<uint64_t> size;
  uint64_t start = 0;
  if (regular) {
    off_t offset = ::lseek(fd, 0, SEEK_CUR);
    off_t end = info.st_size;
    const bool inside = offset >= 0 && offset <= end;
    size = static_cast<uint64_t>(inside ? end - offset : 0);
    start = static_cast<uint64_t>(inside ? offset : end);
  }
  return std::make_unique<DescriptorInput>(resolve(access), fd, false, !regular,
                                           size, identityOf(info), false,
                                           start);
}

std::unique_ptr<ByteOutput> borrowDescriptorOutput(int fd,
                                                   const HostAccess& access,
                                                   RegularFileWrites writes) {
  struct stat info;
  if (::fstat(fd, &info) != 0) raiseHostError(errno);
  Host host = resolve(access);
  auto output =
      std::make_unique<DescriptorOutput>(host, fd, false, identityOf(info));
  if (S_ISREG(info.st_mode) && writes == RegularFileWrites::Behind) {
    return std::make_unique<WriteBehindOutput>(std::move(output), host.wait);
  }
  return output;
}

}  // namespace lf
