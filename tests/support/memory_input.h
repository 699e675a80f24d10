#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "console/byte_stream.h"

namespace lf {

/// Reads the bytes of a string that the caller keeps alive, as far as it
/// reaches at each read: bytes appended after opening are read too, so no
/// size is known at opening.
class MemoryInput : public ByteInput {
 public:
  explicit MemoryInput(const std::string* bytes) : bytes_(bytes) {}

  size_t read(char* buffer, size_t size) override;
  std::optional<uint64_t> sizeAtOpening() const override {
    return std::nullopt;
  }
  void close() override {}

 private:
  const std::string* bytes_;
  size_t next_ = 0;
};

/// As MemoryInput, but each read gives at most a few bytes, as a pipe or a
/// terminal may: from 1 to `longestRead`, in an order drawn from `seed`, so
/// that lines and their ends are split between reads.
class TricklingInput : public MemoryInput {
 public:
  TricklingInput(const std::string* bytes, size_t longestRead, uint64_t seed)
      : MemoryInput(bytes), longestRead_(longestRead), state_(seed) {}

  size_t read(char* buffer, size_t size) override;

 private:
  size_t longestRead_;
  uint64_t state_;
};

}  // namespace lf
