#include "frontend/interactive.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "console/clock.h"
#include "console/console.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/text_file.h"
#include "console/tone_player.h"
#include "console/tone_sink.h"
#include "frontend/driver.h"
#include "frontend/front_choice.h"
#include "frontend/interactive_devices.h"
#include "frontend/quoted_name.h"
#include "host/host_files.h"
#include "host/keyboard_wait.h"
#include "host/standard_streams.h"
#include "host/system_files.h"
#include "host/terminal.h"
#include "host/tone_sinks.h"
#include "host/window.h"

namespace lf {
namespace {

/// The real console pieces of the chosen front, torn down in an order that
/// leaves no thread with a dangling pointer: the tone player and its sink
/// (which ring the terminal's bell) first, then the front (whose key reader
/// or frame ticker feeds the keyboard), then the terminal's modes.
class RealConsole {
 public:
  RealConsole(Front front, bool squarePixels) {
    if (front == Front::Window) {
      window = std::make_unique<Window>(&clock, squarePixels);
    } else {
      terminal = std::make_unique<Terminal>(&clock);
    }
  }
  ~RealConsole() { tearDown(); }
  RealConsole(const RealConsole&) = delete;
  RealConsole& operator=(const RealConsole&) = delete;

  void tearDown() {
    tones.reset();
    // Its opening may still quiet standard error, where the reports go.
    sink.reset();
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
  std::unique_ptr<Tones> tones;
};

/// The front's key source, which at the program's first wait for a key
/// (the notice is then drawn) brings the screen up to date and only then
/// tells the sound to begin opening: loaded before, SDL2 and the many
/// libraries under it would hold up the first screen.
class FirstScreenThenSound : public KeySource {
 public:
  FirstScreenThenSound(KeySource* front, ToneSink* sink)
      : front_(front), sink_(sink) {}

  void service(Keyboard* keyboard) override { front_->service(keyboard); }
  void waitForInput(Keyboard* keyboard,
                    std::chrono::nanoseconds limit) override {
    if (sink_ != nullptr) {
      front_->waitForInput(keyboard, std::chrono::nanoseconds{0});
      std::exchange(sink_, nullptr)->prepare();
    }
    front_->waitForInput(keyboard, limit);
  }

 private:
  KeySource* front_;
  ToneSink* sink_;  // until told
};

void printToStderr(const std::string& text) {
  if (!text.empty()) std::fprintf(stderr, "%s\n", text.c_str());
}

/// Opens the front; false with `why` saying what is needed.
bool openFront(const CommandLine& line, RealConsole* real, std::string* why) {
  if (real->terminal) return real->terminal->open(why);
  if (real->window->open(why)) return true;
  if (line.front == FrontRequest::Either) {
    std::string said = kFrontNeeded;
    said += "; the window: ";
    said += *why;
    *why = std::move(said);
  }
  return false;
}

/// The tone sink: the terminal's bell where it has one; a window has none,
/// so --sound=bell sounds through audio there.
std::unique_ptr<ToneSink> makeSink(const CommandLine& line, RealConsole* real) {
  if (Terminal* terminal = real->terminal.get()) {
    return makeToneSink(line.sound, line.recordTonesPath,
                        [terminal] { terminal->requestBell(); });
  }
  const SoundMode sound =
      line.sound == SoundMode::Bell ? SoundMode::Auto : line.sound;
  return makeToneSink(sound, line.recordTonesPath, {});
}

}  // namespace

FileTableSettings interactiveFileTableSettings(const CommandLine& line) {
  FileTableSettings settings;
  settings.buffering = OutputBuffering::PerLine;
  settings.names = NameRules::Pc;
  settings.format = line.format;
  return settings;
}

int runInteractive(const CommandLine& line) {
  const bool onTerminal = standardStreamsAreTerminal();
  // Without either front, SDL is not even loaded: its drivers would report
  // their own failures first.
  if (line.front == FrontRequest::Either && !onTerminal && !displayNamed()) {
    std::string said = "linefitter: ";
    said += kFrontNeeded;
    printToStderr(said);
    return 1;
  }
  RealConsole real(chooseFront(line.front, onTerminal), line.squarePixels);
  try {
    real.sink = makeSink(line, &real);
  } catch (const std::runtime_error& failure) {
    // The name as coreutils shows one: nothing in it acts on the terminal.
    printToStderr("linefitter: " + quotedName(line.recordTonesPath) + ": " +
                  failure.what());
    return 1;
  }
  std::string why;
  const bool opened = openFront(line, &real, &why);
  // Without sound and without a recording, no tone takes any time.
  if (line.sound == SoundMode::Off && line.recordTonesPath.empty()) {
    real.tones = std::make_unique<SilentTones>();
  } else {
    real.tones = std::make_unique<TonePlayer>(&real.clock, real.sink.get());
  }
  Screen screen(real.display(), real.tones.get());
  FirstScreenThenSound keys(real.keySource(), real.sink.get());
  Keyboard keyboard(&keys);
  InteractiveDevices devices(&screen, &keyboard);
  KeyboardWait wait(&keyboard);
  // The front's threads (the key reader, the tone player, the frame ticker)
  // use only descriptors opened before a job's files.
  SystemFiles hostFiles(HostAccess{nullptr, &wait}, RegularFileWrites::InLine,
                        JobDescriptors::OpenersOwn);
  // The terminal front draws on standard output: an output named after that
  // terminal is shown as "SCRN:" is.
  if (real.terminal) hostFiles.showScreenOn(1);
  FileTable files(&devices, &hostFiles, std::filesystem::current_path(),
                  interactiveFileTableSettings(line));
  // The recording is the program's own: no job reads or empties it.
  if (!line.recordTonesPath.empty()) {
    if (auto recording = regularFileIdentity(line.recordTonesPath)) {
      files.reserveFile(*recording);
    }
  }
  Console console{&screen, &keyboard, real.tones.get(), &files};
  EngineSettings layout;
  layout.layout = line.layout;
  layout.host.fill = line.host.fill;
  Driver driver(&console, layout);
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
    printToStderr(exit.report);
    if (!opened) printToStderr(why);
    return exit.status;
  } catch (...) {
    // Nothing else is expected here; still, no thread may outlive the
    // keyboard and screen it feeds, and the terminal must come back.
    real.tearDown();
    throw;
  }
}

}  // namespace lf
