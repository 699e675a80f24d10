#include "console/host_files.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>

#include "console/host_errors.h"
#include "console/run_failure.h"

namespace lf {
namespace {

// Only regular files can be emptied under the reader, so only they are
// told apart; a terminal may well be both input and output.
std::optional<FileIdentity> identityOf(const struct stat& info) {
  if (!S_ISREG(info.st_mode)) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(info.st_dev),
                      static_cast<uint64_t>(info.st_ino)};
}

void closeDescriptor(int fd) {
  // On Linux the descriptor is released even when close reports EINTR.
  if (::close(fd) != 0 && errno != EINTR) raiseHostError(errno);
}

// A descriptor that is closed with its stream when the stream opened it,
// and only let go when it was borrowed (standard input and output).
class Descriptor {
 public:
  Descriptor(int fd, bool owned) : fd_(fd), owned_(owned) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (owned_ && fd_ >= 0) ::close(fd_);
  }

  int get() const { return fd_; }
  void close() {
    int fd = fd_;
    fd_ = -1;
    if (owned_ && fd >= 0) closeDescriptor(fd);
  }

 private:
  int fd_;
  bool owned_;
};

class DescriptorInput : public ByteInput {
 public:
  DescriptorInput(int fd, bool owned, std::optional<uint64_t> size,
                  std::optional<FileIdentity> identity, bool typed = false)
      : fd_(fd, owned), size_(size), identity_(identity), typed_(typed) {}

  size_t read(char* buffer, size_t size) override {
    for (;;) {
      ssize_t n = ::read(fd_.get(), buffer, size);
      if (n >= 0) return static_cast<size_t>(n);
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        // A descriptor left non-blocking by whoever handed it to us.
        pollfd wait{fd_.get(), POLLIN, 0};
        ::poll(&wait, 1, -1);
        continue;
      }
      raiseHostError(errno);
    }
  }

  std::optional<uint64_t> sizeAtOpening() const override { return size_; }
  std::optional<FileIdentity> identity() const override { return identity_; }
  bool deliversAsTyped() const override { return typed_; }

  void close() override { fd_.close(); }

 private:
  Descriptor fd_;
  std::optional<uint64_t> size_;
  std::optional<FileIdentity> identity_;
  bool typed_;
};

class DescriptorOutput : public ByteOutput {
 public:
  DescriptorOutput(int fd, bool owned) : fd_(fd, owned) {}

  void write(std::string_view bytes) override {
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
      ssize_t n = ::write(fd_.get(), data, left);
      if (n < 0) {
        if (errno == EINTR) continue;
        raiseHostError(errno);
      }
      if (n == 0) raiseHostError(ENOSPC);
      data += n;
      left -= static_cast<size_t>(n);
    }
  }

  // Joined in a buffer that only grows, for one plain write: a line is
  // short, and copying it costs less than a gathering write.
  void write(std::string_view text, std::string_view end) override {
    joined_.assign(text).append(end);
    write(std::string_view(joined_));
  }

  void close() override { fd_.close(); }

 private:
  Descriptor fd_;
  std::string joined_;
};

class NullInput : public ByteInput {
 public:
  size_t read(char*, size_t) override { return 0; }
  std::optional<uint64_t> sizeAtOpening() const override { return 0; }
  void close() override {}
};

class NullOutput : public ByteOutput {
 public:
  void write(std::string_view) override {}
  void close() override {}
};

int openOrRaise(const std::filesystem::path& path, int flags,
                bool deviceMissingNotReady = false) {
  for (;;) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0) return fd;
    if (errno == EINTR) continue;
    if (deviceMissingNotReady && errno == ENOENT) raiseHostError(ENXIO);
    raiseHostError(errno);
  }
}

struct stat statOrRaise(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    int error = errno;
    ::close(fd);
    raiseHostError(error);
  }
  return info;
}

