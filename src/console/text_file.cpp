#include "console/text_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "console/null_streams.h"
#include "console/run_failure.h"

namespace lf {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kCtrlZ = '\x1a';

bool validNumber(int fileNumber) {
  return fileNumber >= 1 && fileNumber <= FileTable::kMaxFileNumber;
}

[[noreturn]] void fail(FailureKind kind, const char* reason) {
  throw RunFailure(kind, "", 0, reason);
}

// A Ctrl-Z ends the data of PC line ends: the fetched bytes are cut at the
// first one from `from` on, so nothing after it is ever delivered.
void cutAtDataEnd(TextFile& file, size_t from) {
  if (file.format.lineEnds != LineEnds::Pc) return;
  const char* start = file.block.data() + from;
  if (const void* mark = std::memchr(start, kCtrlZ, file.fill - from)) {
    file.fill =
        static_cast<size_t>(static_cast<const char*>(mark) - file.block.data());
    file.dataEnded = true;
  }
}

// Marks the line ends of the fetched bytes, once they are all in place.
void markLineEnds(TextFile& file) {
  const char end =
      file.format.lineEnds == LineEnds::Pc ? kCarriageReturn : kLineFeed;
  markByte(std::string_view(file.block.data(), file.fill), end,
           file.ends.data(), file.high.empty() ? nullptr : file.high.data());
}

// Reads into the block after its `fill` bytes; 0 once the data has ended.
size_t fetchMore(TextFile& file) {
  size_t want = file.block.size() - file.fill;
  if (file.remaining) want = std::min<uint64_t>(want, *file.remaining);
  size_t got =
      want == 0 ? 0 : file.input->read(file.block.data() + file.fill, want);
  if (got == 0) {
    file.dataEnded = true;
    return 0;
  }
  if (file.remaining) *file.remaining -= got;
  file.fill += got;
  return got;
}

// Fetches the next block; false once the data has ended.
bool refill(TextFile& file) {
  file.next = 0;
  file.fill = 0;
  if (file.dataEnded || fetchMore(file) == 0) return false;
  cutAtDataEnd(file, 0);
  markLineEnds(file);
  return file.fill > 0;
}

// The first block, on which the format is judged: what the first read
// brings (a whole block from a file), read on while it holds no line end,
// so that the judgement sees at least one. A pipe's data is never waited
// for beyond that, nor a typed source's beyond one read.
void fetchFirstBlock(TextFile& file) {
  for (;;) {
    const size_t from = file.fill;
    if (file.fill == file.block.size() || fetchMore(file) == 0) return;
    if (file.input->deliversAsTyped()) return;
    const std::string_view fetched(file.block.data() + from, file.fill - from);
    if (fetched.find_first_of("\r\n") != std::string_view::npos) return;
  }
}

// Bytes looked at per read while an input of plain ASCII is searched for
// its first byte above 127.
constexpr size_t kLookAheadBlock = 256 * 1024;

// For an input whose first block decided no encoding: the encoding that
// its first byte above 127 further on decides, looked for without
// delivering anything; nothing where the input cannot be looked ahead in
// (a pipe) or holds no such byte.
std::optional<Encoding> encodingAhead(TextFile& file) {
  std::vector<char> ahead(kLookAheadBlock);
  uint64_t offset = file.fill;
  for (;;) {
    const size_t got = file.input->peekAt(offset, ahead.data(), ahead.size());
    if (got == 0) return std::nullopt;
    const std::string_view bytes(ahead.data(), got);
    const bool ctrlZEnds = file.format.lineEnds == LineEnds::Pc;
    if (const std::optional<size_t> high = firstHighByte(bytes, ctrlZEnds)) {
      return encodingFrom(bytes.substr(*high));
    }
    if (ctrlZEnds && bytes.find('\x1a') != std::string_view::npos) {
      return std::nullopt;
    }
    offset += got;
  }
}

// The last blank after the first byte, where a line too long for a block is
// cut when blanks are its only breaks; 0 when there is none.
size_t lastBlank(std::string_view line) {
  if (line.size() < 2) return 0;
  const void* blank = memrchr(line.data() + 1, ' ', line.size() - 1);
  return blank == nullptr ? 0
                          : static_cast<size_t>(
                                static_cast<const char*>(blank) - line.data());
}

}  // namespace

