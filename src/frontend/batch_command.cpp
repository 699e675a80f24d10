#include "frontend/batch_command.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>

#include "console/run_failure.h"
#include "console/text_file.h"
#include "frontend/batch_signals.h"
#include "host/host_files.h"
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

void writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return;  // Nowhere left to report to.
    }
    text.remove_prefix(static_cast<size_t>(written));
  }
}

class BatchJob {
 public:
  BatchJob(const CommandLine& line, const BatchDescriptors& descriptors)
      : descriptors_(descriptors),
        devices_(descriptors.input, descriptors.output, host()),
        // The gathered blocks go to a regular output file from a thread
        // of their own, while the job makes the next.
        hostFiles_(host(), RegularFileWrites::Behind),
        files_(&devices_, &hostFiles_, std::filesystem::current_path(),
               batchFileTableSettings(line)),
        settings_(batchJobSettings(line)),
        stage_(&files_, &signals_),
        engine_(&files_, &stage_, &stage_) {}

  int run() {
    try {
      openInput();
      // A margin only the host layout takes is refused before the output
      // is touched, once the input's format has chosen the PC layout.
      if (chosenLayout(settings_.engine,
                       files_.format(FileTable::kInputFile)) == Layout::Pc &&
          settings_.engine.marginWidth > CommandLine::kMaxPcMargin) {
        files_.closeAllFiles();
        writeAll(descriptors_.error,
                 "linefitter: " + displayName(FileTable::kInputFile) +
                     ": the PC layout of its PC line ends takes a margin "
                     "from 2 to 255, not " +
                     std::to_string(settings_.engine.marginWidth) +
                     " (--layout=host keeps the host's)\n");
        return kUsageError;
      }
      openOutput();
      engine_.reformatJob(settings_.engine, stage_, stage_);
      finish();
      return kFinished;
    } catch (const WordTooLong& failure) {
      const WordTooLong word = failure;
      // Closing hands the gathered lines over before the report.
      try {
        files_.closeAllFiles();
      } catch (const RunFailure& closing) {
        reportWordTooLong(word);
        reportFileFailure(closing);
        return kFileError;
      }
      reportWordTooLong(word);
      return kWordTooLong;
    } catch (const BatchStopped& stop) {
      return stopped(stop.signal);
    } catch (const RunFailure& failure) {
      try {
        files_.closeAllFiles();
      } catch (const RunFailure&) {
        // The first failure is the one reported.
      }
      reportFileFailure(failure);
      return kFileError;
    }
  }

 private:
  void openInput() {
    if (settings_.inputPath == "-") {
      files_.openStream(FileTable::kInputFile, "-",
                        borrowDescriptorInput(descriptors_.input, host()));
    } else {
      files_.openForReading(FileTable::kInputFile, settings_.inputPath);
    }
  }

  void openOutput() {
    if (settings_.outputPath == "-") {
      files_.openStream(FileTable::kOutputFile, "-",
                        borrowDescriptorOutput(descriptors_.output, host()));
    } else {
      files_.openForWriting(FileTable::kOutputFile, settings_.outputPath);
    }
  }

  HostAccess host() { return HostAccess{nullptr, &signals_}; }

  // Stopped by `signal` between two lines: the lines gathered so far are
  // handed over by closing, so the output ends at a line end, unless a
  // further signal cuts that short too.
  int stopped(int signal) {
    signals_.acknowledge();
    try {
      files_.closeAllFiles();
    } catch (const RunFailure& failure) {
      reportFileFailure(failure);
    } catch (const BatchStopped&) {
      // Closed as far as it went; the descriptors go with the table.
    }
    writeAll(descriptors_.error,
             "linefitter: stopped by " + BatchSignals::nameOf(signal) + "\n");
    return 128 + signal;
  }

  // The held text is written as it stands, then input and output close.
  void finish() {
    engine_.finishInput();
    files_.closeFile(FileTable::kInputFile);
    files_.closeFile(FileTable::kOutputFile);
  }

  std::string displayName(int fileNumber) const {
    const std::string& name = fileNumber == FileTable::kInputFile
                                  ? settings_.inputPath
                                  : settings_.outputPath;
    if (name != "-") return name;
    return fileNumber == FileTable::kInputFile ? "standard input"
                                               : "standard output";
  }

  void reportFileFailure(const RunFailure& failure) {
    std::string line = "linefitter: * Drive/File Name Error *";
    if (failure.fileNumber == FileTable::kInputFile ||
        failure.fileNumber == FileTable::kOutputFile) {
      line += ": " + displayName(failure.fileNumber);
    }
    if (!failure.reason.empty()) line += ": " + failure.reason;
    line += " (kind " + std::to_string(kindNumber(failure.kind)) + ")\n";
    writeAll(descriptors_.error, line);
  }

  void reportWordTooLong(const WordTooLong& word) {
    writeAll(descriptors_.error,
             "linefitter: * Word Greater Than Margin *: " +
                 displayName(FileTable::kInputFile) + ": line " +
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
  FileTable files_;
  BatchJobSettings settings_;
  FileOutputStage stage_;
  Engine engine_;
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
  settings.inputPath = line.names.empty() ? "-" : line.names[0];
  settings.outputPath = line.names.size() > 1 ? line.names[1] : "-";
  settings.engine.marginWidth = line.margin;
  settings.engine.mode = line.marked ? MarkMode::Marked : MarkMode::Plain;
  settings.engine.longWords = line.longWords;
  settings.engine.layout = line.layout;
  settings.engine.host = line.host;
  return settings;
}

int runBatchCommand(const CommandLine& line,
                    const BatchDescriptors& descriptors) {
  BatchJob job(line, descriptors);
  return job.run();
}

}  // namespace lf
