// A small program that runs the real terminal console with scripted
// pictures and echoes the keys it decodes, for the end-to-end tests and the
// console benchmarks:
//   console_demo NAME        a picture of demo_scenarios, then idle: "q"
//                            ends, "b" rings the bell, "c" crashes
//   console_demo keys        row 2 shows every key as "#n: codes"
//   console_demo events      the same with the cursor-left and -right key
//                            events on ("#n: L" / "#n: R")
//   console_demo counter N   prints a counter N times as a job does, then
//                            shows "DONE" and idles
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "console/clock.h"
#include "console/console.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/text_file.h"
#include "console/tone_player.h"
#include "demo_scenarios.h"
#include "host/stdio_devices.h"
#include "host/system_files.h"
#include "host/terminal.h"
#include "host/tone_sinks.h"

namespace lf::e2e {
namespace {

class Demo {
 public:
  Demo()
      : sink_(makeToneSink(SoundMode::Bell, {},
                           [this] { terminal_.requestBell(); })) {}

  int run(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "frame";
    bool opened = terminal_.open(&why_);
    try {
      try {
        screen_.setScreenWidth(40);
      } catch (const RunFailure& failure) {
        console_.reportFailure(failure, 1);
      }
      if (mode == "keys" || mode == "events") {
        echoKeys(mode == "events");
      } else if (mode == "counter") {
        count(argc > 2 ? std::atoll(argv[2]) : 1000000);
      } else if (!drawScenario(mode, &screen_)) {
        screen_.printText("unknown scenario");
      }
      idle();
    } catch (const ProgramExit& exit) {
      restoreTerminal();
      if (!exit.report.empty())
        std::fprintf(stderr, "%s\n", exit.report.c_str());
      if (!opened) std::fprintf(stderr, "console_demo: %s\n", why_.c_str());
      return exit.status;
    }
  }

 private:
  Key waitForKey() {
    for (;;) {
      keyboard_.runKeyEvents();
      Key key = keyboard_.readKey();
      if (!key.empty()) return key;
      keyboard_.waitForActivity(std::chrono::seconds(1));
    }
  }

  [[noreturn]] void idle() {
    for (;;) {
      Key key = waitForKey();
      if (key == charKey('q')) console_.endProgram();
      if (key == charKey('b')) screen_.printText("\a");
      if (key == charKey('c')) {
        // Not null, which a sanitizer would report before the store: an
        // address of the first page, which is never mapped, read from a
        // volatile so that no compiler knows it.
        volatile uintptr_t nowhere = 64;
        *reinterpret_cast<volatile int*>(nowhere) = 1;
      }
    }
  }

  void show(const std::string& text) {
    std::string line = "#" + std::to_string(++shown_) + ":" + text;
    line.resize(40, ' ');
    screen_.moveTo(2, 1);
    screen_.printText(line);
  }

  [[noreturn]] void echoKeys(bool events) {
    screen_.setColours(15, 1, 1);
    screen_.clearScreen();
    screen_.printText(events ? "EVENTS" : "KEYS");
    if (events) {
      keyboard_.setKeyHandler(CursorKey::Left, [this] { show(" L"); });
      keyboard_.setKeyHandler(CursorKey::Right, [this] { show(" R"); });
      keyboard_.keyEventsOn(CursorKey::Left);
      keyboard_.keyEventsOn(CursorKey::Right);
    }
    for (;;) {
      std::string codes;
      for (char c : waitForKey().text()) {
        codes += " " + std::to_string(static_cast<unsigned char>(c));
      }
      show(codes);
    }
  }

  void count(long long lines) {
    screen_.setColours(14, 1, 1);
    screen_.clearScreen();
    for (long long i = 1; i <= lines; ++i) {
      screen_.moveTo(19, 10);
      screen_.printNumber(i);
      keyboard_.readKey();
    }
    screen_.moveTo(21, 10);
    screen_.printText("DONE");
  }

  // Members go in reverse order: the tone player (which rings the
  // terminal's bell) before the terminal, and the terminal (whose key reader
  // feeds the keyboard) before the keyboard.
  SystemClock clock_;
  Keyboard keyboard_{&terminal_};
  Terminal terminal_{&clock_};
  std::unique_ptr<ToneSink> sink_;
  TonePlayer tones_{&clock_, sink_.get()};
  Screen screen_{&terminal_, &tones_};
  StdioDevices devices_;
  SystemFiles hostFiles_;
  FileTable files_{&devices_, &hostFiles_, std::filesystem::current_path()};
  Console console_{&screen_, &keyboard_, &tones_, &files_};
  std::string why_;
  int shown_ = 0;
};

}  // namespace
}  // namespace lf::e2e

int main(int argc, char** argv) {
  lf::e2e::Demo demo;
  return demo.run(argc, argv);
}
