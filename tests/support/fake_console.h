#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console/clock.h"
#include "console/console.h"
#include "console/display.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/text_file.h"
#include "console/tones.h"
#include "host/system_files.h"
#include "support/test_support.h"

namespace lf {

/// A clock that moves only when slept on or advanced. Safe to share with a
/// player thread.
class FakeClock : public Clock {
 public:
  Duration now() override { return Duration{nanos_.load()}; }
  void sleepFor(Duration d) override { advance(d); }
  void advance(Duration d) { nanos_ += d.count(); }

 private:
  std::atomic<Duration::rep> nanos_{0};
};

/// A display that can show every mode (or, when told, not 40 columns) and
/// counts the changes it was told of.
class FakeDisplay : public Display {
 public:
  bool hasTextMode(int columns) override;
  void screenChanged(const Screen& screen) override;
  bool pacesFrames() const override { return paced; }

  bool has40Columns = true;
  /// Set: late text waits for `Screen::writeLateText`, as a frame has it.
  bool paced = false;
  int changes = 0;
};

/// One tone as `playTone` was asked for it.
struct PlayedTone {
  int frequency;
  double ticks;
  bool operator==(const PlayedTone&) const = default;
};

/// Records the tones; nothing sounds and nothing waits.
class FakeTones : public Tones {
 public:
  void playTone(int frequency, double ticks) override;
  void waitForTones() override;

  std::vector<PlayedTone> played;
  int waits = 0;
};

/// Raised by the fake keyboard when the program waits for a key and the
/// script has none left, so a test never hangs.
struct ScriptExhausted {};

/// Keys that arrive at scripted times of a FakeClock. A wait moves the clock
/// to the next key's arrival (or by its limit). Once every key has arrived
/// and the program has waited a further `idleLimit`, ScriptExhausted is
/// thrown.
class FakeKeySource : public KeySource {
 public:
  explicit FakeKeySource(FakeClock* clock);

  /// `key` arrives `after` the previous scripted key (or after now).
  void type(Key key,
            std::chrono::nanoseconds after = std::chrono::milliseconds(1));
  /// Each character of `text` as a key, one millisecond apart.
  void typeText(std::string_view text);
  /// `key` arrives at the next keyboard operation on the program's thread,
  /// so it lands between two check points.
  void typeNow(Key key);
  bool exhausted() const { return script_.empty() && immediate_.empty(); }

  void service(Keyboard* keyboard) override;
  void waitForInput(Keyboard* keyboard,
                    std::chrono::nanoseconds limit) override;

  std::chrono::nanoseconds idleLimit = std::chrono::seconds(60);
  /// Every key delivered, in order.
  std::vector<Key> delivered;

 private:
  struct Scripted {
    Clock::Duration at;
    Key key;
  };
  void deliver(Keyboard* keyboard, Key key);

  FakeClock* clock_;
  std::deque<Scripted> script_;
  std::deque<Key> immediate_;
  // Time waited since the last key arrived or was scripted.
  Clock::Duration idleWaited_{0};
};

/// For keys that arrive from another thread: services nothing, and a wait
/// blocks on the keyboard until a key arrives, a wake or the limit.
class BlockingKeySource : public KeySource {
 public:
  void service(Keyboard*) override {}
  void waitForInput(Keyboard* keyboard,
                    std::chrono::nanoseconds limit) override {
    keyboard->blockForArrival(limit);
  }
};

/// Console devices for tests: "KYBD:" reads `keyboardBytes`, "SCRN:"
/// collects into `screenBytes`.
class FakeConsoleDevices : public ConsoleDevices {
 public:
  std::unique_ptr<ByteInput> openKeyboard() override;
  std::unique_ptr<ByteOutput> openScreen() override;

  std::string keyboardBytes;
  std::string screenBytes;
};

/// Everything a unit test needs to run the program's subsystems without a
/// terminal and without sleeping. Files live in `directory` (the test's
/// own temporary folder when none is given).
class FakeConsole {
 public:
  explicit FakeConsole(std::filesystem::path directory = {});
  ~FakeConsole();
  FakeConsole(const FakeConsole&) = delete;
  FakeConsole& operator=(const FakeConsole&) = delete;

  /// The screen's characters on `row` from `column`, `length` long.
  std::string textAt(int row, int column, int length) const;
  /// The screen as the program starts the form: 40 columns, cleared in its
  /// yellow on blue.
  void startForm();

  FakeClock clock;
  FakeDisplay display;
  FakeTones tones;
  FakeKeySource keys{&clock};
  FakeConsoleDevices devices;
  /// The files of the jobs are real ones, in `directory`.
  SystemFiles hostFiles;

 private:
  // Made before `directory`, which names it, and removed after the files.
  std::optional<test::TempDir> ownFolder_;

 public:
  std::filesystem::path directory;
  Screen screen{&display, &tones};
  Keyboard keyboard{&keys};
  FileTable files{&devices, &hostFiles, directory};
  Console console{&screen, &keyboard, &tones, &files};
};

}  // namespace lf
