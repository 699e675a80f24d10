#pragma once

#include <string>
#include <vector>

#include "console/sound_mode.h"

namespace lf {

/// The interactive program's own options.
struct InteractiveOptions {
  SoundMode sound = SoundMode::Auto;
  std::string recordTonesPath;  // --record-tones=FILE.wav; empty: none
};

/// True when `args` are nothing but "--sound=auto|bell|off" and
/// "--record-tones=FILE", which fill `options`. A malformed one of these
/// gives false with `error` set; any other argument gives false with `error`
/// empty (the batch command's).
bool parseInteractiveOptions(const std::vector<std::string>& args,
                             InteractiveOptions* options, std::string* error);

/// Runs the interactive program on the terminal; returns the exit status.
int runInteractive(const InteractiveOptions& options);

}  // namespace lf