FileTable::FileTable(ConsoleDevices* devices, HostFileSystem* host,
                     std::filesystem::path startDirectory,
                     FileTableSettings settings)
    : devices_(devices),
      host_(host),
      startDirectory_(std::move(startDirectory)),
      settings_(std::move(settings)) {}

FileTable::FileTable(ConsoleDevices* devices, HostFileSystem* host,
                     std::filesystem::path startDirectory,
                     OutputBuffering buffering)
    : FileTable(devices, host, std::move(startDirectory), [buffering] {
        FileTableSettings settings;
        settings.buffering = buffering;
        return settings;
      }()) {}

FileTable::~FileTable() {
  try {
    closeAllFiles();
  } catch (const RunFailure&) {
    // Nobody is left to report to.
  }
}

// Runs `operation`; a failure leaving it first hands the gathered output to
// the host, so every finished line is in the output when it is reported,
// and then carries the step and file number.
template <typename Operation>
auto FileTable::guarded(const char* step, int fileNumber, Operation operation) {
  try {
    return operation();
  } catch (const RunFailure& failure) {
    raiseFrom(step, fileNumber, failure);
  }
}

void FileTable::raiseFrom(const char* step, int fileNumber,
                          const RunFailure& failure) {
  try {
    flushOutputs();
  } catch (const RunFailure&) {
    // The first failure is the one reported.
  }
  throw failure.raisedBy(step, fileNumber);
}

void FileTable::checkFree(int fileNumber) const {
  if (!validNumber(fileNumber))
    fail(FailureKind::BadFileNumber, "bad file number");
  if (files_[fileNumber])
    fail(FailureKind::FileAlreadyOpen, "file number already in use");
}

void FileTable::checkNotReserved(const ByteInput& input) const {
  const std::optional<FileIdentity> identity = input.identity();
  if (identity && std::find(reserved_.begin(), reserved_.end(), *identity) !=
                      reserved_.end()) {
    fail(FailureKind::AccessDenied, "the file is one of the program's own");
  }
}

std::vector<FileIdentity> FileTable::inputIdentities() const {
  std::vector<FileIdentity> inputs = reserved_;
  for (const auto& file : files_) {
    if (file && file->input) {
      if (auto identity = file->input->identity()) inputs.push_back(*identity);
    }
  }
  return inputs;
}

TextFile& FileTable::openFile(int fileNumber, TextFile::Direction direction) {
  if (!validNumber(fileNumber) || !files_[fileNumber]) {
    fail(FailureKind::BadFileNumber, "no file open under this number");
  }
  TextFile& file = *files_[fileNumber];
  if (file.direction != direction)
    fail(FailureKind::WrongDirection, "file opened the other way");
  return file;
}

