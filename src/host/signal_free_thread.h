#pragma once

#include <functional>
#include <thread>

namespace lf {

/// Starts `body` on a thread that takes no signals but the fatal ones, so
/// that its waits are never cut short and no handler runs on it: the
/// program's thread takes them.
std::thread startSignalFreeThread(std::function<void()> body);

}  // namespace lf
