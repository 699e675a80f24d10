#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/byte_stream.h"

namespace lf {

/// One open file number: its direction, its host file and, for reading, the
/// fetched bytes not yet delivered.
struct TextFile {
  enum class Direction { Reading, Writing };
  int number = 0;
  Direction direction = Direction::Reading;
  std::string name;  // as given to the opening
  std::unique_ptr<ByteInput> input;
  std::unique_ptr<ByteOutput> output;
  std::vector<char> block;  // fetched bytes
  size_t next = 0;          // next byte of `block` to deliver
  size_t fill = 0;          // bytes of `block` that hold data
  bool dataEnded = false;   // the end of the data or a Ctrl-Z was reached
};

/// The PC's text files by file number (1 input, 2 output): names of drive,
/// path and file mapped onto the host, lines ended by CR LF, Ctrl-Z ending
/// the data, lines of at most 255 bytes per read. Every failure raises
/// RunFailure.
class FileTable {
 public:
  static constexpr int kMaxFileNumber = 15;
  static constexpr size_t kMaxLine = 255;

  /// `devices` serves "KYBD:" and "SCRN:"; `startDirectory` is the folder a
  /// drive letter stands for.
  FileTable(ConsoleDevices* devices, std::filesystem::path startDirectory);
  ~FileTable();

  void openForReading(int fileNumber, std::string_view name);
  void openForWriting(int fileNumber, std::string_view name);
  /// Opens `input` under `fileNumber` as if a file of that name had been
  /// opened for reading (standard input of the batch command, tests).
  void openStream(int fileNumber, std::string_view name,
                  std::unique_ptr<ByteInput> input);
  void openStream(int fileNumber, std::string_view name,
                  std::unique_ptr<ByteOutput> output);
  bool atEndOfInput(int fileNumber);
  /// Replaces `*line` with the next line, reusing its storage.
  void readLine(int fileNumber, std::string* line);
  void writeLine(int fileNumber, std::string_view text);
  void closeFile(int fileNumber);
  void closeAllFiles();

  bool isOpen(int fileNumber) const;

 private:
  // Implementation state is up to text_file.cpp.
  ConsoleDevices* devices_;
  std::filesystem::path startDirectory_;
  std::array<std::unique_ptr<TextFile>, kMaxFileNumber + 1> files_;
};

}  // namespace lf
