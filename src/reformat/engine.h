#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

#include "console/utf8_rules.h"
#include "reformat/engine_settings.h"
#include "reformat/host_layout.h"
#include "reformat/word_too_long.h"

namespace lf {

class FileOutputStage;
class FileTable;
class InputProgress;
class OutputStage;

/// The engine's state; it outlives a job.
struct EngineState {
  std::string workLine;   // the text being fitted
  std::string carryLine;  // text waiting to be joined with the next line
  std::string outLine;    // a line handed to emitLine that is built for it
  bool paragraphFlag = false;
};

/// Re-flows the lines of the job's input file into output lines of at most
/// `marginWidth` characters, through an output stage, telling `progress` of
/// every line it reads, in the layout the job's settings choose (the PC's
/// here, the host's through HostLayout). Owns its state, which outlives a
/// job.
class Engine {
 public:
  Engine(FileTable* files, InputProgress* progress, OutputStage* output);

  /// Runs one job under `settings` until the input is at its end and
  /// returns; the caller then runs finishJob. Ends early only by an
  /// exception: WordTooLong, RunFailure, or whatever the output stage or the
  /// progress throws.
  void reformatJob(const EngineSettings& settings);
  /// reformatJob through `progress` and `stage`, the progress and the
  /// output stage given at construction, called as the types they are:
  /// the batch command's FileOutputStage, which is both, without a virtual
  /// call per line. Defined for the interfaces and for FileOutputStage as
  /// both.
  template <typename Progress, typename Stage>
  void reformatJob(const EngineSettings& settings, Progress& progress,
                   Stage& stage);
  /// The end of the input: a non-empty `carryLine` is copied to `outLine`,
  /// emptied and handed to the output stage, unchanged (no "+" in either
  /// mode). Throws whatever the output stage throws.
  void finishInput();
  /// Empties `carryLine`: the held text of a stopped job is never written.
  void discardHeldText();
  /// Before the next job: empties `carryLine` and clears `paragraphFlag`.
  void reset();
  const EngineState& state() const { return state_; }

 private:
  // Three blanks in front of `workLine`; clears `paragraphFlag`.
  void openParagraph();
  // Whether a word wider than the margin ends the job, which is the PC
  // layout's default, or stands on a line of its own.
  bool stopsAtLongWord() const {
    return settings_.longWords.value_or(LongWords::Stop) == LongWords::Stop;
  }
  // The PC layout's job through `progress` and `stage`, under the text
  // rules of the input's encoding.
  template <typename Progress, typename Stage>
  void reformatPc(Progress& progress, Stage& stage);
  // One job of the PC layout: its main loop and the loop's steps.
  template <typename Rules, typename Progress, typename Stage>
  class PcJob;
  // Runs a PcJob. Never inlined into its caller, where the compiler's
  // budget for inlining into one function would be shared with the loop of
  // the other rules.
  template <typename Rules, typename Progress, typename Stage>
  [[gnu::noinline]] void runPc(Rules& rules, Progress& progress, Stage& stage);
  // The carried text, a blank and `line` fitted as one text under the
  // byte rules `Bytes` without joining them: a line across both is handed
  // on in its two parts, and a short rest of `line` stays carried in
  // place. Inline in the main loop, as most lines of running text take it.
  template <typename Bytes, typename Stage>
  [[gnu::always_inline]] inline void fitJoined(Stage& stage,
                                               std::string_view line,
                                               size_t margin);
  // The line of `head`, a blank and `tail`: the batch command's stage
  // takes it in its parts, any other as one line built in `outLine`.
  // Inline, so that a stage that writes the line at once has one return
  // fewer to come back through from the system call.
  static void emitJoined(FileOutputStage& stage, std::string_view head,
                         std::string_view tail);
  [[gnu::always_inline]] inline void emitJoined(OutputStage& stage,
                                                std::string_view head,
                                                std::string_view tail);
  // Emits or carries `text`, cutting it at the last place to break within
  // the margin for as long as it is wider than the margin.
  template <typename Rules, typename Stage>
  void fitText(Rules& rules, Stage& stage, std::string_view text,
               size_t margin);
  // Where `text`, wider than the margin, is cut: the last place to break
  // within the margin or, where there is none, the end of its first word,
  // which is kept whole or raises WordTooLong.
  template <typename Rules>
  [[gnu::always_inline]] inline size_t breakPlace(Rules& rules,
                                                  std::string_view text);

  // Moves text carried in place into `carryLine`.
  void holdCarried();
  // The carried text, from where it lies, with nothing left held: text in
  // `carryLine` moves to `workLine`, trading storage, not copied. Valid
  // until `workLine` is next written or the reader moves on.
  std::string_view releaseCarried();

  EngineSettings settings_;
  EngineState state_;
  HostLayout host_;
  // The job runs in the host layout.
  bool hostJob_ = false;
  // The carried text while it still lies where the reader handed it out,
  // valid until the reader is next asked for anything but a line that
  // lies whole in its fetched bytes, or a paragraph's two blanks of
  // indentation, which are never copied; only this or `carryLine` holds
  // text.
  std::string_view carriedInPlace_;
  FileTable* files_;
  InputProgress* progress_;
  OutputStage* output_;
  Utf8Rules utf8_;
};

}  // namespace lf