void FileTable::install(int fileNumber, std::string_view name,
                        std::unique_ptr<ByteInput> input) {
  try {
    checkNotReserved(*input);
  } catch (const RunFailure&) {
    try {
      input->close();
    } catch (const RunFailure&) {
      // The refusal is the one reported.
    }
    throw;
  }
  auto file = std::make_unique<TextFile>();
  file->direction = TextFile::Direction::Reading;
  file->name = name;
  file->remaining = input->sizeAtOpening();
  file->input = std::move(input);
  file->block.resize(kBlockSize);
  file->ends.resize(markWords(kBlockSize));
  try {
    if (!file->input->isPcKeyboard()) fetchFirstBlock(*file);
    const std::string_view firstBlock(file->block.data(), file->fill);
    file->format =
        detectFormat(firstBlock, settings_.format,
                     file->input->deliversAsTyped() ? FirstBlock::TypedSoFar
                                                    : FirstBlock::Start);
    if (encodingLeftOpen(firstBlock, settings_.format, file->format)) {
      if (const auto ahead = encodingAhead(*file)) {
        file->format.encoding = *ahead;
      }
    }
    file->longestRead = file->format.isPcText() ? kMaxLine : kBlockSize;
    if (file->format.isPcText()) file->losses = losses_;
    if (file->format.encoding == Encoding::Utf8) {
      file->high.resize(markWords(kBlockSize));
    }
    cutAtDataEnd(*file, 0);
    markLineEnds(*file);
    if (file->format.byteOrderMark) file->next = kByteOrderMark.size();
  } catch (const RunFailure&) {
    try {
      file->input->close();
    } catch (const RunFailure&) {
      // The read fault is the one reported.
    }
    throw;
  }
  files_[fileNumber] = std::move(file);
}

void FileTable::install(int fileNumber, std::string_view name,
                        std::unique_ptr<ByteOutput> output) {
  auto file = std::make_unique<TextFile>();
  file->direction = TextFile::Direction::Writing;
  file->name = name;
  const TextFile* input = files_[kInputFile].get();
  file->format = outputFormatFor(
      input && input->input ? input->format : TextFormat{}, settings_.format);
  file->lineEnd = lineEndBytes(file->format.lineEnds);
  if (settings_.buffering == OutputBuffering::Gathered) {
    auto gathered =
        std::make_unique<GatheredOutput>(std::move(output), kGatheredSize);
    file->gathered = gathered.get();
    output = std::move(gathered);
  }
  if (file->format.byteOrderMark) {
    try {
      output->write(kByteOrderMark);
    } catch (const RunFailure&) {
      try {
        output->close();
      } catch (const RunFailure&) {
        // The write fault is the one reported.
      }
      throw;
    }
  }
  file->output = std::move(output);
  files_[fileNumber] = std::move(file);
}

void FileTable::openForReading(int fileNumber, std::string_view name) {
  guarded("openForReading", fileNumber, [&] {
    if (name.empty()) fail(FailureKind::EmptyFileName, "empty file name");
    checkFree(fileNumber);
    std::unique_ptr<ByteInput> input;
    switch (DeviceName device = deviceFor(name)) {
      case DeviceName::None:
        input = host_->openInput(hostPath(name));
        break;
      case DeviceName::Null:
        input = openNullInput();
        break;
      case DeviceName::Keyboard:
        input = devices_->openKeyboard();
        break;
      case DeviceName::Serial1:
      case DeviceName::Serial2:
        input = host_->openDeviceInput(device);
        break;
      case DeviceName::Screen:
      case DeviceName::Printer1:
      case DeviceName::Printer2:
      case DeviceName::Printer3:
        fail(FailureKind::WrongDirection, "the device is output only");
    }
    install(fileNumber, name, std::move(input));
  });
}

void FileTable::openForWriting(int fileNumber, std::string_view name) {
  guarded("openForWriting", fileNumber, [&] {
    if (name.empty()) fail(FailureKind::EmptyFileName, "empty file name");
    checkFree(fileNumber);
    std::unique_ptr<ByteOutput> output;
    switch (DeviceName device = deviceFor(name)) {
      case DeviceName::None: {
        const std::filesystem::path path = hostPath(name);
        output = host_->isProgramScreen(path)
                     ? devices_->openScreen()
                     : host_->openOutput(path, inputIdentities());
        break;
      }
      case DeviceName::Null:
        output = openNullOutput();
        break;
      case DeviceName::Screen:
        output = devices_->openScreen();
        break;
      case DeviceName::Printer1:
      case DeviceName::Printer2:
      case DeviceName::Printer3:
      case DeviceName::Serial1:
      case DeviceName::Serial2:
        output = host_->openDeviceOutput(device);
        break;
      case DeviceName::Keyboard:
        fail(FailureKind::WrongDirection, "the device is input only");
    }
    install(fileNumber, name, std::move(output));
  });
}

