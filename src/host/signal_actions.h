#pragma once

#include <signal.h>

#include <atomic>
#include <span>
#include <vector>

namespace lf {

/// The actions of some signals as they stood before a module put its own
/// handlers in, to be put back when the module is done.
class SavedActions {
 public:
  SavedActions() = default;
  /// Notes the actions of `signals` as they are now.
  explicit SavedActions(std::span<const int> signals);

  /// Whether the `index`th signal was ignored when the actions were noted.
  bool ignored(size_t index) const {
    return saved_[index].sa_handler == SIG_IGN;
  }
  /// Puts every noted action back.
  void restore() const;

 private:
  std::vector<int> signals_;
  std::vector<struct sigaction> saved_;
};

/// Makes `handler` the action of `signal`, with every signal blocked while
/// it runs.
void installHandler(int signal, void (*handler)(int), int flags);

/// For a signal handler: writes one byte to the descriptor in `wakeFd`, a
/// non-blocking pipe's write end, unless it is negative, so that a poll that
/// began just before the signal came ends. Leaves errno as it was.
void wakeThrough(const std::atomic<int>& wakeFd);

/// A non-blocking pipe that signal handlers wake a waiting poll through.
class WakePipe {
 public:
  /// Without a pipe (none could be made) both ends are -1.
  WakePipe();
  ~WakePipe();
  WakePipe(const WakePipe&) = delete;
  WakePipe& operator=(const WakePipe&) = delete;

  int readEnd() const { return read_; }
  int writeEnd() const { return write_; }
  /// Reads every byte written so far.
  void drain() const;

 private:
  int read_ = -1;
  int write_ = -1;
};

}  // namespace lf
