/*
 * Replaces the console's display, tones, keys and byte streams with recorders and scripts, the
 * keys running on a fake clock. Keys queued by a test reach the Keyboard when service finds them
 * due, and waitForInput moves the clock forward to bring that about. Tones, delivered keys and
 * screen output are kept for the test to inspect.
 */
#include "support/fake_console.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "console/form_colours.h"
#include "support/memory_input.h"

namespace lf {

bool FakeDisplay::hasTextMode(int columns) {
  return columns != 40 || has40Columns;
}

void FakeDisplay::screenChanged(const Screen&) { ++changes; }

void FakeTones::playTone(int frequency, double ticks) {
  checkToneArguments(frequency, ticks);
  played.push_back({frequency, ticks});
}

void FakeTones::waitForTones() { ++waits; }

FakeKeySource::FakeKeySource(FakeClock* clock) : clock_(clock) {}

// `after` counts from the key queued before, or from now when the script is empty: at time 0,
// delays of 10 and 5 ms make keys due at 10 and 15 ms.
void FakeKeySource::type(Key key, std::chrono::nanoseconds after) {
  Clock::Duration from = script_.empty() ? clock_->now() : script_.back().at;
  script_.push_back({from + after, key});
  idleWaited_ = {};
}

void FakeKeySource::typeText(std::string_view text) {
  for (char c : text) type(charKey(static_cast<uint8_t>(c)));
}

void FakeKeySource::typeNow(Key key) {
  immediate_.push_back(key);
  idleWaited_ = {};
}

void FakeKeySource::service(Keyboard* keyboard) {
  while (!immediate_.empty()) {
    Key key = std::move(immediate_.front());
    immediate_.pop_front();
    deliver(keyboard, key);
  }
  while (!script_.empty() && script_.front().at <= clock_->now()) {
    Key key = std::move(script_.front().key);
    script_.pop_front();
    deliver(keyboard, key);
  }
}

void FakeKeySource::waitForInput(Keyboard* keyboard,
                                 std::chrono::nanoseconds limit) {
  if (!immediate_.empty()) {
    service(keyboard);
    return;
  }
  if (script_.empty()) {
    // Turns a wait for a key that will not come into an exception instead of an endless loop.
    // Queuing or delivering a key starts the count again.
    if (idleWaited_ >= idleLimit) throw ScriptExhausted{};
    clock_->advance(limit);
    idleWaited_ += limit;
    return;
  }
  Clock::Duration due = script_.front().at - clock_->now();
  // Moves no further than `limit`: a key due in 30 ms arrives on the third call with a limit of
  // 10. The lower bound of zero keeps an overdue key from turning the clock back.
  clock_->advance(std::max(Clock::Duration{}, std::min(due, limit)));
  service(keyboard);
}

void FakeKeySource::deliver(Keyboard* keyboard, Key key) {
  delivered.push_back(key);
  idleWaited_ = {};
  keyboard->keyArrived(key);
}

namespace {

// Appends to a string it does not own, which has to outlive the stream.
class StringOutput : public ByteOutput {
 public:
  explicit StringOutput(std::string* bytes) : bytes_(bytes) {}
  void write(std::string_view bytes) override { bytes_->append(bytes); }
  void close() override {}

 private:
  std::string* bytes_;
};

}  // namespace

std::unique_ptr<ByteInput> FakeConsoleDevices::openKeyboard() {
  return std::make_unique<MemoryInput>(&keyboardBytes);
}

std::unique_ptr<ByteOutput> FakeConsoleDevices::openScreen() {
  return std::make_unique<StringOutput>(&screenBytes);
}

// `directory` is set from ownFolder_, so ownFolder_ has to be initialized first.
FakeConsole::FakeConsole(std::filesystem::path folder)
    : ownFolder_(folder.empty() ? std::optional<test::TempDir>(std::in_place)
                                : std::optional<test::TempDir>()),
      directory(ownFolder_ ? ownFolder_->path() : folder) {}

FakeConsole::~FakeConsole() { files.closeAllFiles(); }

// Columns count from 1. The text comes out shorter than `length` where the row ends early, and
// substr throws when the start lies past that end.
std::string FakeConsole::textAt(int row, int column, int length) const {
  return screen.rowText(row).substr(static_cast<size_t>(column - 1),
                                    static_cast<size_t>(length));
}

void FakeConsole::startForm() {
  screen.setScreenWidth(40);
  screen.setColours(form_colours::kNormal);
  screen.clearScreen();
}

}  // namespace lf
