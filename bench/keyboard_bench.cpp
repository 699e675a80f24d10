// The keyboard calls a job makes once per output line, and the check point
// the field editor makes between every two steps: both must stay far below
// a microsecond when nothing is waiting (target: under 50 ns each).

#include <benchmark/benchmark.h>

#include <chrono>

#include "console/keyboard.h"

namespace lf {
namespace {

/// A source with nothing to deliver, like an idle terminal.
class IdleSource : public KeySource {
 public:
  void service(Keyboard*) override {}
  void waitForInput(Keyboard*, std::chrono::nanoseconds) override {}
};

void BM_ReadKeyWithNothingWaiting(benchmark::State& state) {
  IdleSource source;
  Keyboard keyboard(&source);
  for (auto _ : state) benchmark::DoNotOptimize(keyboard.readKey());
}
BENCHMARK(BM_ReadKeyWithNothingWaiting);

void BM_RunKeyEventsWithNothingPending(benchmark::State& state) {
  IdleSource source;
  Keyboard keyboard(&source);
  keyboard.setKeyHandler(CursorKey::Left, [] {});
  keyboard.keyEventsOn(CursorKey::Left);
  for (auto _ : state) keyboard.runKeyEvents();
}
BENCHMARK(BM_RunKeyEventsWithNothingPending);

void BM_ReadKeyWithAKeyEachTime(benchmark::State& state) {
  IdleSource source;
  Keyboard keyboard(&source);
  const Key key = charKey('a');
  for (auto _ : state) {
    keyboard.keyArrived(key);
    benchmark::DoNotOptimize(keyboard.readKey());
  }
}
BENCHMARK(BM_ReadKeyWithAKeyEachTime);

}  // namespace
}  // namespace lf

BENCHMARK_MAIN();
