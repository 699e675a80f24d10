#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "console/text_format.h"
#include "reformat/engine_settings.h"
#include "reformat/line_shape.h"
#include "reformat/paragraph_fill.h"

namespace lf {

class FileTable;
class InputProgress;
class OutputStage;
enum class PieceEnd;

/// The layout a job runs under: the PC's in marked mode, and otherwise
/// `settings.layout`, with auto meaning the PC's for PC line ends and the
/// host's for Unix ones.
Layout chosenLayout(const EngineSettings& settings, const TextFormat& input);

/// The host layout: reads the job's input a line at a time, finds its
/// paragraphs by their prefixes and indentation, hands each paragraph's
/// text to a fill and writes the fill's lines behind the paragraph's
/// prefix; empty lines, fenced and indented code blocks, tables, rules and
/// the lines outside the --prefix are written as they stand. Nothing but
/// white space at a break is ever dropped.
class HostLayout : private FilledLines {
 public:
  HostLayout(FileTable* files, InputProgress* progress, OutputStage* output);
  ~HostLayout() override;
  HostLayout(const HostLayout&) = delete;
  HostLayout& operator=(const HostLayout&) = delete;

  /// Runs one job until the input is at its end and returns; the caller
  /// then runs finishInput. Ends early only by an exception: WordTooLong,
  /// RunFailure, or whatever the output stage or the progress throws.
  void reformatJob(const EngineSettings& settings);
  /// The end of the input: the paragraph still held is written.
  void finishInput();
  /// The held paragraph of a stopped job is dropped, never written.
  void discardHeldText();
  /// Before the next job: nothing held, no block open.
  void reset();

 private:
  // The fill's lines, behind the paragraph's prefix.
  void line(std::string_view text, bool first) override;

  // Reads the next line or piece through the reader's slow path and takes
  // it; tells whether its line goes on.
  bool takeRead(bool midLine);
  // The first piece of an input line, and the later pieces of one too
  // long for a block.
  void takeLine(std::string_view line, PieceEnd end);
  void takePiece(std::string_view piece, PieceEnd end);
  // Inside a fence or an indented code block: whether the line is one of
  // the block's, written as it stands.
  bool takenByBlock(std::string_view line, PieceEnd end);
  void takeShaped(const LineShape& shape, std::string_view line, PieceEnd end);
  // A line written as it stands, or its first piece.
  void writeAsItStands(std::string_view line, PieceEnd end);
  // Whether a text line of `shape` joins the open paragraph.
  bool joins(const LineShape& shape) const;
  void openParagraph(const LineShape& shape, std::string_view line);
  void joinParagraph(const LineShape& shape);
  // Hands the fill the paragraph's shape and the first line held for it,
  // once the later lines' indentation is known.
  void startFill();
  // The first line held for the fill goes into storage of its own before
  // the reader's block may change.
  void keepHeldFirst();
  // The next segment of the paragraph's text, and what joins it to the
  // one before.
  void addText(std::string_view text, bool newLine);
  void endParagraph();
  // A word longer than a block: the lines before it are written, then the
  // word's pieces.
  void startLongWord(std::string_view part);
  // The columns of `lead`, a paragraph's prefix, indentation and item.
  size_t leadColumns(std::string_view lead) const;
  FillShape fillShape() const;

  FileTable* files_;
  InputProgress* progress_;
  OutputStage* output_;
  EngineSettings settings_;
  bool utf8_ = false;
  std::unique_ptr<ParagraphFill> fill_;
  std::string outLine_;
  // Text rewritten for --uniform-spacing.
  std::string spaced_;

  // The open paragraph: its key, the leads of its first and later lines
  // and how many input lines it has taken.
  bool open_ = false;
  std::string key_;
  std::string firstLead_;
  std::string restLead_;
  // The columns of the first line's key and indentation, of its whole
  // lead (an item's marker too) and of the later lines' lead.
  size_t firstColumns_ = 0;
  size_t firstLeadColumns_ = 0;
  size_t restColumns_ = 0;
  size_t inputLines_ = 0;
  bool item_ = false;
  // The fill has the paragraph; before that its first line's text is held
  // in `firstText_`: in the reader's block while lines are taken where they
  // lie there, and otherwise in `heldFirst_`.
  bool filling_ = false;
  std::string_view firstText_;
  std::string heldFirst_;
  // The line being taken lies in the reader's block.
  bool inPlace_ = false;
  // The paragraph's text so far ends a sentence, or with a wide character.
  bool endsSentence_ = false;
  bool endsWide_ = false;
  // A line of the paragraph has been written outside the fill (before a
  // word longer than a block).
  bool lineWritten_ = false;

  // What the lines before have opened.
  bool markdown_ = false;
  bool inBlockComment_ = false;
  bool afterBlank_ = false;
  char fenceChar_ = '\0';
  size_t fenceLength_ = 0;
  // An indented code block: lines at least this many columns deep.
  size_t codeColumns_ = 0;
  bool inCode_ = false;
  // The later lines' columns of the last paragraph, which an indented code
  // block is measured from.
  size_t lastColumns_ = 0;

  // How the pieces of a line too long for a block go on.
  enum class PieceMode { AsItStands, Text, LongWord };
  PieceMode pieceMode_ = PieceMode::Text;
  std::string pendingJoint_;
  // The start of a line too long for a block, held until a piece brings
  // text, and that start joined to the piece.
  std::string lineStart_;
  std::string joinedStart_;
};

}  // namespace lf
