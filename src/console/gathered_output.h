#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "console/byte_stream.h"
#include "console/short_copy.h"

namespace lf {

/// Gathers the bytes written into writes of about `capacity` bytes to
/// `inner`; hands them on at flush and close, a flush returning once
/// `inner` has them all. A failed hand-over drops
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
    copyShort(at, text.data(), text.size());
    at += text.size();
    putEnd(at, end);
    used_ += size;
    return true;
  }

  /// As `append`, for the line of `head`, a blank and `tail`, given in
  /// its parts; `head` is not empty.
  bool appendJoined(std::string_view head, std::string_view tail,
                    std::string_view end) {
    const size_t size = head.size() + 1 + tail.size() + end.size();
    if (used_ + size > capacity_) return false;
    char* at = held_.get() + used_;
    copyShort(at, head.data(), head.size());
    at += head.size();
    *at++ = ' ';
    copyShort(at, tail.data(), tail.size());
    putEnd(at + tail.size(), end);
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
  // A line end of a byte or two is stored without a call.
  static void putEnd(char* at, std::string_view end) {
    if (end.size() > 2) {
      std::memcpy(at, end.data(), end.size());
    } else if (!end.empty()) {
      at[0] = end[0];
      at[end.size() - 1] = end.back();
    }
  }
  // Hands what is held to `inner`, which may go on writing it after it
  // returns: it gives storage back for the next lines.
  void handOver();

  std::unique_ptr<ByteOutput> inner_;
  size_t capacity_;
  // Plain storage rather than a string: a line is two copies into it, with
  // none of a string's checks and no zeroing.
  std::unique_ptr<char[]> held_;
  size_t used_ = 0;
};

}  // namespace lf
