#pragma once

#include <string>
#include <string_view>

namespace lf {
class Screen;
}

namespace lf::e2e {

/// Draws the named picture on a 40-column screen model: the print, wrap and
/// scroll cases ("fit-at-22", "scroll-at-23", "39-at-23", "endline-at-24",
/// "wrap-item", "bottom-right"), "frame" (colours, blink, border, row 25)
/// and "glyphs" (every code that is a glyph). The console demo shows them
/// in a real terminal; tests draw the same on a model to compare. False for
/// an unknown name.
bool drawScenario(std::string_view name, Screen* screen);

/// Every code page 437 code that prints as a glyph (all but the controls the
/// screen acts on), in order: what "glyphs" prints from row 1, column 1.
std::string glyphCodes();

}  // namespace lf::e2e
