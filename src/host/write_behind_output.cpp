#include "host/write_behind_output.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>
#include <utility>

#include "host/host_errors.h"
#include "host/signal_free_thread.h"

namespace lf {
namespace {

// The count at which an event counter takes no more: it is not writable.
constexpr uint64_t kFullCount = 0xfffffffffffffffe;

}  // namespace

WriteBehindOutput::WriteBehindOutput(std::unique_ptr<ByteOutput> inner,
                                     HostWait* wait)
    : inner_(std::move(inner)), wait_(wait) {
  idleFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (idleFd_ < 0) {
    raiseHostErrorWhile("cannot make the event counter of its writing thread",
                        errno);
  }
  // A signal-free thread: an exit signal is the caller's to take, and a
  // write on a regular file is never cut short.
  try {
    writer_ = startSignalFreeThread([this] { writeHanded(); });
  } catch (const std::system_error& failure) {
    ::close(idleFd_);
    raiseHostErrorWhile("cannot start its writing thread",
                        failure.code().value());
  }
}

WriteBehindOutput::~WriteBehindOutput() {
  stopWriter();
  ::close(idleFd_);
}

void WriteBehindOutput::writeHanded() {
  std::unique_lock lock(mutex_);
  for (;;) {
    handedOver_.wait(lock, [this] { return handed_ || ending_; });
    // A buffer handed over before the end is still written.
    if (!handed_) return;
    handed_ = false;
    lock.unlock();
    std::exception_ptr failure;
    try {
      inner_->write(std::string_view(writing_.get(), writingSize_));
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    failure_ = failure;
    // Emptied, the counter is writable again, which ends a wait on it.
    uint64_t count;
    [[maybe_unused]] ssize_t n = ::read(idleFd_, &count, sizeof count);
    busy_.store(false, std::memory_order_release);
  }
}

void WriteBehindOutput::finishWriting() {
  while (busy_.load(std::memory_order_acquire)) {
    wait_->waitReady(idleFd_, POLLOUT);
  }
  std::exception_ptr failure;
  {
    std::lock_guard lock(mutex_);
    failure = std::exchange(failure_, nullptr);
  }
  if (failure) std::rethrow_exception(failure);
}

void WriteBehindOutput::writeBuffer(std::unique_ptr<char[]>* buffer,
                                    size_t size, size_t capacity) {
  finishWriting();
  writing_.swap(*buffer);
  if (!*buffer) buffer->reset(new char[capacity]);
  writingSize_ = size;
  const uint64_t full = kFullCount;
  [[maybe_unused]] ssize_t n = ::write(idleFd_, &full, sizeof full);
  busy_.store(true, std::memory_order_relaxed);
  {
    std::lock_guard lock(mutex_);
    handed_ = true;
  }
  handedOver_.notify_one();
}

void WriteBehindOutput::write(std::string_view bytes) {
  finishWriting();
  inner_->write(bytes);
}

void WriteBehindOutput::flush() {
  finishWriting();
  inner_->flush();
}

void WriteBehindOutput::close() {
  finishWriting();
  stopWriter();
  inner_->close();
}

void WriteBehindOutput::stopWriter() {
  if (!writer_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  handedOver_.notify_one();
  writer_.join();
}

}  // namespace lf
