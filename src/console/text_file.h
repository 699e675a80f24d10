#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/byte_marks.h"
#include "console/byte_stream.h"
#include "console/device_name.h"
#include "console/gathered_output.h"
#include "console/host_file_system.h"
#include "console/pc_text_losses.h"
#include "console/run_failure.h"
#include "console/text_format.h"
#include "console/utf8_rules.h"

namespace lf {

/// One open file number: its direction, its host file and, for reading, the
/// fetched bytes not yet delivered.
struct TextFile {
  enum class Direction { Reading, Writing };
  Direction direction = Direction::Reading;
  std::string name;  // as given to the opening
  std::unique_ptr<ByteInput> input;
  std::unique_ptr<ByteOutput> output;
  /// `output` itself when it gathers lines: taken straight into its buffer.
  GatheredOutput* gathered = nullptr;
  std::vector<char> block;  // fetched bytes
  size_t next = 0;          // next byte of `block` to deliver
  size_t fill = 0;          // bytes of `block` that hold data
  /// The line ends among the `fill` bytes (carriage returns with PC line
  /// ends, line feeds with Unix ones), one bit per byte (`markByte`).
  std::vector<uint64_t> ends;
  /// For a UTF-8 input, the bytes of 0x80 and above among them, marked
  /// the same way; empty for any other.
  std::vector<uint64_t> high;
  bool dataEnded = false;  // the end of the data or a Ctrl-Z was reached
  /// What of the last line's end is still to be skipped once more bytes are
  /// fetched: a block may end right after a line, and fetching the next one
  /// then would wait on a keyboard for a line not yet typed.
  enum class Pending { Nothing, CarriageReturn, LineFeeds };
  Pending pending = Pending::Nothing;
  /// Bytes still to fetch before the size at opening is reached, where the
  /// host knows the size.
  std::optional<uint64_t> remaining;
  /// How the file's lines end and its bytes stand for characters: detected
  /// for an input, taken from the job's input for an output.
  TextFormat format;
  /// Set with `format`, as the lines of a job look them up: for an input,
  /// the most bytes of a line that one read delivers whole; for an output,
  /// the bytes that end each line.
  size_t longestRead = 0;
  std::string_view lineEnd;
  /// Outside PC text: the start of the next piece of a line that was too
  /// long for one block and was cut.
  std::string carried;
  /// A line handed out as a view that could not be one into `block`: it
  /// spans two blocks, or its bytes are not delivered as they stand.
  std::string copied;
  /// Told what the PC's rules drop from this input; only for PC text.
  PcTextLosses* losses = nullptr;
};

/// A position among the lines of an input that end within its fetched
/// bytes and need none of the rules of a slow read: lines are taken from it
/// with no look at the rest of the file's state. Valid while the file's
/// bytes stay as they are: until the table is next asked for anything on
/// the file, which must first have the position back (`storeInto`).
class ReadyLines {
 public:
  /// From the file's position; the caller has checked that its next line
  /// may be taken at once (nothing pending or carried, bytes left).
  explicit ReadyLines(const TextFile& file)
      : block_(file.block.data()),
        ends_(file.ends.data()),
        high_(file.high.empty() ? nullptr : file.high.data()),
        next_(file.next),
        fill_(file.fill),
        longestRead_(file.longestRead),
        unixLineEnds_(file.format.lineEnds == LineEnds::Unix),
        losses_(file.losses) {}

  /// Takes the next line as a view into the bytes when it ends there and,
  /// with PC line ends, is no longer than a read delivers whole and holds
  /// no line feed right before its carriage return; false, taking
  /// nothing, otherwise.
  bool take(std::string_view* line) { return takeLine<false>(line, nullptr); }
  /// `take`, and where a line is taken, `*ascii` becomes whether it is all
  /// ASCII: told by the marks of a UTF-8 input as its end is found, and
  /// false for an input without them.
  bool take(std::string_view* line, bool* ascii) {
    return takeLine<true>(line, ascii);
  }
  /// Takes the lines that follow and hold nothing but their line end, and
  /// tells how many.
  size_t skipEmptyLines();
  /// Gives the file the position reached.
  void storeInto(TextFile& file) const {
    file.next = next_;
    if (lineFeedsPending_) file.pending = TextFile::Pending::LineFeeds;
  }

