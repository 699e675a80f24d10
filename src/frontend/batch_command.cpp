#include "frontend/batch_command.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string_view>

#include "console/host_files.h"
#include "console/run_failure.h"
#include "console/stdio_devices.h"
#include "console/text_file.h"
#include "frontend/batch_signals.h"
#include "reformat/counters.h"
#include "reformat/engine.h"
#include "reformat/file_output_stage.h"
#include "reformat/job_settings.h"

namespace lf {

namespace {

constexpr int kFinished = 0;
constexpr int kWordTooLong = 1;
constexpr int kFileError = 2;
constexpr int kBadUsage = 64;
constexpr int kDefaultMargin = 60;
constexpr int kMinMargin = 2;
constexpr int kMaxMargin = 255;

constexpr std::string_view kUsage =
    "usage: linefitter [-m WIDTH] [-p] INPUT [OUTPUT]\n"
    "  -m, --margin WIDTH   greatest length of an output line, a whole number\n"
    "                       from 2 to 255 (default 60)\n"
    "  -p, --pagefitter     marked mode: a paragraph ended by an empty line\n"
    "                       has \"+\" before its last line\n"
    "  -h, --help           this usage; --version prints the version\n"
    "INPUT \"-\" is standard input; OUTPUT \"-\" or none is standard output.\n"
    "Without any argument, linefitter is the interactive program.\n";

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

struct BatchOptions {
  int margin = kDefaultMargin;
  bool marked = false;
  std::vector<std::string> names;  // INPUT and, when given, OUTPUT
};

enum class ParseResult { Run, Help, Version, BadUsage };

std::optional<int> parseMargin(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > kMaxMargin) return std::nullopt;
  }
  if (value < kMinMargin) return std::nullopt;
  return value;
}

ParseResult parseArgs(const std::vector<std::string>& args,
                      BatchOptions* options, std::string* error) {
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
      options->names.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "-h" || arg == "--help") {
      return ParseResult::Help;
    } else if (arg == "--version") {
      return ParseResult::Version;
    } else if (arg == "-p" || arg == "--pagefitter") {
      options->marked = true;
    } else if (arg.starts_with("-m") || arg == "--margin" ||
               arg.starts_with("--margin=")) {
      std::string value;
      if (arg == "-m" || arg == "--margin") {
        if (i + 1 == args.size()) {
          *error = arg + " needs a WIDTH";
          return ParseResult::BadUsage;
        }
        value = args[++i];
      } else {
        value = arg.substr(arg[1] == 'm' ? 2 : 9);
      }
      std::optional<int> margin = parseMargin(value);
      if (!margin) {
        *error = "the margin must be a whole number from 2 to 255, not \"" +
                 value + "\"";
        return ParseResult::BadUsage;
      }
      options->margin = *margin;
    } else {
      *error = "unknown option " + arg;
      return ParseResult::BadUsage;
    }
  }
  if (options->names.empty()) {
    *error = "no INPUT given";
    return ParseResult::BadUsage;
  }
  if (options->names.size() > 2) {
    *error = "too many arguments: " + options->names[2];
    return ParseResult::BadUsage;
  }
  return ParseResult::Run;
}

class BatchJob {
 public:
  BatchJob(const BatchOptions& options, const BatchDescriptors& descriptors)
      : descriptors_(descriptors),
        devices_(descriptors.input, descriptors.output, host()),
        files_(&devices_, std::filesystem::current_path(), fileSettings()),
        stage_(&files_, &counters_),
        checkedStage_(&stage_, &signals_),
        engine_(&settings_, &state_, &files_, &checkedStage_) {
    settings_.inputPath = options.names[0];
    settings_.outputPath = options.names.size() > 1 ? options.names[1] : "-";
    settings_.marginEntry = std::to_string(options.margin);
    settings_.pagefitterAnswer = options.marked ? "Y" : "N";
    settings_.marginWidth = options.margin;
    settings_.breakScanStart = options.margin + 1;
  }

  int run() {
    try {
      openFiles();
      engine_.reformatJob();
      finish();
      return kFinished;
    } catch (const WordTooLong& failure) {
      const size_t wordLength = failure.wordLength;
      // Closing hands the gathered lines over before the report.
      try {
        files_.closeAllFiles();
      } catch (const RunFailure& closing) {
        reportWordTooLong(wordLength);
        reportFileFailure(closing);
        return kFileError;
      }
      reportWordTooLong(wordLength);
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
  void openFiles() {
    if (settings_.inputPath == "-") {
      files_.openStream(FileTable::kInputFile, "-",
                        borrowDescriptorInput(descriptors_.input, host()));
    } else {
      files_.openForReading(FileTable::kInputFile, settings_.inputPath);
    }
    if (settings_.outputPath == "-") {
      files_.openStream(FileTable::kOutputFile, "-",
                        borrowDescriptorOutput(descriptors_.output, host()));
    } else {
      files_.openForWriting(FileTable::kOutputFile, settings_.outputPath);
    }
  }

  HostAccess host() { return HostAccess{nullptr, &signals_}; }
  FileTableSettings fileSettings() {
    FileTableSettings settings;
    settings.buffering = OutputBuffering::Gathered;
    settings.host = host();
    return settings;
  }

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
    line += " (kind " + std::to_string(failure.kind) + ")\n";
    writeAll(descriptors_.error, line);
  }

  void reportWordTooLong(size_t wordLength) {
    writeAll(descriptors_.error,
             "linefitter: * Word Greater Than Margin *: " +
                 displayName(FileTable::kInputFile) + ": line " +
                 std::to_string(counters_.inputLineCount) + ": a word of " +
                 std::to_string(wordLength) +
                 " characters is longer than the margin " +
                 std::to_string(settings_.marginWidth) + "\n");
  }

  BatchDescriptors descriptors_;
  BatchSignals signals_;
  StdioDevices devices_;
  FileTable files_;
  JobSettings settings_;
  EngineState state_;
  Counters counters_;
  FileOutputStage stage_;
  SignalCheckedStage checkedStage_;
  Engine engine_;
};

}  // namespace

int runBatchCommand(const std::vector<std::string>& args,
                    const BatchDescriptors& descriptors) {
  BatchOptions options;
  std::string error;
  switch (parseArgs(args, &options, &error)) {
    case ParseResult::Help:
      writeAll(descriptors.output, kUsage);
      return kFinished;
    case ParseResult::Version:
      writeAll(descriptors.output, "linefitter 3.0\n");
      return kFinished;
    case ParseResult::BadUsage:
      writeAll(descriptors.error, "linefitter: " + error + "\n");
      writeAll(descriptors.error, kUsage);
      return kBadUsage;
    case ParseResult::Run:
      break;
  }
  BatchJob job(options, descriptors);
  return job.run();
}

}  // namespace lf
