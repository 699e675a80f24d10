#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lf {

/// Which host file a stream reaches: equal identities are the same file,
/// whatever names led to it.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

/// The host side of a file open for reading: a file, a pipe, a device.
/// Failures raise RunFailure with the kind of the host's reason.
class ByteInput {
 public:
  virtual ~ByteInput() = default;
  /// Reads up to `size` bytes into `buffer`; 0 only at the end of the data.
  virtual size_t read(char* buffer, size_t size) = 0;
  /// The size at opening, where the host knows one; reading stops there.
  virtual std::optional<uint64_t> sizeAtOpening() const = 0;
  /// Reads up to `size` bytes from `offset` (counted from where reading
  /// started) without moving the reading on, where the stream can look
  /// ahead (a regular file); 0 where it cannot, or at the end of the data.
  virtual size_t peekAt(uint64_t offset, char* buffer, size_t size) {
    static_cast<void>(offset);
    static_cast<void>(buffer);
    static_cast<void>(size);
    return 0;
  }
  virtual void close() = 0;
  /// The host file behind the stream, where there is one.
  virtual std::optional<FileIdentity> identity() const { return {}; }
  /// Data that arrives as someone types it (the keyboard, a serial line):
  /// opening looks only at what the first read brings, since waiting for a
  /// whole block would wait on the typist.
  virtual bool deliversAsTyped() const { return false; }
  /// Keys typed at the program's own keyboard, PC text whatever they hold:
  /// opening reads nothing to judge the format by, so that no key is waited
  /// for before the job's progress display is up.
  virtual bool isPcKeyboard() const { return false; }
};

/// The host side of a file open for writing.
class ByteOutput {
 public:
  virtual ~ByteOutput() = default;
  /// Hands all of `bytes` to the host, in one call where it can. Kind DiskFull
  /// when the host takes fewer bytes than given.
  virtual void write(std::string_view bytes) = 0;
  /// Hands `text` followed by `end` to the host as `write` hands their
  /// joining; streams that can write both without joining them do so.
  virtual void write(std::string_view text, std::string_view end) {
    std::string joined;
    joined.reserve(text.size() + end.size());
    joined.append(text).append(end);
    write(std::string_view(joined));
  }
  /// Hands the first `size` bytes of `*buffer`, which holds `capacity`, to
  /// the host as `write` does. `*buffer` then holds storage of `capacity`
  /// bytes for the next ones, even after a failure: the same storage, or
  /// other storage where the stream still reads the bytes after it returns.
  virtual void writeBuffer(std::unique_ptr<char[]>* buffer, size_t size,
                           size_t capacity) {
    static_cast<void>(capacity);
    write(std::string_view(buffer->get(), size));
  }
  /// Hands any bytes held back to the host; a no-op for unbuffered streams.
  virtual void flush() {}
  /// Flushes, then releases the host file.
  virtual void close() = 0;
  /// The host file behind the stream, where there is one.
  virtual std::optional<FileIdentity> identity() const { return {}; }
  /// Lines that land on the program's own screen, among whatever else is
  /// written there, so that the order of the writes shows.
  virtual bool showsOnScreen() const { return false; }
};

/// What the device names "KYBD:" and "SCRN:" reach: the interactive
/// program's keyboard and screen, or the batch command's standard input and
/// output.
class ConsoleDevices {
 public:
  virtual ~ConsoleDevices() = default;
  virtual std::unique_ptr<ByteInput> openKeyboard() = 0;
  virtual std::unique_ptr<ByteOutput> openScreen() = 0;
};

}  // namespace lf