 private:
  const char* block_;
  const uint64_t* ends_;
  const uint64_t* high_;
  size_t next_;
  size_t fill_;
  size_t longestRead_;
  bool unixLineEnds_;
  PcTextLosses* losses_;
  // The bytes ended within the line feeds after a carriage return: more of
  // them may start the next block.
  bool lineFeedsPending_ = false;

  template <bool kAscii>
  bool takeLine(std::string_view* line, bool* ascii);
  // The first line end from `from` on, or `fill_`; with `kAscii` and the
  // marks of a UTF-8 input, whether a byte before it is of 0x80 or above
  // goes to `*high`.
  template <bool kAscii>
  size_t lineEndFrom(size_t from, bool* high) const {
    if (!kAscii || high_ == nullptr) return firstMark(ends_, from, fill_);
    return firstMarkNoting(ends_, high_, from, fill_, high);
  }
};

/// Whether written lines reach the host one by one (the interactive
/// program: every line is in the file when `writeLine` returns) or gathered
/// into large writes (the batch command: flushed by closing and before any
/// failure leaves the table).
enum class OutputBuffering { PerLine, Gathered };

/// How the names given to the openings reach the host.
enum class NameRules {
  /// The PC's: drive letters, backslashes, letters matched without regard
  /// to case, and the device names.
  Pc,
  /// Host paths taken literally: case-sensitive, no drive letters, no
  /// devices, a backslash an ordinary character.
  Host,
};

/// How a file table reads, writes and names its files.
struct FileTableSettings {
  OutputBuffering buffering = OutputBuffering::PerLine;
  NameRules names = NameRules::Pc;
  FormatChoice format;
};

/// How a delivered piece of text relates to its line.
enum class PieceEnd {
  /// The piece ends its line (or, in PC text, is one of its 255-byte
  /// pieces, each of which counts as a line of its own).
  Line,
  /// The line goes on in the next piece, which starts at a place where the
  /// line may be cut: a blank, or in UTF-8 a break next to a wide character.
  Continues,
  /// The piece filled the block without any place to cut it: it is part of
  /// a word longer than the block.
  WordCut,
};

/// The PC's text files by file number (1 input, 2 output): names of drive,
/// path and file mapped onto the host; in PC text, lines ended by CR LF,
/// Ctrl-Z ending the data and lines of at most 255 bytes per read. An input
/// in another format (Unix line ends, UTF-8) has lines of any length, cut
/// only where a line may break when they are longer than a block. Every
/// failure raises RunFailure.
class FileTable {
 public:
  static constexpr int kMaxFileNumber = 15;
  static constexpr size_t kMaxLine = kLongestPcLine;
  /// The job's input and output file numbers.
  static constexpr int kInputFile = 1;
  static constexpr int kOutputFile = 2;
  /// Bytes fetched from the host per read.
  static constexpr size_t kBlockSize = 64 * 1024;
  /// Bytes a gathered output holds before it hands them to the host: a
  /// file system takes a write of a quarter of a megabyte for less per
  /// byte than one of a block, and a larger one pays little more while it
  /// adds to the batch command's memory, which holds two of them when a
  /// regular file is written behind the job.
  static constexpr size_t kGatheredSize = 256 * 1024;

  /// `devices` serves "KYBD:" and "SCRN:", `host` every other file;
  /// `startDirectory` is the folder a drive letter stands for and relative
  /// names start from.
  FileTable(ConsoleDevices* devices, HostFileSystem* host,
            std::filesystem::path startDirectory,
            FileTableSettings settings = {});
  FileTable(ConsoleDevices* devices, HostFileSystem* host,
            std::filesystem::path startDirectory, OutputBuffering buffering);
  ~FileTable();
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;

