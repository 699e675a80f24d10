#include "frontend/batch_command.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "console/pc_text_losses.h"
#include "console/run_failure.h"
#include "console/text_file.h"
#include "frontend/quoted_name.h"
#include "host/batch_signals.h"
#include "host/host_files.h"
#include "host/named_output.h"
#include "host/standard_streams.h"
#include "host/stdio_devices.h"
#include "host/system_files.h"
#include "reformat/engine.h"
#include "reformat/engine_settings.h"
#include "reformat/file_output_stage.h"
#include "reformat/host_layout.h"

namespace lf {

namespace {

constexpr int kFinished = 0;
constexpr int kWordTooLong = 1;
constexpr int kFileError = 2;
constexpr int kUsageError = 64;

// A failure that ends the whole run, not only its input's job: the output
// cannot be written.
struct OutputFailed {
  RunFailure failure;
};

// What the PC's rules dropped from one job's input, by the first line
// each way: told once per job on the error descriptor, with how to keep it.
class LossNotes : public PcTextLosses {
 public:
  explicit LossNotes(const FileOutputStage* stage) : stage_(stage) {}

  void edgeCharacterDropped(bool counted) override {
    note(&edgeLine_, counted);
  }
  void lineReadInPieces() override { note(&pieceLine_, true); }

  /// The lines of the report, "" when nothing was dropped; forgets them.
  std::string takeReport(const std::string& name) {
    std::string report;
    if (edgeLine_) {
      report += "linefitter: " + name + ": line " + std::to_string(*edgeLine_) +
                ": the PC's rules drop characters above 126 at the ends of "
                "lines; --layout=host or --encoding=utf-8 keeps them\n";
    }
    if (pieceLine_) {
      report += "linefitter: " + name + ": line " +
                std::to_string(*pieceLine_) +
                ": the PC's rules read a line over 255 bytes in pieces, "
                "trimming each and dropping one that starts with \".\"; "
                "--layout=host or --encoding=utf-8 keeps it whole\n";
    }
    edgeLine_.reset();
    pieceLine_.reset();
    return report;
  }

 private:
  void note(std::optional<uint64_t>* line, bool counted) {
    if (!*line) *line = stage_->counters().inputLineCount + (counted ? 0 : 1);
  }

  const FileOutputStage* stage_;
  std::optional<uint64_t> edgeLine_;
  std::optional<uint64_t> pieceLine_;
};

class BatchRun {
 public:
  BatchRun(const CommandLine& line, const BatchDescriptors& descriptors)
      : descriptors_(descriptors),
        devices_(descriptors.input, descriptors.output, host()),
        // The gathered blocks go to a regular output file from a thread
        // of their own, while the job makes the next.
        hostFiles_(host(), RegularFileWrites::Behind),
        files_(&devices_, &hostFiles_, std::filesystem::current_path(),
               batchFileTableSettings(line)),
        settings_(batchJobSettings(line)),
        stage_(&files_, &signals_),
        engine_(&files_, &stage_, &stage_),
        losses_(&stage_) {
    files_.watchPcTextLosses(&losses_);
  }

  int run() {
    try {
      return settings_.output == BatchOutput::InPlace ? runInPlace()
                                                      : runJoined();
    } catch (const BatchStopped& stop) {
      return stopped(stop.signal);
    }
  }

 private:
  HostAccess host() { return HostAccess{nullptr, &signals_}; }

  // Every input in turn into one output, opened with the first input that
  // opens. A named output is given its results only when all succeed.
  int runJoined() {
    const bool named = settings_.outputPath != "-";
    int status = kFinished;
    try {
      prepareOutput();
      for (const std::string& input : settings_.inputPaths) {
        status = std::max(status, reformatInput(input));
        if (named && status != kFinished) break;
      }
      if (named && status != kFinished) {
        closeAfterFailure();
      } else {
        closeOutput();
      }
    } catch (const OutputFailed& failed) {
      closeAfterFailure();
      if (!named && failed.failure.hostError == EPIPE) {
        return kBrokenPipeStatus;
      }
      reportFileFailure(failed.failure);
      return kFileError;
    }
    return status;
  }

  // Every input into a new file of its own, which replaces it on success.
  int runInPlace() {
    int status = kFinished;
    for (const std::string& input : settings_.inputPaths) {
      try {
        inputPath_ = input;
        prepareOutput();
        const int job = reformatInput(input);
        status = std::max(status, job);
        if (job == kFinished) {
          closeOutput();
        } else {
          closeAfterFailure();
        }
      } catch (const OutputFailed& failed) {
        closeAfterFailure();
        reportFileFailure(failed.failure);
        status = kFileError;
      }
      namedOutput_.reset();
    }
    return status;
  }