int openDeviceOrRaise(const std::filesystem::path& path, int flags) {
  int fd = openOrRaise(path, flags | O_NONBLOCK, true);
  int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0) {
    int error = errno;
    ::close(fd);
    raiseHostError(error);
  }
  return fd;
}

}  // namespace

std::unique_ptr<ByteInput> openHostInput(const std::filesystem::path& path) {
  int fd = openOrRaise(path, O_RDONLY);
  struct stat info = statOrRaise(fd);
  if (S_ISDIR(info.st_mode)) {
    ::close(fd);
    raiseHostError(EISDIR);
  }
  std::optional<uint64_t> size;
  if (S_ISREG(info.st_mode)) size = static_cast<uint64_t>(info.st_size);
  return std::make_unique<DescriptorInput>(fd, true, size, identityOf(info));
}

std::unique_ptr<ByteOutput> openHostOutput(
    const std::filesystem::path& path, std::span<const FileIdentity> inUse) {
  // Emptying waits until the file is known not to be one being read.
  int fd = openOrRaise(path, O_WRONLY | O_CREAT);
  struct stat info = statOrRaise(fd);
  std::optional<FileIdentity> identity = identityOf(info);
  if (identity &&
      std::find(inUse.begin(), inUse.end(), *identity) != inUse.end()) {
    ::close(fd);
    throw RunFailure(75, "", 0, "the file is open for reading");
  }
  if (S_ISREG(info.st_mode) && info.st_size != 0 && ::ftruncate(fd, 0) != 0) {
    int error = errno;
    ::close(fd);
    raiseHostError(error);
  }
  return std::make_unique<DescriptorOutput>(fd, true);
}

std::unique_ptr<ByteInput> openDeviceInput(const std::filesystem::path& path) {
  int fd = openDeviceOrRaise(path, O_RDONLY);
  // A device is never a regular file, so it has no identity to guard; a
  // serial line brings its data as it is sent.
  return std::make_unique<DescriptorInput>(fd, true, std::nullopt, std::nullopt,
                                           true);
}

std::unique_ptr<ByteOutput> openDeviceOutput(
    const std::filesystem::path& path) {
  return std::make_unique<DescriptorOutput>(openDeviceOrRaise(path, O_WRONLY),
                                            true);
}

std::unique_ptr<ByteInput> borrowDescriptorInput(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0) raiseHostError(errno);
  std::optional<uint64_t> size;
  if (S_ISREG(info.st_mode)) {
    off_t offset = ::lseek(fd, 0, SEEK_CUR);
    off_t end = info.st_size;
    size = static_cast<uint64_t>(offset < 0 || offset > end ? 0 : end - offset);
  }
  return std::make_unique<DescriptorInput>(fd, false, size, identityOf(info));
}

std::unique_ptr<ByteOutput> borrowDescriptorOutput(int fd) {
  return std::make_unique<DescriptorOutput>(fd, false);
}

std::unique_ptr<ByteInput> openNullInput() {
  return std::make_unique<NullInput>();
}

std::unique_ptr<ByteOutput> openNullOutput() {
  return std::make_unique<NullOutput>();
}

GatheredOutput::GatheredOutput(std::unique_ptr<ByteOutput> inner,
                               size_t capacity)
    : inner_(std::move(inner)),
      capacity_(capacity),
      held_(new char[capacity]) {}

void GatheredOutput::write(std::string_view bytes) { write(bytes, {}); }

void GatheredOutput::write(std::string_view text, std::string_view end) {
  if (append(text, end)) return;
  flush();
  if (!append(text, end)) inner_->write(text, end);
}

void GatheredOutput::flush() {
  if (used_ == 0) return;
  const std::string_view held(held_.get(), used_);
  // A failed hand-over drops what was held all the same.
  used_ = 0;
  inner_->write(held);
}

void GatheredOutput::close() {
  try {
    flush();
  } catch (...) {
    try {
      inner_->close();
    } catch (const RunFailure&) {
      // The failure of the flush is the one worth reporting.
    }
    throw;
  }
  inner_->close();
}

}  // namespace lf