void FileTable::openStream(int fileNumber, std::string_view name,
                           std::unique_ptr<ByteInput> input) {
  guarded("openForReading", fileNumber, [&] {
    checkFree(fileNumber);
    install(fileNumber, name, std::move(input));
  });
}

void FileTable::openStream(int fileNumber, std::string_view name,
                           std::unique_ptr<ByteOutput> output) {
  guarded("openForWriting", fileNumber, [&] {
    checkFree(fileNumber);
    std::vector<FileIdentity> inputs = inputIdentities();
    if (auto identity = output->identity();
        identity &&
        std::find(inputs.begin(), inputs.end(), *identity) != inputs.end()) {
      fail(FailureKind::AccessDenied, "the file is open for reading");
    }
    install(fileNumber, name, std::move(output));
  });
}

std::filesystem::path FileTable::hostPath(std::string_view name) const {
  if (settings_.names == NameRules::Pc) {
    return host_->pcPath(name, startDirectory_);
  }
  std::filesystem::path path(name);
  return path.is_absolute() ? path : startDirectory_ / path;
}

DeviceName FileTable::deviceFor(std::string_view name) const {
  return settings_.names == NameRules::Pc ? deviceNamed(name)
                                          : DeviceName::None;
}

bool FileTable::hasByte(TextFile& file) {
  return file.next < file.fill || refill(file);
}

// Ends a full piece: a carriage return right after it is its line end.
void FileTable::endPiece(TextFile& file) {
  if (file.next == file.fill) {
    file.pending = TextFile::Pending::CarriageReturn;
  } else if (file.block[file.next] == kCarriageReturn) {
    ++file.next;
    skipLineFeeds(file);
  }
}

void FileTable::skipPending(TextFile& file) {
  TextFile::Pending pending = std::exchange(file.pending, {});
  if (pending == TextFile::Pending::CarriageReturn) {
    if (!hasByte(file) || file.block[file.next] != kCarriageReturn) return;
    ++file.next;
    pending = TextFile::Pending::LineFeeds;
  }
  if (pending == TextFile::Pending::LineFeeds) {
    while (hasByte(file) && file.block[file.next] == kLineFeed) ++file.next;
  }
}

bool FileTable::endTest(int fileNumber) {
  return guarded("atEndOfInput", fileNumber, [&] {
    TextFile& file = openFile(fileNumber, TextFile::Direction::Reading);
    if (file.pending != TextFile::Pending::Nothing) skipPending(file);
    return file.carried.empty() && !hasByte(file);
  });
}

PieceEnd FileTable::readLine(int fileNumber, std::string* line) {
  return guarded("readLine", fileNumber, [&] {
    return readInto(openFile(fileNumber, TextFile::Direction::Reading), line);
  });
}

PieceEnd FileTable::readCopied(int fileNumber, std::string_view* line) {
  return guarded("readLine", fileNumber, [&] {
    TextFile& file = openFile(fileNumber, TextFile::Direction::Reading);
    if (file.pending == TextFile::Pending::Nothing && file.carried.empty() &&
        takeWholeLine(file, line)) {
      return PieceEnd::Line;
    }
    const PieceEnd end = readInto(file, &file.copied);
    *line = file.copied;
    return end;
  });
}

PieceEnd FileTable::readInto(TextFile& file, std::string* line) {
  if (file.pending != TextFile::Pending::Nothing) skipPending(file);
  if (file.carried.empty() && !hasByte(file))
    fail(FailureKind::InputPastEnd, "input past end");
  if (file.format.isPcText()) {
    readPcPiece(file, line);
    return PieceEnd::Line;
  }
  return readLongLine(file, line);
}

size_t FileTable::skipEmptyLines(int fileNumber) {
  TextFile* file = readyInput(fileNumber);
  if (file == nullptr) return 0;
  ReadyLines lines(*file);
  const size_t skipped = lines.skipEmptyLines();
  lines.storeInto(*file);
  return skipped;
}

