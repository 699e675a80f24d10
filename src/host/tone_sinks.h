#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "console/sound_mode.h"
#include "console/tone_sink.h"

namespace lf {

/// The sink for the program's options: a WAV recording at `recordPath` when
/// it is not empty, else silence for SoundMode::Off, the bell for
/// SoundMode::Bell, and SDL2 audio for SoundMode::Auto where a device opens
/// (the bell where none does), opened beside the program once it is told
/// to prepare (DeferredSink).
/// `ringBell` rings the terminal bell; it must be safe to call from the
/// player's thread. Without one (a front that has no bell) silence stands in
/// for the bell. Throws std::runtime_error when the recording cannot be
/// created.
std::unique_ptr<ToneSink> makeToneSink(SoundMode mode,
                                       const std::filesystem::path& recordPath,
                                       std::function<void()> ringBell);

}  // namespace lf
