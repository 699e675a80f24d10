#pragma once

#include <string>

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

/// The job of a batch run: INPUT and OUTPUT ("-" where not given) and the
/// engine's settings (the margin, the mode and what a word wider than the
/// margin does).
struct BatchJobSettings {
  std::string inputPath;
  std::string outputPath;
  EngineSettings engine;
};

BatchJobSettings batchJobSettings(const CommandLine& line);

/// The engine for scripts: reformats INPUT into OUTPUT. Every line finished
/// before a failure is in the output when the failure is reported on the
/// error descriptor. Returns 0 finished, 1 word greater than margin, 2
/// drive/file name error.
int runBatchCommand(const CommandLine& line,
                    const BatchDescriptors& descriptors = {});

}  // namespace lf