  /// `losses` is told what the PC's rules drop from the inputs opened from
  /// now on that are PC text.
  void watchPcTextLosses(PcTextLosses* losses) { losses_ = losses; }
  /// Keeps the host file `identity` (a file of the program itself, such as
  /// its tone recording) from every job: opening it either way is refused
  /// with kind AccessDenied, as an output that is an input is.
  void reserveFile(FileIdentity identity) { reserved_.push_back(identity); }

  /// Opens an existing file or an input device and fetches its first
  /// block.
  void openForReading(int fileNumber, std::string_view name);
  /// Creates or empties a file, or opens an output device. Refuses with
  /// kind AccessDenied a file that is open for reading under any number.
  void openForWriting(int fileNumber, std::string_view name);
  /// Opens `input` under `fileNumber` as if a file of that name had been
  /// opened for reading (standard input of the batch command, tests).
  void openStream(int fileNumber, std::string_view name,
                  std::unique_ptr<ByteInput> input);
  /// Refuses with kind AccessDenied, as `openForWriting` does, an output that
  /// is a file open for reading.
  void openStream(int fileNumber, std::string_view name,
                  std::unique_ptr<ByteOutput> output);
  bool atEndOfInput(int fileNumber) {
    // Decided here, without a call, for every line but a block's last.
    return readyInput(fileNumber) == nullptr && endTest(fileNumber);
  }
  /// Replaces `*line` with the next line or piece of a line, without its
  /// line end, reusing its storage; tells whether its line goes on.
  PieceEnd readLine(int fileNumber, std::string* line);
  /// As the other `readLine`, but points `*line` at the line where it
  /// lies, copying it only where it must: valid until the next call on
  /// the file.
  PieceEnd readLine(int fileNumber, std::string_view* line) {
    if (takeReadyLine(fileNumber, line)) return PieceEnd::Line;
    return readCopied(fileNumber, line);
  }
  /// Takes the next line as the view `readLine` would give when it ends
  /// within the fetched bytes and needs none of the rules of a slow read;
  /// false, having changed nothing, when anything else is to be done.
  bool takeReadyLine(int fileNumber, std::string_view* line) {
    TextFile* file = readyInput(fileNumber);
    return file != nullptr && takeWholeLine(*file, line);
  }
  /// The position of the input under `fileNumber` among the lines that
  /// `takeReadyLine` would take, for a caller that takes many; nothing when
  /// its next line is not such a line. Before any other call on the file,
  /// the position goes back with `resumeFrom`.
  std::optional<ReadyLines> readyLines(int fileNumber) {
    if (TextFile* file = readyInput(fileNumber)) return ReadyLines(*file);
    return std::nullopt;
  }
  /// The input under `fileNumber` goes on from `lines`, taken from
  /// `readyLines`; nothing when the file has been closed since.
  void resumeFrom(int fileNumber, const ReadyLines& lines) {
    if (TextFile* file = files_[fileNumber].get()) lines.storeInto(*file);
  }
  /// Consumes the lines that follow and hold nothing but their line end,
  /// as far as the fetched bytes reach, and tells how many: each is one
  /// `readLine` that would give an empty line. 0 where anything else is to
  /// be done first.
  size_t skipEmptyLines(int fileNumber);
  /// Writes `text` and the line end of the file's format.
  void writeLine(int fileNumber, std::string_view text) {
    // A gathered line that fits in the room left is taken without a call.
    if (TextFile* file = gatheringFile(fileNumber);
        file != nullptr && file->gathered->append(text, file->lineEnd)) {
      return;
    }
    writeThrough(fileNumber, text, true);
  }
  /// `writeLine` for a caller that writes a line at a time, with the
  /// host's write reached in one call fewer. Coming back from a system
  /// call the processor predicts none of the returns on the way up, so
  /// every function between a line and the kernel costs a misprediction
  /// per line.
  void writeLineInline(int fileNumber, std::string_view text) {
    if (TextFile* file = outputFile(fileNumber)) {
      writeTo(*file, fileNumber, text, file->lineEnd);
    } else {
      writeThrough(fileNumber, text, true);
    }
  }
  /// Writes `head`, a blank, `tail` and the line end: a line given in
  /// the two parts it was fitted from. `head` is not empty.
  void writeLine(int fileNumber, std::string_view head, std::string_view tail) {
    if (TextFile* file = gatheringFile(fileNumber);
        file != nullptr &&
        file->gathered->appendJoined(head, tail, file->lineEnd)) {
      return;
    }
    writeJoinedThrough(fileNumber, head, tail);
  }
  /// Writes `text` without a line end: a part of a line too long to be
  /// written whole, which a later `writeLine` ends.
  void writeLinePart(int fileNumber, std::string_view text) {
    writeThrough(fileNumber, text, false);
  }
  /// The format of the open file under `fileNumber`: detected (or chosen)
  /// for an input; for an output, the input's as the settings adjust it.
  const TextFormat& format(int fileNumber);
  /// The output under `fileNumber` writes its next lines in the format of
  /// the input now open, as the settings adjust it: an output of several
  /// inputs in turn ends each one's lines as that input does. The byte
  /// order mark written at its opening stays its only one.
  void followInputFormat(int fileNumber);
  /// Hands every gathered output line to the host.
  void flushOutputs();
  /// The host file that `name` names, as the openings map it; nothing when
  /// it names a device.
  std::optional<std::filesystem::path> hostFileOf(std::string_view name) const {
    if (deviceFor(name) != DeviceName::None) return std::nullopt;
    return hostPath(name);
  }
  /// Closes the file and frees the number even when the host's closing
  /// fails; an unused number is left alone.
  void closeFile(int fileNumber);
  /// Closes every open file; raises the first failure after closing all.
  void closeAllFiles();

