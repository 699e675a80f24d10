#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include "console/byte_stream.h"
#include "console/host_wait.h"

namespace lf {

/// Writes each buffer given to `writeBuffer` on a thread of its own while
/// the caller fills the next one: the host's copy of the bytes runs beside
/// the work that makes them. Meant for a regular file, whose writes never
/// wait on a reader. One buffer is written at a time, in the order given;
/// every other call first waits for it, and a failure of that write is
/// raised by the next call, `close` included, so that no output that
/// failed ever closes as a success. Those waits go through `wait` as the
/// wait of a write: whatever gives up a write's wait gives them up too.
class WriteBehindOutput : public ByteOutput {
 public:
  WriteBehindOutput(std::unique_ptr<ByteOutput> inner, HostWait* wait);
  /// Lets a buffer being written finish, raising nothing.
  ~WriteBehindOutput() override;
  WriteBehindOutput(const WriteBehindOutput&) = delete;
  WriteBehindOutput& operator=(const WriteBehindOutput&) = delete;

  /// Takes `*buffer` to write and gives back the storage of the buffer
  /// written before it, or new storage of `capacity` bytes.
  void writeBuffer(std::unique_ptr<char[]>* buffer, size_t size,
                   size_t capacity) override;
  /// Written on the caller's thread once the writer is done.
  void write(std::string_view bytes) override;
  /// Returns once every byte given is with the host.
  void flush() override;
  void close() override;
  std::optional<FileIdentity> identity() const override {
    return inner_->identity();
  }

 private:
  void writeHanded();
  // Returns once the writer is done; raises the failure of its last write.
  void finishWriting();
  void stopWriter();

  std::unique_ptr<ByteOutput> inner_;
  HostWait* wait_;
  // An event counter that is writable exactly while the writer is idle,
  // so that a write's wait on it waits for the writer.
  int idleFd_ = -1;
  // The buffer given to the writer, and after its write the storage that
  // the next `writeBuffer` gives back.
  std::unique_ptr<char[]> writing_;
  size_t writingSize_ = 0;
  std::atomic<bool> busy_{false};
  std::mutex mutex_;
  std::condition_variable handedOver_;
  bool handed_ = false;         // under `mutex_`
  bool ending_ = false;         // under `mutex_`
  std::exception_ptr failure_;  // under `mutex_`
  std::thread writer_;
};

}  // namespace lf
