#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace lf::model {

/// One job's settings as the model and the engine both take them.
struct ModelSettings {
  int margin = 60;  // 2 to 80
  bool marked = false;
  bool keepLongWords = false;
};

/// What a job wrote: the output file's bytes, and whether it ended with
/// the word-too-long failure.
struct JobResult {
  std::string output;
  bool wordTooLong = false;
  bool operator==(const JobResult&) const = default;
};

/// The lines that reading PC text delivers, one per read, byte by byte: a
/// CR ends a line (LF CR stays inside one), the LFs after it go with it, a
/// Ctrl-Z ends the data, and a longer line comes in pieces of 255 bytes.
std::vector<std::string> readPcLines(const std::string& input);

/// The rules of reading PC text and re-flowing it, written out step by step
/// and byte by byte with nothing shared with the engine or the reader: the
/// reference the engine is compared against.
JobResult reformatByModel(const std::string& input,
                          const ModelSettings& settings);

/// How the engine reaches the batch output stage: called directly, as the
/// batch command has it, or through the output-stage and progress
/// interfaces, the way of every other stage.
enum class StageCalls { Direct, Interfaces };

/// How the input reaches the reader: all at once, as from a file, or a
/// few bytes at a time, so that lines lie across the reader's blocks.
enum class Arrival { Whole, Trickled };

/// The real reader, engine and batch output stage over `input`, read as PC
/// text.
JobResult reformatByEngine(const std::string& input,
                           const ModelSettings& settings,
                           StageCalls calls = StageCalls::Direct,
                           Arrival arrival = Arrival::Whole);

/// Random PC text that reaches every rule: words of every length around the
/// margin, runs of blanks and tabs, trim characters and high codes at the
/// ends of lines, dot lines, empty lines and lines of trim characters only,
/// lines longer than 255 bytes, lone line feeds and carriage returns, line
/// feed and carriage return pairs, runs of line feeds after a line end, a
/// missing last line end and a Ctrl-Z with text after it.
std::string randomInput(std::mt19937_64& random, int margin);

/// Random settings: any margin, either mode, long words stopping the job
/// or kept.
ModelSettings randomSettings(std::mt19937_64& random);

}  // namespace lf::model
