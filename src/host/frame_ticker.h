#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace lf {

class Clock;

/// A thread of its own that paces frames and passes wake-ups on: `period`
/// after each `arm`, `due` runs once; every byte that others write to
/// `wakeFd()` (a signal handler, say) runs `woken`. Both run on the
/// ticker's thread, which takes no signals.
class FrameTicker {
 public:
  FrameTicker(Clock* clock, std::chrono::nanoseconds period,
              std::function<void()> due, std::function<void()> woken);
  /// Stops the thread.
  ~FrameTicker();
  FrameTicker(const FrameTicker&) = delete;
  FrameTicker& operator=(const FrameTicker&) = delete;

  /// False when its pipe could not be made; nothing runs then.
  bool ok() const { return thread_.joinable(); }
  /// Starts a period; one `due` follows it. Safe from any thread.
  void arm();
  /// The writing end of a non-blocking pipe; each byte runs `woken`.
  int wakeFd() const { return wakeWrite_; }

 private:
  static constexpr char kArmByte = 'A';
  static constexpr char kStopByte = 'S';

  void run();
  void send(char byte);

  Clock* clock_;
  std::chrono::nanoseconds period_;
  std::function<void()> due_;
  std::function<void()> woken_;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::thread thread_;
};

}  // namespace lf
