#pragma once

#include <string>
#include <vector>

#include "console/text_file.h"
#include "frontend/command_line.h"
#include "reformat/engine_settings.h"

namespace lf {

/// The descriptors the batch command works on: "-" (and, with --dos-names,
/// the devices "KYBD:" and "SCRN:") reaches the first two; failures go to
/// the third.
struct BatchDescriptors {
  int input = 0;
  int output = 1;
  int error = 2;
};

/// The file table of a batch job: gathered output, the names as host paths
/// (by the PC's rules with --dos-names) and the formats asked for.
FileTableSettings batchFileTableSettings(const CommandLine& line);

/// Where the results of a batch run go.
enum class BatchOutput {
  /// Standard output, or the file `outputPath` names, one input's result
  /// after the other.
  Joined,
  /// Every input is replaced by its own result.
  InPlace,
};

/// The jobs of a batch run: the inputs in turn ("-" is standard input),
/// where their results go, and the engine's settings (the margin, the mode
/// and what a word wider than the margin does).
struct BatchJobSettings {
  std::vector<std::string> inputPaths;
  BatchOutput output = BatchOutput::Joined;
  /// "-": standard output.
  std::string outputPath;
  EngineSettings engine;
};

BatchJobSettings batchJobSettings(const CommandLine& line);

/// The exit status that asks the caller to end the process as a SIGPIPE
/// would: the reader of standard output has gone.
inline constexpr int kBrokenPipeStatus = 128 + 13;

/// The engine for scripts: reformats every input in turn, each with its own
/// detected format, into standard output, a named output or (in place) its
/// own file. A named output is replaced only when every job into it has
/// succeeded, and left as it was otherwise. On standard output, every line
/// finished before a failure is written when the failure is reported on the
/// error descriptor, and a failed input is reported and the next one read.
/// Returns 0 finished, 1 word greater than margin, 2 a file that cannot be
/// opened, read or written (the greatest of every job's), 128+N stopped by
/// signal N, kBrokenPipeStatus when standard output's reader has gone.
int runBatchCommand(const CommandLine& line,
                    const BatchDescriptors& descriptors = {});

}  // namespace lf
