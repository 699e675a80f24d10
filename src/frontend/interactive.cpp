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
#include "console/screen.h"
#include "console/terminal.h"
#include "console/text_file.h"
#include "console/tone_player.h"
#include "console/tone_sink.h"
#include "console/window.h"
#include "frontend/driver.h"
#include "frontend/screen_devices.h"

namespace lf {
namespace {

constexpr std::string_view kSound = "--sound";
constexpr std::string_view kRecordTones = "--record-tones";
constexpr std::string_view kTerminal = "--terminal";
constexpr std::string_view kWindow = "--window";
constexpr std::string_view kSquarePixels = "--square-pixels";

bool isFlag(std::string_view arg) {
  return arg == kTerminal || arg == kWindow || arg == kSquarePixels;
}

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
    if (!isOption(arg, kSound) && !isOption(arg, kRecordTones) &&
        !isFlag(arg)) {
      return false;
    }
  }
  InteractiveOptions parsed;
  for (const std::string& arg : args) {
    if (arg == kTerminal) {
      parsed.front = FrontRequest::Terminal;
    } else if (arg == kWindow) {
      parsed.front = FrontRequest::Window;
    } else if (arg == kSquarePixels) {
      parsed.squarePixels = true;
    } else if (isOption(arg, kSound)) {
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

/// The real console pieces of the chosen front, torn down in an order that
/// leaves no thread with a dangling pointer: the tone player (which rings
/// the terminal's bell) first, then the front (whose key reader or frame
/// ticker feeds the keyboard), then the terminal's modes.
class RealConsole {
 public:
  explicit RealConsole(const InteractiveOptions& options) {
    if (chooseFront(options.front, standardStreamsAreTerminal()) ==
        Front::Window) {
      window = std::make_unique<Window>(&clock, options.squarePixels);
    } else {
      terminal = std::make_unique<Terminal>(&clock);
    }
  }
  ~RealConsole() { tearDown(); }
  RealConsole(const RealConsole&) = delete;
  RealConsole& operator=(const RealConsole&) = delete;

  void tearDown() {
    tones.reset();
    terminal.reset();
    window.reset();
    restoreTerminal();
  }
  Display* display() {
    return window ? static_cast<Display*>(window.get()) : terminal.get();
  }
  KeySource* keySource() {
    return window ? static_cast<KeySource*>(window.get()) : terminal.get();
  }

  SystemClock clock;
  std::unique_ptr<Terminal> terminal;
  std::unique_ptr<Window> window;
  std::unique_ptr<ToneSink> sink;
  std::unique_ptr<TonePlayer> tones;
};

void printLine(const std::string& text) {
  if (!text.empty()) std::fprintf(stderr, "%s\n", text.c_str());
}

/// Opens the front; false with `why` saying what is needed.
bool openFront(const InteractiveOptions& options, RealConsole* real,
               std::string* why) {
  if (real->terminal) return real->terminal->open(why);
  if (real->window->open(why)) return true;
  if (options.front == FrontRequest::Either) {
    *why = "a terminal on standard input and output is needed, or a window: " +
           *why;
  }
  return false;
}

/// The tone sink: the terminal's bell where it has one; a window has none,
/// so --sound=bell sounds through audio there.
std::unique_ptr<ToneSink> makeSink(const InteractiveOptions& options,
                                   RealConsole* real) {
  if (Terminal* terminal = real->terminal.get()) {
    return makeToneSink(options.sound, options.recordTonesPath,
                        [terminal] { terminal->requestBell(); });
  }
  const SoundMode sound =
      options.sound == SoundMode::Bell ? SoundMode::Auto : options.sound;
  return makeToneSink(sound, options.recordTonesPath, {});
}

}  // namespace

int runInteractive(const InteractiveOptions& options) {
  RealConsole real(options);
  try {
    real.sink = makeSink(options, &real);
  } catch (const std::runtime_error& failure) {
    printLine(std::string("linefitter: ") + failure.what());
    return 1;
  }
  std::string why;
  const bool opened = openFront(options, &real, &why);
  real.tones = std::make_unique<TonePlayer>(&real.clock, real.sink.get());
  Screen screen(real.display(), real.tones.get());
  Keyboard keyboard(real.keySource());
  ScreenDevices devices(&screen, &keyboard);
  FileTable files(&devices, std::filesystem::current_path());
  Console console{&screen, &keyboard, real.tones.get(), &files};
  Driver driver(&console);
  try {
    driver.run();
  } catch (const ProgramExit& exit) {
    // endProgram and reportFailure have closed the files and let the tones
    // sound; an exit signal noted by the front, or a closed window, ends
    // the program without them, so its files are closed here, before the
    // terminal comes back.
    try {
      files.closeAllFiles();
    } catch (const RunFailure&) {
      // The program ends either way; its report says why.
    }
    real.tearDown();
    printLine(exit.report);
    if (!opened) printLine(why);
    return exit.status;
  } catch (...) {
    // Nothing else is expected here; still, no thread may outlive the
    // keyboard and screen it feeds, and the terminal must come back.
    real.tearDown();
    throw;
  }
}

}  // namespace lf
