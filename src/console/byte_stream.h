#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace lf {

/// The host side of a file open for reading: a file, a pipe, a device.
/// Failures raise RunFailure with the kind of the host's reason.
class ByteInput {
 public:
  virtual ~ByteInput() = default;
  /// Reads up to `size` bytes into `buffer`; 0 only at the end of the data.
  virtual size_t read(char* buffer, size_t size) = 0;
  /// The size at opening, where the host knows one; reading stops there.
  virtual std::optional<uint64_t> sizeAtOpening() const = 0;
  virtual void close() = 0;
};

/// The host side of a file open for writing.
class ByteOutput {
 public:
  virtual ~ByteOutput() = default;
  /// Hands all of `bytes` to the host, in one call where it can. Kind 61
  /// when the host takes fewer bytes than given.
  virtual void write(std::string_view bytes) = 0;
  virtual void close() = 0;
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
