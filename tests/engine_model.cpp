/*
 * Reformats the same input in two independent ways: by a small line-by-line model and by the
 * Engine, both giving a JobResult, so the two can be compared. The model splits the bytes with
 * readPcLines and passes each line to a Job, which carries unfinished text from one line to the
 * next. The engine path maps the same settings to its own and collects what is written to a fake
 * screen. The random makers draw from the caller's generator, so the order of their draws decides
 * which input a seed gives.
 */
#include "engine_model.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "console/text_file.h"
#include "host/system_files.h"
#include "reformat/engine.h"
#include "reformat/engine_settings.h"
#include "reformat/file_output_stage.h"
#include "support/fake_console.h"
#include "support/memory_input.h"

namespace lf::model {

namespace {

constexpr char kCr = 13;
constexpr char kLf = 10;
constexpr char kCtrlZ = 26;
constexpr size_t kPiece = 255;

}  // namespace

// Only a carriage return or a full piece ends a line; a line feed elsewhere stays in it as text.
// Input from the first Ctrl-Z on is dropped, and without one find gives npos, so substr keeps
// everything.
std::vector<std::string> readPcLines(const std::string& input) {
  std::string data = input.substr(0, input.find(kCtrlZ));
  std::vector<std::string> lines;
  size_t at = 0;
  auto skipLineFeeds = [&] {
    while (at < data.size() && data[at] == kLf) ++at;
  };
  while (at < data.size()) {
    std::string line;
    for (;;) {
      // A full piece ends without a carriage return: 256 letters give lines of 255 and 1. A return
      // right after the 255th byte is taken here, or it would add an empty line.
      if (line.size() == kPiece) {
        if (at < data.size() && data[at] == kCr) {
          ++at;
          skipLineFeeds();
        }
        break;
      }
      if (at == data.size()) break;
      const char byte = data[at++];
      // A return directly after a kept line feed is text too: "a\n\rb\r" is the single line
      // "a\n\rb".
      if (byte == kCr && !(!line.empty() && line.back() == kLf)) {
        skipLineFeeds();
        break;
      }
      line += byte;
    }
    lines.push_back(line);
  }
  return lines;
}

namespace {

bool isTrim(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code < 33 || code > 126;
}

// Trims one character at a time, first from the front, as the rules say.
void trim(std::string& text) {
  for (;;) {
    if (text.empty()) return;
    if (isTrim(text.front())) {
      text.erase(0, 1);
    } else if (isTrim(text.back())) {
      text.pop_back();
    } else {
      return;
    }
  }
}

// Serves one run: the carry, the paragraph flag and the output are not reset. The settings are
// held by reference and must outlive it.
class Job {
 public:
  explicit Job(const ModelSettings& settings) : settings_(settings) {}

  JobResult run(const std::string& input) {
    for (std::string work : readPcLines(input)) {
      // Tested before trimming, so a dot after a space is ordinary text. A skipped line leaves the
      // carry alone, and the text on both sides of it still joins.
      if (!work.empty() && work.front() == '.') continue;
      if (!takeLine(work)) return {output_, true};
    }
    if (!carry_.empty()) emit(carry_);
    return {output_, false};
  }

 private:
  // False when the word-too-long failure ends the job.
  bool takeLine(std::string work) {
    trim(work);
    if (work.empty()) {
      // Only the first of several blank lines ends the paragraph.
      if (paragraph_) return true;
      paragraph_ = true;
      if (!settings_.marked) {
        emit(carry_);
      } else if (!carry_.empty()) {
        // The check on the carry matters here, since emit drops empty lines but would write a lone
        // "+".
        emit("+" + carry_);
      }
      carry_.clear();
      return true;
    }
    if (paragraph_) {
      // The indent counts towards the margin. If the first word does not fit behind it, the break
      // falls inside the indent and a line of two spaces is written.
      work = "   " + work;
      paragraph_ = false;
    } else if (!carry_.empty()) {
      work = carry_ + " " + work;
      carry_.clear();
    }
    const size_t margin = static_cast<size_t>(settings_.margin);
    for (;;) {
      // A line that fills the margin exactly is written at once, so the carry is always shorter
      // than the margin.
      if (work.size() == margin) {
        emit(work);
        return true;
      }
      if (work.size() < margin) {
        carry_ = work;
        return true;
      }
      // Columns margin + 1 down to 1, counted from 1.
      size_t column = margin + 1;
      while (column >= 1 && work[column - 1] != ' ') --column;
      // The search starts one past the margin because a space there still lets a full line fit: at
      // margin 5, "abcde fg" breaks at column 6, writes "abcde" and goes on with "fg". Column 0
      // means no space was found.
      size_t cut;
      if (column >= 1) {
        cut = column - 1;
      } else if (settings_.keepLongWords) {
        // The long word is written whole, past the margin, up to its next space or the end of the
        // text.
        cut = work.find(' ');
        if (cut == std::string::npos) cut = work.size();
      } else {
        return false;
      }
      emit(work.substr(0, cut));
      work.erase(0, cut);
      trim(work);
      if (work.empty()) return true;
    }
  }

  void emit(const std::string& line) {
    if (line.empty()) return;
    output_ += line;
    output_ += "\r\n";
  }