  // The job of one input, through to the end of its text; the output stays
  // open for the next. Returns its status; a failure of the output is
  // raised as OutputFailed.
  int reformatInput(const std::string& path) {
    inputPath_ = path;
    engine_.reset();
    stage_.resetCounters();
    const int status = runInput(path);
    writeAllTo(descriptors_.error,
               losses_.takeReport(displayName(FileTable::kInputFile)));
    return status;
  }

  int runInput(const std::string& path) {
    try {
      openInput(path);
      // A margin only the host layout takes is refused before anything of
      // this input is written, once its format has chosen the PC layout.
      if (chosenLayout(settings_.engine,
                       files_.format(FileTable::kInputFile)) == Layout::Pc &&
          settings_.engine.marginWidth > CommandLine::kMaxPcMargin) {
        files_.closeFile(FileTable::kInputFile);
        writeAllTo(descriptors_.error,
                   "linefitter: " + displayName(FileTable::kInputFile) +
                       ": the PC layout of its PC line ends takes a margin "
                       "from 2 to 255, not " +
                       std::to_string(settings_.engine.marginWidth) +
                       " (--layout=host keeps the host's)\n");
        return kUsageError;
      }
      if (!files_.isOpen(FileTable::kOutputFile)) {
        openOutput();
      } else {
        files_.followInputFormat(FileTable::kOutputFile);
      }
      engine_.reformatJob(settings_.engine, stage_, stage_);
      engine_.finishInput();
      files_.closeFile(FileTable::kInputFile);
      return kFinished;
    } catch (const WordTooLong& word) {
      const WordTooLong found = word;
      const std::optional<RunFailure> handing = closeInputAfterFailure();
      reportWordTooLong(found);
      if (handing) throw OutputFailed{*handing};
      return kWordTooLong;
    } catch (const RunFailure& failure) {
      if (failure.fileNumber == FileTable::kOutputFile) {
        throw OutputFailed{failure};
      }
      const std::optional<RunFailure> handing = closeInputAfterFailure();
      reportFileFailure(failure);
      if (handing) throw OutputFailed{*handing};
      return kFileError;
    }
  }

  void openInput(const std::string& path) {
    if (path == "-") {
      files_.openStream(FileTable::kInputFile, "-",
                        borrowDescriptorInput(descriptors_.input, host()));
    } else {
      files_.openForReading(FileTable::kInputFile, path);
    }
  }

  // A named file is checked and its new file made (NamedOutput) before any
  // input is read: what cannot be written is told before any work.
  void prepareOutput() {
    const std::string& name = outputName();
    if (name == "-") return;
    try {
      const std::optional<std::filesystem::path> path = files_.hostFileOf(name);
      if (!path) return;  // a device, opened as a stream
      const bool inPlace = settings_.output == BatchOutput::InPlace;
      namedOutput_ = std::make_unique<NamedOutput>(
          *path, inPlace ? NamedOutputUse::InPlace : NamedOutputUse::Output,
          inPlace ? std::vector<FileIdentity>{} : inputIdentities(), host(),
          RegularFileWrites::Behind);
    } catch (const RunFailure& failure) {
      throw OutputFailed{
          failure.raisedBy("openForWriting", FileTable::kOutputFile)};
    }
  }

  // Opened after the first input, whose format it takes. Standard output
  // and devices are written as they are; a named file through its new one.
  void openOutput() {
    const std::string& name = outputName();
    try {
      if (name == "-") {
        files_.openStream(FileTable::kOutputFile, "-",
                          borrowDescriptorOutput(descriptors_.output, host(),
                                                 RegularFileWrites::Behind));
      } else if (namedOutput_) {
        files_.openStream(FileTable::kOutputFile, name,
                          namedOutput_->takeStream());
      } else {
        files_.openForWriting(FileTable::kOutputFile, name);
      }
    } catch (const RunFailure& failure) {
      throw OutputFailed{
          failure.raisedBy("openForWriting", FileTable::kOutputFile)};
    }
  }

  // The host files of every input named, for the output to be none of.
  std::vector<FileIdentity> inputIdentities() const {
    std::vector<FileIdentity> identities;
    for (const std::string& input : settings_.inputPaths) {
      std::optional<FileIdentity> identity;
      if (input == "-") {
        identity = descriptorIdentity(descriptors_.input);
      } else if (auto path = files_.hostFileOf(input)) {
        identity = regularFileIdentity(*path);
      }
      if (identity) identities.push_back(*identity);
    }
    return identities;
  }