  bool isOpen(int fileNumber) const;
  /// Whether the output under `fileNumber` prints on the program's own
  /// screen ("SCRN:" of the interactive program).
  bool showsOnScreen(int fileNumber) {
    const TextFile* file = outputFile(fileNumber);
    return file != nullptr && file->output->showsOnScreen();
  }

 private:
  template <typename Operation>
  auto guarded(const char* step, int fileNumber, Operation operation);
  TextFile& openFile(int fileNumber, TextFile::Direction direction);
  void install(int fileNumber, std::string_view name,
               std::unique_ptr<ByteInput> input);
  void install(int fileNumber, std::string_view name,
               std::unique_ptr<ByteOutput> output);
  void checkFree(int fileNumber) const;
  std::filesystem::path hostPath(std::string_view name) const;
  DeviceName deviceFor(std::string_view name) const;
  /// The host files open for reading, and those reserved: no output may be
  /// one of them.
  std::vector<FileIdentity> inputIdentities() const;
  /// Refuses an input that is a reserved file.
  void checkNotReserved(const ByteInput& input) const;
  static bool hasByte(TextFile& file);
  static void skipLineFeeds(TextFile& file);
  static void endPiece(TextFile& file);
  static void skipPending(TextFile& file);
  /// The input under `fileNumber` when its next line may be taken from
  /// the fetched bytes at once; nullptr when anything else is to be done
  /// or checked first.
  TextFile* readyInput(int fileNumber) {
    if (fileNumber < 1 || fileNumber > kMaxFileNumber) return nullptr;
    TextFile* file = files_[fileNumber].get();
    if (file == nullptr || file->direction != TextFile::Direction::Reading ||
        file->pending != TextFile::Pending::Nothing || !file->carried.empty() ||
        file->next >= file->fill) {
      return nullptr;
    }
    return file;
  }
  /// The open file under `fileNumber` when its writes are gathered;
  /// nullptr otherwise, and for a number out of range.
  TextFile* gatheringFile(int fileNumber) {
    TextFile* file = outputFile(fileNumber);
    return file != nullptr && file->gathered != nullptr ? file : nullptr;
  }
  /// The file under `fileNumber` when it is open for writing; nullptr
  /// otherwise, and for a number out of range.
  TextFile* outputFile(int fileNumber) {
    if (fileNumber < 1 || fileNumber > kMaxFileNumber) return nullptr;
    TextFile* file = files_[fileNumber].get();
    return file != nullptr && file->direction == TextFile::Direction::Writing
               ? file
               : nullptr;
  }
  /// `failure` raised again as the failure of `step` on `fileNumber`, once
  /// every gathered output line is handed to the host.
  [[noreturn]] void raiseFrom(const char* step, int fileNumber,
                              const RunFailure& failure);
  bool endTest(int fileNumber);
  /// Hands `text` and `end` to `file`, the output under `fileNumber`; a
  /// failure is raised as the step "writeLine" on that number.
  void writeTo(TextFile& file, int fileNumber, std::string_view text,
               std::string_view end) {
    try {
      file.output->write(text, end);
    } catch (const RunFailure& failure) {
      raiseFrom("writeLine", fileNumber, failure);
    }
  }
  void writeThrough(int fileNumber, std::string_view text, bool lineEnd);
  void writeJoinedThrough(int fileNumber, std::string_view head,
                          std::string_view tail);
  PieceEnd readCopied(int fileNumber, std::string_view* line);
  PieceEnd readInto(TextFile& file, std::string* line);
  /// Takes the next line as a view into the block when it ends there and
  /// holds none of the bytes that need the rules of a slow read.
  static bool takeWholeLine(TextFile& file, std::string_view* line);
  static void readPcPiece(TextFile& file, std::string* line);
  PieceEnd readLongLine(TextFile& file, std::string* line);
  static bool takePcBytes(TextFile& file, std::string* line, size_t limit);
  static bool collectPcLine(TextFile& file, std::string* line, size_t limit);
  static bool collectUnixLine(TextFile& file, std::string* line, size_t limit);

