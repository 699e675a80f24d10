#pragma once

#include "console/screen.h"

namespace lf {

/// The colours of the main form and its status area, shared by the screens,
/// the field editor and the job's reports.
namespace form_colours {
/// Yellow on blue: prompts, counters and the escape hint; the colours in
/// force between writes.
inline constexpr Colours kNormal{14, 1, 1};
/// Bright white on blue: answers, status messages and progress labels.
inline constexpr Colours kHighlight{15, 1, 1};
/// Cyan on blue: the rules across the form.
inline constexpr Colours kRule{3, 1, 1};
/// Cyan on red: the rules of the title band.
inline constexpr Colours kTitleRule{3, 4, 4};
/// Bright white on red: the title band itself.
inline constexpr Colours kTitle{15, 4, 4};
}  // namespace form_colours

}  // namespace lf