  // The output of the jobs so far is complete: closed, and a named one put
  // in its target's place.
  void closeOutput() {
    try {
      files_.closeFile(FileTable::kOutputFile);
      if (namedOutput_) namedOutput_->commit();
    } catch (const RunFailure& failure) {
      throw OutputFailed{failure.raisedBy("closeFile", FileTable::kOutputFile)};
    }
  }

  // After a failed job: the input is closed, and the lines gathered so far
  // are handed over before the failure is reported. Tells how handing them
  // over failed, if it did.
  std::optional<RunFailure> closeInputAfterFailure() {
    try {
      files_.closeFile(FileTable::kInputFile);
    } catch (const RunFailure&) {
      // The job's own failure is the one reported.
    }
    try {
      files_.flushOutputs();
    } catch (const RunFailure& failure) {
      return failure;
    }
    return std::nullopt;
  }

  void closeAfterFailure() {
    try {
      files_.closeAllFiles();
    } catch (const RunFailure&) {
      // The first failure is the one reported.
    }
  }

  // Stopped by `signal` between two lines: the lines gathered so far are
  // handed over by closing, so the output ends at a line end, unless a
  // further signal cuts that short too. A named output is left as it was.
  int stopped(int signal) {
    signals_.acknowledge();
    try {
      files_.closeAllFiles();
    } catch (const RunFailure& failure) {
      reportFileFailure(failure);
    } catch (const BatchStopped&) {
      // Closed as far as it went; the descriptors go with the table.
    }
    namedOutput_.reset();
    writeAllTo(descriptors_.error,
               "linefitter: stopped by " + BatchSignals::nameOf(signal) + "\n");
    return 128 + signal;
  }

  const std::string& outputName() const {
    return settings_.output == BatchOutput::InPlace ? inputPath_
                                                    : settings_.outputPath;
  }

  std::string displayName(int fileNumber) const {
    const std::string& name =
        fileNumber == FileTable::kInputFile ? inputPath_ : outputName();
    if (name != "-") return quotedName(name);
    return fileNumber == FileTable::kInputFile ? "standard input"
                                               : "standard output";
  }

  void reportFileFailure(const RunFailure& failure) {
    std::string line = "linefitter: ";
    if (failure.fileNumber == FileTable::kInputFile ||
        failure.fileNumber == FileTable::kOutputFile) {
      line += displayName(failure.fileNumber) + ": ";
    }
    line += failure.reason.empty() ? failure.step + " failed" : failure.reason;
    writeAllTo(descriptors_.error, line + "\n");
  }

  void reportWordTooLong(const WordTooLong& word) {
    writeAllTo(descriptors_.error,
               "linefitter: " + displayName(FileTable::kInputFile) + ": line " +
                   std::to_string(stage_.counters().inputLineCount) +
                   ": a word of " + (word.longerThanBlock ? "more than " : "") +
                   std::to_string(word.wordLength) +
                   " columns is wider than the margin " +
                   std::to_string(settings_.engine.marginWidth) + "\n");
  }

  BatchDescriptors descriptors_;
  BatchSignals signals_;
  StdioDevices devices_;
  SystemFiles hostFiles_;
  // Declared before the table, so that the table's files are closed before
  // an uncommitted new file is removed.
  std::unique_ptr<NamedOutput> namedOutput_;
  FileTable files_;
  BatchJobSettings settings_;
  FileOutputStage stage_;
  Engine engine_;
  LossNotes losses_;
  std::string inputPath_;
};

}  // namespace

FileTableSettings batchFileTableSettings(const CommandLine& line) {
  FileTableSettings settings;
  settings.buffering = OutputBuffering::Gathered;
  settings.names = line.dosNames ? NameRules::Pc : NameRules::Host;
  settings.format = line.format;
  return settings;
}

BatchJobSettings batchJobSettings(const CommandLine& line) {
  BatchJobSettings settings;
  settings.inputPaths = line.names;
  if (settings.inputPaths.empty()) settings.inputPaths.push_back("-");
  settings.output = line.inPlace ? BatchOutput::InPlace : BatchOutput::Joined;
  settings.outputPath = line.outputPath.empty() ? "-" : line.outputPath;
  settings.engine.marginWidth = line.margin;
  settings.engine.mode = line.marked ? MarkMode::Marked : MarkMode::Plain;
  settings.engine.longWords = line.longWords;
  settings.engine.layout = line.layout;
  settings.engine.host = line.host;
  return settings;
}

int runBatchCommand(const CommandLine& line,
                    const BatchDescriptors& descriptors) {
  BatchRun run(line, descriptors);
  return run.run();
}

}  // namespace lf
