#pragma once

#include <optional>
#include <string>

namespace lf {

/// What a word wider than the margin does: end the job with the
/// word-too-long failure, or stand on an output line of its own.
enum class LongWords { Stop, Keep };

/// Plain mode writes paragraphs as they fill; marked mode also puts "+" in
/// front of the last line of a paragraph that an empty line ends, for
/// Pagefitter.
enum class MarkMode { Plain, Marked };

/// The rules a job lays its text out by. The PC's drop dot-command lines,
/// trim every line, join every text line into its paragraph and indent a
/// paragraph by three blanks instead of an empty line. The host's keep
/// every character but white space at a break, every empty line, and the
/// shape of the text: indentation, quote and comment prefixes, list items,
/// and code blocks, tables and rules left alone.
enum class Layout {
  /// The PC's layout for an input with PC line ends, the host's for one
  /// with Unix line ends; the PC's in marked mode.
  Auto,
  Pc,
  Host,
};

/// How a paragraph of the host layout is cut into lines: as many words on
/// each line as fit (greedy), or the breaks that make the squared
/// shortfalls of its lines from the goal least, the last line free
/// (optimal).
enum class FillMethod { Greedy, Optimal };

/// The host layout's own settings, with fmt's meaning where fmt has them.
struct HostLayoutSettings {
  /// Only lines that begin with this text are reformatted; the others are
  /// written as they stand. Empty: every line.
  std::string prefix;
  /// One blank between words and two after a sentence's end.
  bool uniformSpacing = false;
  /// Long lines are split, short ones never joined.
  bool splitOnly = false;
  /// The indentation of a paragraph's first two lines is kept; its later
  /// lines take the second line's.
  bool crownMargin = false;
  /// As crownMargin, but a paragraph's second line must be indented
  /// differently from its first.
  bool taggedParagraph = false;
  /// The width the optimal fill aims at; nothing: the margin.
  std::optional<int> goal;
  FillMethod fill = FillMethod::Greedy;
};

/// What one job of the engine runs with, made once before the job and fixed
/// until its end.
struct EngineSettings {
  /// The greatest length of an output line, in columns.
  int marginWidth = 0;
  MarkMode mode = MarkMode::Plain;
  /// Nothing: the layout's own default, stop in the PC layout and keep in
  /// the host's.
  std::optional<LongWords> longWords;
  Layout layout = Layout::Auto;
  HostLayoutSettings host;

  /// The column at which every search for a break blank begins: a word
  /// that ends exactly at the margin still fits.
  int breakScanStart() const { return marginWidth + 1; }
};

}  // namespace lf
