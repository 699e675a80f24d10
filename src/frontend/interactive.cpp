#include "frontend/interactive.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "console/clock.h"
#include "console/console.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/terminal.h"
#include "console/text_file.h"
#include "console/tone_player.h"
#include "console/tone_sink.h"
#include "frontend/driver.h"
#include "frontend/screen_devices.h"

namespace lf {
namespace {

/// The real console pieces, torn down in an order that leaves no thread
/// with a dangling pointer: the tone player (which rings the terminal's
/// bell) first, then the terminal (whose key reader feeds the keyboard).
class TerminalConsole {
 public:
  TerminalConsole() : terminal(std::make_unique<Terminal>(&clock)) {}
  ~TerminalConsole() {
    tones.reset();
    terminal.reset();
  }

  SystemClock clock;
  std::unique_ptr<Terminal> terminal;
  std::unique_ptr<ToneSink> sink;
  std::unique_ptr<TonePlayer> tones;
};

void printLine(const std::string& text) {
  if (!text.empty()) std::fprintf(stderr, "%s\n", text.c_str());
}

}  // namespace

FileTableSettings interactiveFileTableSettings(const CommandLine& line) {
  return {.buffering = OutputBuffering::PerLine,
          .names = NameRules::Pc,
          .format = line.format};
}

int runInteractive(const CommandLine& line) {
  TerminalConsole real;
  Terminal* terminal = real.terminal.get();
  try {
    real.sink = makeToneSink(line.sound, line.recordTonesPath,
                             [terminal] { terminal->requestBell(); });
  } catch (const std::runtime_error& failure) {
    printLine(std::string("linefitter: ") + failure.what());
    return 1;
  }
  std::string why;
  const bool opened = terminal->open(&why);
  real.tones = std::make_unique<TonePlayer>(&real.clock, real.sink.get());
  Screen screen(terminal, real.tones.get());
  Keyboard keyboard(terminal);
  ScreenDevices devices(&screen, &keyboard);
  FileTable files(&devices, std::filesystem::current_path(),
                  interactiveFileTableSettings(line));
  Console console{&screen, &keyboard, real.tones.get(), &files};
  Driver driver(&console);
  try {
    driver.run();
  } catch (const ProgramExit& exit) {
    // endProgram and reportFailure have closed the files and let the tones
    // sound; an exit signal noted by the terminal ends the program without
    // them, so its files are closed here, before the terminal comes back.
    try {
      files.closeAllFiles();
    } catch (const RunFailure&) {
      // The program ends either way; its report says why.
    }
    real.tones.reset();
    real.terminal.reset();
    restoreTerminal();
    printLine(exit.report);
    if (!opened) printLine(why);
    return exit.status;
  } catch (...) {
    // Nothing else is expected here; still, no thread may outlive the
    // keyboard and screen it feeds, and the terminal must come back.
    real.tones.reset();
    real.terminal.reset();
    restoreTerminal();
    throw;
  }
}

}  // namespace lf
