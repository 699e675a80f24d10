#pragma once

namespace lf {

/// What a word wider than the margin does: end the job with the
/// word-too-long failure, or stand on an output line of its own.
enum class LongWords { Stop, Keep };

/// Plain mode writes paragraphs as they fill; marked mode also puts "+" in
/// front of the last line of a paragraph that an empty line ends, for
/// Pagefitter.
enum class MarkMode { Plain, Marked };

/// What one job of the engine runs with, made once before the job and fixed
/// until its end.
struct EngineSettings {
  /// The greatest length of an output line, in columns.
  int marginWidth = 0;
  MarkMode mode = MarkMode::Plain;
  LongWords longWords = LongWords::Stop;

  /// The column at which every search for a break blank begins: a word
  /// that ends exactly at the margin still fits.
  int breakScanStart() const { return marginWidth + 1; }
};

}  // namespace lf
