#pragma once

namespace lf {

/// How tones reach the user: SDL2 audio where a device opens (else the
/// terminal bell), the terminal bell only, or not at all. Timing is kept in
/// every mode.
enum class SoundMode { Auto, Bell, Off };

}  // namespace lf