  const ModelSettings& settings_;
  std::string carry_;
  std::string output_;
  bool paragraph_ = false;
};

// A word of `length` letters.
std::string word(std::mt19937_64& random, size_t length) {
  std::string text;
  for (size_t i = 0; i < length; ++i) {
    text += static_cast<char>('a' + random() % 26);
  }
  return text;
}

// A character that is trimmed at the ends of a line.
char trimChar(std::mt19937_64& random) {
  switch (random() % 4) {
    case 0:
      return ' ';
    case 1:
      return '\t';
    case 2:
      return static_cast<char>(128 + random() % 128);
    default:
      // Codes 1 to 25 stop short of Ctrl-Z, which would cut off the rest of the input.
      return static_cast<char>(random() % 33 == 0 ? 127 : 1 + random() % 25);
  }
}

// `longWords`: now and then a word about as long as the margin, which may
// end the job; without them, most jobs run to the end of their input.
std::string textLine(std::mt19937_64& random, int margin, bool longWords) {
  std::string line;
  if (random() % 4 == 0) {
    for (int i = static_cast<int>(random() % 4); i > 0; --i) {
      line += trimChar(random);
    }
  }
  if (random() % 12 == 0) line += '.';
  // One line in eight aims at 200 to 599 characters, so that some pass the 255-byte piece.
  const size_t target =
      random() % 8 == 0 ? 200 + random() % 400 : random() % (2 * margin + 10);
  while (line.size() < target) {
    // Words mostly shorter than the margin, some of it and around it.
    const size_t usual = static_cast<size_t>(std::min(10, margin - 1));
    size_t length = 1 + random() % std::max<size_t>(usual, 1);
    // Gives margin - 2 to margin + 2 letters. At margin 2 that can be none, but the separator
    // added below still lengthens the line, so the loop ends.
    if (longWords && random() % 40 == 0) length = margin - 2 + random() % 5;
    line += word(random, length);
    switch (random() % 12) {
      case 0:
        line += "  ";
        break;
      case 1:
        line += " \t";
        break;
      case 2:
        line += static_cast<char>(128 + random() % 128);
        line += ' ';
        break;
      default:
        line += ' ';
    }
  }
  if (random() % 4 == 0) line += trimChar(random);
  return line;
}

std::string lineEnd(std::mt19937_64& random) {
  switch (random() % 24) {
    case 0:
      return "\n";  // inside the line
    case 1:
      return "\r";
    case 2:
      return "\r\n\n\n";
    case 3:
      return "\n\r";  // inside the line too
    case 4:
      return "\r\r";
    default:
      return "\r\n";
  }
}

}  // namespace

JobResult reformatByModel(const std::string& input,
                          const ModelSettings& settings) {
  return Job(settings).run(input);
}

JobResult reformatByEngine(const std::string& input,
                           const ModelSettings& settings, StageCalls calls,
                           Arrival arrival) {
  EngineSettings job;
  job.layout = Layout::Pc;
  job.marginWidth = settings.margin;
  job.mode = settings.marked ? MarkMode::Marked : MarkMode::Plain;
  job.longWords = settings.keepLongWords ? LongWords::Keep : LongWords::Stop;
  FileTableSettings tableSettings;
  tableSettings.buffering = OutputBuffering::Gathered;
  tableSettings.format.lineEnds = LineEnds::Pc;
  tableSettings.format.encoding = Encoding::Cp437;
  // The output goes to the screen device, which keeps it in memory.
  FakeConsoleDevices devices;
  SystemFiles hostFiles;
  FileTable files(&devices, &hostFiles, ".", tableSettings);
  std::unique_ptr<ByteInput> source;
  if (arrival == Arrival::Whole) {
    source = std::make_unique<MemoryInput>(&input);
  } else {
    source = std::make_unique<TricklingInput>(&input, 2 * settings.margin + 8,
                                              input.size());
  }
  files.openStream(FileTable::kInputFile, "input", std::move(source));
  files.openForWriting(FileTable::kOutputFile, "SCRN:");
  FileOutputStage stage(&files);
  Engine engine(&files, &stage, &stage);
  JobResult result;
  try {
    // Both calls end in the same stage object, passed here or given to the constructor.
    if (calls == StageCalls::Direct) {
      engine.reformatJob(job, stage, stage);
    } else {
      engine.reformatJob(job);
    }
    engine.finishInput();
  } catch (const WordTooLong&) {
    result.wordTooLong = true;
  }
  // Reached after a WordTooLong as well, so the output written before the failure is kept. The
  // files are closed before the screen's bytes are read, as output is gathered.
  files.closeAllFiles();
  result.output = devices.screenBytes;
  return result;
}

std::string randomInput(std::mt19937_64& random, int margin) {
  std::string input;
  const bool longWords = random() % 3 == 0;
  for (int lines = static_cast<int>(random() % 40); lines > 0; --lines) {
    switch (random() % 10) {
      case 0:
        break;  // an empty line
      case 1:
        for (int i = static_cast<int>(1 + random() % 3); i > 0; --i) {
          input += trimChar(random);
        }
        break;
      case 2:
        input += "." + word(random, random() % 6);
        break;
      default:
        input += textLine(random, margin, longWords);
    }
    input += lineEnd(random);
  }
  // Cuts the last line end short, leaving a bare return or none at all.
  if (random() % 5 == 0 && !input.empty()) input.pop_back();
  if (random() % 10 == 0) {
    input.insert(random() % (input.size() + 1), 1, kCtrlZ);
  }
  return input;
}

ModelSettings randomSettings(std::mt19937_64& random) {
  ModelSettings settings;
  // Margins run from 2 to 80.
  settings.margin = 2 + static_cast<int>(random() % 79);
  settings.marked = random() % 2 == 0;
  settings.keepLongWords = random() % 4 == 0;
  return settings;
}

}  // namespace lf::model