size_t ReadyLines::skipEmptyLines() {
  const char* at = block_ + next_;
  const char* const end = block_ + fill_;
  size_t lines = 0;
  if (unixLineEnds_) {
    // A carriage return before the line feed belongs to the line end.
    for (;;) {
      if (at < end && *at == kLineFeed) {
        ++at;
      } else if (end - at >= 2 && at[0] == kCarriageReturn &&
                 at[1] == kLineFeed) {
        at += 2;
      } else {
        break;
      }
      ++lines;
    }
    next_ = static_cast<size_t>(at - block_);
    return lines;
  }
  while (at < end && *at == kCarriageReturn) {
    ++at;
    ++lines;
    while (at < end && *at == kLineFeed) ++at;
  }
  next_ = static_cast<size_t>(at - block_);
  // The next block may go on with line feeds of the last line's end.
  if (lines > 0) lineFeedsPending_ = at == end;
  return lines;
}

// PC text: a line, or a piece of 255 bytes of a longer one.
void FileTable::readPcPiece(TextFile& file, std::string* line) {
  line->clear();
  if (!takePcBytes(file, line, kMaxLine)) {
    const bool lineEndNext =
        file.next < file.fill && file.block[file.next] == kCarriageReturn;
    endPiece(file);
    if (file.losses != nullptr && !lineEndNext &&
        file.pending != TextFile::Pending::CarriageReturn) {
      file.losses->lineReadInPieces();
    }
  }
  if (file.losses != nullptr && trimDropsAboveTilde(*line)) {
    file.losses->edgeCharacterDropped(true);
  }
}

// Takes the bytes of a line with PC line ends into `line` up to `limit`
// bytes; true when the line ended first (its line end consumed, or the
// data ended).
bool FileTable::takePcBytes(TextFile& file, std::string* line, size_t limit) {
  for (;;) {
    if (line->size() >= limit) return false;
    if (!hasByte(file)) return true;
    const char* start = file.block.data() + file.next;
    size_t span = std::min(limit - line->size(), file.fill - file.next);
    const char* stop =
        static_cast<const char*>(std::memchr(start, kCarriageReturn, span));
    size_t taken = stop ? static_cast<size_t>(stop - start) : span;
    line->append(start, taken);
    file.next += taken;
    if (!stop) continue;
    ++file.next;
    if (!line->empty() && line->back() == kLineFeed) {
      line->push_back(kCarriageReturn);
      continue;
    }
    skipLineFeeds(file);
    return true;
  }
}

// Outside PC text a line may be of any length; one longer than a block is
// handed on in pieces cut where the line may break, so that no word and no
// character is ever cut and memory stays bounded.
PieceEnd FileTable::readLongLine(TextFile& file, std::string* line) {
  if (file.carried.empty()) {
    line->clear();
  } else {
    line->assign(file.carried);
    file.carried.clear();
  }
  const bool ended = file.format.lineEnds == LineEnds::Pc
                         ? collectPcLine(file, line, kBlockSize)
                         : collectUnixLine(file, line, kBlockSize);
  if (ended) return PieceEnd::Line;
  const size_t cut = file.format.encoding == Encoding::Utf8
                         ? utf8_.lastCut(*line)
                         : lastBlank(*line);
  if (cut == 0) return PieceEnd::WordCut;
  file.carried.assign(*line, cut);
  line->resize(cut);
  return PieceEnd::Continues;
}

// Collects the rest of a line with PC line ends into `line`, up to `limit`
// bytes; true when the line ended (its line end consumed, or the data
// ended), false when the limit came first.
bool FileTable::collectPcLine(TextFile& file, std::string* line, size_t limit) {
  if (takePcBytes(file, line, limit) || !hasByte(file)) return true;
  // At the limit, a carriage return that follows is the line's end, unless
  // it follows a line feed, which keeps it inside the line.
  if (file.block[file.next] != kCarriageReturn ||
      (!line->empty() && line->back() == kLineFeed)) {
    return false;
  }
  ++file.next;
  skipLineFeeds(file);
  return true;
}

