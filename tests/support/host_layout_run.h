#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/text_format.h"
#include "reformat/engine_settings.h"

namespace lf::test {

/// What a job made of its input: the output's bytes (lines ended by line
/// feeds) and, where a word too long for the margin ended it, that word's
/// columns.
struct LayoutRun {
  std::string output;
  std::optional<size_t> wordTooLong;
};

/// Runs one job of the engine over `input`, read in `format` (detected
/// where left open), with the output collected in memory.
LayoutRun runLayout(std::string_view input, const EngineSettings& settings,
                    const FormatChoice& format = {});

/// `settings` for the host layout at `margin`, the rest at their defaults.
EngineSettings hostSettings(int margin);

}  // namespace lf::test
