/*
 * Turns the arguments into one run and its exit status. Help and version are answered before a
 * program is chosen, so they work whatever standard input is. Usage errors from parsing, from the
 * choice and from the recording check all end in reportUsage, before either program has started.
 */
#include "frontend/program.h"

#include <cstdio>
#include <string>
#include <vector>

#include "frontend/batch_command.h"
#include "frontend/interactive.h"
#include "frontend/quoted_name.h"
#include "frontend/version_text.h"
#include "host/standard_streams.h"
#include "host/terminal_signals.h"
#include "host/wav_recorder.h"

namespace lf {
namespace {

constexpr int kBadUsage = 64;

int reportUsage(const UsageError& error) {
  std::fprintf(stderr, "linefitter: %s\nTry 'linefitter --help'.\n",
               error.message.c_str());
  return kBadUsage;
}

StandardInput currentStandardInput() {
  return standardInputIsTerminal() ? StandardInput::Terminal
                                   : StandardInput::NotTerminal;
}

}  // namespace

std::variant<ProgramChoice, UsageError> chooseProgram(const CommandLine& line,
                                                      StandardInput input) {
  // A requested front outweighs a pipe on standard input, but not an INPUT or a batch option:
  // --window alone on a pipe is interactive, while --window in.txt is batch and so meets the error
  // below.
  const bool batch = !line.names.empty() || !line.batchOption.empty() ||
                     (input == StandardInput::NotTerminal &&
                      line.front == FrontRequest::Either);
  if (!batch) return ProgramChoice::Interactive;
  if (!line.interactiveOption.empty()) {
    return UsageError{"--" + line.interactiveOption +
                      " is an option of the interactive program, not of the "
                      "batch command"};
  }
  return ProgramChoice::Batch;
}

int runProgram(int argc, char** argv) {
  // The range skips the program's own name, so argc must be at least 1.
  auto parsed =
      parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (const auto* error = std::get_if<UsageError>(&parsed)) {
    return reportUsage(*error);
  }
  const CommandLine& line = std::get<CommandLine>(parsed);
  if (line.help) {
    std::fputs(helpText().c_str(), stdout);
    return 0;
  }
  if (line.version) {
    std::fputs(versionText().c_str(), stdout);
    return 0;
  }
  auto choice = chooseProgram(line, currentStandardInput());
  if (const auto* error = std::get_if<UsageError>(&choice)) {
    return reportUsage(*error);
  }
  // Has to come before runInteractive, which hands this path to the tone sink it makes.
  if (!line.recordTonesPath.empty() &&
      !WavRecorder::mayRecordAt(line.recordTonesPath)) {
    return reportUsage(
        UsageError{"--record-tones: " + quotedName(line.recordTonesPath) +
                   " is not a WAV file; it stays as it is"});
  }
  if (std::get<ProgramChoice>(choice) == ProgramChoice::Interactive) {
    return runInteractive(line);
  }
  const int status = runBatchCommand(line);
  // The batch command only reports the broken pipe as a status; acting on it is left to this
  // outermost function.
  if (status == kBrokenPipeStatus) endAsBrokenPipe();
  return status;
}

}  // namespace lf