// Collects the rest of a line with Unix line ends: a line feed ends it, and
// a carriage return right before it belongs to the line end.
bool FileTable::collectUnixLine(TextFile& file, std::string* line,
                                size_t limit) {
  for (;;) {
    if (!hasByte(file)) return true;
    const char* start = file.block.data() + file.next;
    const char* stop = nullptr;
    if (line->size() < limit) {
      const size_t span = std::min(limit - line->size(), file.fill - file.next);
      stop = static_cast<const char*>(std::memchr(start, kLineFeed, span));
      const size_t taken = stop ? static_cast<size_t>(stop - start) : span;
      line->append(start, taken);
      file.next += taken;
      if (!stop) continue;
    } else if (*start != kLineFeed) {
      return false;
    }
    ++file.next;
    if (!line->empty() && line->back() == kCarriageReturn) line->pop_back();
    return true;
  }
}

void FileTable::writeThrough(int fileNumber, std::string_view text,
                             bool lineEnd) {
  TextFile* file = outputFile(fileNumber);
  if (file == nullptr) {
    // Raises why there is none.
    file = guarded("writeLine", fileNumber, [&] {
      return &openFile(fileNumber, TextFile::Direction::Writing);
    });
  }
  // No line end is "", not a null view: outputs copy it.
  writeTo(*file, fileNumber, text,
          lineEnd ? file->lineEnd : std::string_view(""));
}

// Seldom taken (a full gathered buffer, or no gathering at all): the
// parts are joined once here.
void FileTable::writeJoinedThrough(int fileNumber, std::string_view head,
                                   std::string_view tail) {
  std::string line;
  line.reserve(head.size() + 1 + tail.size());
  line.append(head).append(1, ' ').append(tail);
  writeThrough(fileNumber, line, true);
}

void FileTable::closeFile(int fileNumber) {
  if (!validNumber(fileNumber) || !files_[fileNumber]) return;
  std::unique_ptr<TextFile> file = std::move(files_[fileNumber]);
  guarded("closeFile", fileNumber, [&] {
    if (file->input) file->input->close();
    if (file->output) file->output->close();
  });
}

void FileTable::closeAllFiles() {
  std::optional<RunFailure> first;
  for (int number = 1; number <= kMaxFileNumber; ++number) {
    try {
      closeFile(number);
    } catch (const RunFailure& failure) {
      if (!first) first = failure;
    }
  }
  if (first) throw *first;
}

void FileTable::flushOutputs() {
  for (int number = 1; number <= kMaxFileNumber; ++number) {
    TextFile* file = files_[number].get();
    if (!file || !file->output) continue;
    try {
      file->output->flush();
    } catch (const RunFailure& failure) {
      throw failure.raisedBy("writeLine", number);
    }
  }
}

void FileTable::followInputFormat(int fileNumber) {
  TextFile* output = outputFile(fileNumber);
  const TextFile* input = files_[kInputFile].get();
  if (output == nullptr || input == nullptr || !input->input) return;
  const bool mark = output->format.byteOrderMark;
  output->format = outputFormatFor(input->format, settings_.format);
  output->format.byteOrderMark = mark;
  output->lineEnd = lineEndBytes(output->format.lineEnds);
}

const TextFormat& FileTable::format(int fileNumber) {
  if (!validNumber(fileNumber) || !files_[fileNumber]) {
    throw RunFailure(FailureKind::BadFileNumber, "format", fileNumber,
                     "no file open under this number");
  }
  return files_[fileNumber]->format;
}

bool FileTable::isOpen(int fileNumber) const {
  return validNumber(fileNumber) && files_[fileNumber] != nullptr;
}

}  // namespace lf
