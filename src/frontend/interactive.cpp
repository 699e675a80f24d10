#include "frontend/interactive.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "console/clock.h"
#include "console/console.h"
#include "console/keyboard.h"
#include "console/keyboard_wait.h"
#include "console/screen.h"
#include "console/terminal.h"
#include "console/text_file.h"
#include "console/tone_player.h"
#include "console/tone_sink.h"
#include "frontend/driver.h"
#include "frontend/screen_devices.h"

namespace lf {
namespace {

constexpr std::string_view kSound = "--sound";
constexpr std::string_view kRecordTones = "--record-tones";

bool isOption(std::string_view arg, std::string_view name) {
  return arg.starts_with(name) &&
         (arg.size() == name.size() || arg[name.size()] == '=');
}

// The text after "NAME=", or nothing when `arg` is "NAME" alone.
std::optional<std::string_view> valueOf(std::string_view arg,
                                        std::string_view name) {
  if (arg.size() == name.size()) return std::nullopt;
  return arg.substr(name.size() + 1);
}

bool parseSound(std::string_view value, SoundMode* sound) {
  if (value == "auto") {
    *sound = SoundMode::Auto;
  } else if (value == "bell") {
    *sound = SoundMode::Bell;
  } else if (value == "off") {
    *sound = SoundMode::Off;
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool parseInteractiveOptions(const std::vector<std::string>& args,
                             InteractiveOptions* options, std::string* error) {
  error->clear();
  for (const std::string& arg : args) {
    if (!isOption(arg, kSound) && !isOption(arg, kRecordTones)) return false;
  }
  InteractiveOptions parsed;
  for (const std::string& arg : args) {
    if (isOption(arg, kSound)) {
      std::optional<std::string_view> value = valueOf(arg, kSound);
      if (!value || !parseSound(*value, &parsed.sound)) {
        *error = "--sound takes auto, bell or off";
        return false;
      }
    } else {
      std::optional<std::string_view> value = valueOf(arg, kRecordTones);
      if (!value || value->empty()) {
        *error = "--record-tones takes a file name: --record-tones=FILE.wav";
        return false;
      }
      parsed.recordTonesPath = *value;
    }
  }
  *options = parsed;
  return true;
}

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

int runInteractive(const InteractiveOptions& options) {
  TerminalConsole real;
  Terminal* terminal = real.terminal.get();
  try {
    real.sink = makeToneSink(options.sound, options.recordTonesPath,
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
  KeyboardWait wait(&keyboard);
  FileTableSettings fileSettings;
  fileSettings.host.wait = &wait;
  FileTable files(&devices, std::filesystem::current_path(), fileSettings);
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