  ConsoleDevices* devices_;
  HostFileSystem* host_;
  std::filesystem::path startDirectory_;
  FileTableSettings settings_;
  std::array<std::unique_ptr<TextFile>, kMaxFileNumber + 1> files_;
  std::vector<FileIdentity> reserved_;
  PcTextLosses* losses_ = nullptr;
  Utf8Rules utf8_;
};

// Skips the line feeds after a line's carriage return among the bytes
// already fetched; those in later blocks are skipped before the next look at
// the data.
inline void FileTable::skipLineFeeds(TextFile& file) {
  while (file.next < file.fill && file.block[file.next] == '\n') {
    ++file.next;
  }
  if (file.next == file.fill) file.pending = TextFile::Pending::LineFeeds;
}

inline bool FileTable::takeWholeLine(TextFile& file, std::string_view* line) {
  ReadyLines lines(file);
  if (!lines.take(line)) return false;
  lines.storeInto(file);
  return true;
}

// The common line: its end is in the block, and with PC line ends it is no
// longer than a piece and holds no line feed right before its carriage
// return. Everything else is left to the byte rules of a slow read, which
// then starts from the same place.
template <bool kAscii>
inline bool ReadyLines::takeLine(std::string_view* line, bool* ascii) {
  const size_t from = next_;
  bool high = true;
  if (unixLineEnds_) {
    const size_t stop = lineEndFrom<kAscii>(from, &high);
    if (stop == fill_) return false;
    next_ = stop + 1;
    const size_t end =
        stop != from && block_[stop - 1] == '\r' ? stop - 1 : stop;
    *line = std::string_view(block_ + from, end - from);
    if constexpr (kAscii) *ascii = !high;
    return true;
  }
  const size_t stop = lineEndFrom<kAscii>(from, &high);
  if (stop == fill_ || stop - from >= longestRead_ ||
      (stop != from && block_[stop - 1] == '\n')) {
    return false;
  }
  *line = std::string_view(block_ + from, stop - from);
  if constexpr (kAscii) *ascii = !high;
  if (losses_ != nullptr && trimDropsAboveTilde(*line)) {
    losses_->edgeCharacterDropped(false);
  }
  next_ = stop + 1;
  while (next_ < fill_ && block_[next_] == '\n') ++next_;
  lineFeedsPending_ = next_ == fill_;
  return true;
}

}  // namespace lf
