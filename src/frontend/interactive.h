#pragma once

#include <string>
#include <vector>

#include "console/sound_mode.h"
#include "frontend/front_choice.h"

namespace lf {

/// The interactive program's own options.
struct InteractiveOptions {
  SoundMode sound = SoundMode::Auto;
  std::string recordTonesPath;  // --record-tones=FILE.wav; empty: none
  FrontRequest front = FrontRequest::Either;  // --terminal, --window
  bool squarePixels = false;                  // --square-pixels
};

/// True when `args` are nothing but "--sound=auto|bell|off",
/// "--record-tones=FILE", "--terminal", "--window" and "--square-pixels",
/// which fill `options` (the last of "--terminal" and "--window" counts). A
/// malformed one of these gives false with `error` set; any other argument
/// gives false with `error` empty (the batch command's).
bool parseInteractiveOptions(const std::vector<std::string>& args,
                             InteractiveOptions* options, std::string* error);

/// Runs the interactive program in the terminal or the window, as
/// `chooseFront` decides; returns the exit status. When the front cannot be
/// opened, the program's failure report is followed by a line saying what
/// is needed.
int runInteractive(const InteractiveOptions& options);

}  // namespace lf
