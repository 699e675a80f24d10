/*
 * Gives tests what they need around the program: ways to run it, either in this process or as a
 * new one, scratch folders and terminals that go away with their objects, and readers for what a
 * run leaves behind. Failures show in different ways. Set-up that cannot be done throws, a bad
 * command line or sound file is recorded as a test failure, and starting a process hands its error
 * back to the caller.
 */
#include "support/test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <variant>

#include "frontend/command_line.h"
#include "host/wav_recorder.h"

extern char** environ;

namespace lf::test {

int runBatch(const std::vector<std::string>& args,
             const BatchDescriptors& descriptors) {
  auto parsed = parseCommandLine(args);
  if (const auto* error = std::get_if<UsageError>(&parsed)) {
    ADD_FAILURE() << error->message;
    // ADD_FAILURE does not leave the function; without this return, std::get would throw on the
    // usage error.
    return 64;
  }
  return runBatchCommand(std::get<CommandLine>(parsed), descriptors);
}
namespace {}  // namespace

PseudoTerminal::PseudoTerminal() {
  // Close-on-exec keeps programs that a test spawns from inheriting the pair unless it is passed
  // on purpose.
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  // ptsname returns a buffer that a later call may overwrite, so the name is copied.
  name_ = ::ptsname(master_);
  terminal_ = ::open(name_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal_ < 0) throw std::runtime_error("cannot open " + name_);
}

PseudoTerminal::~PseudoTerminal() {
  if (terminal_ >= 0) ::close(terminal_);
  if (master_ >= 0) ::close(master_);
}

std::vector<std::string> folderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // The directory iterator promises no order; sorting lets a test compare with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

// Goes from the last byte down, so the first ends up lowest: the bytes 10 02 (hex) give 0x0210, or
// 528. The caller makes sure that `count` bytes follow `at`.
uint32_t littleEndian(const std::string& bytes, size_t at, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) {
    value =
        value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  }
  return value;
}

}  // namespace

int spawnProgram(pid_t* pid, const std::string& path,
                 const std::vector<std::string>& args,
                 const posix_spawn_file_actions_t* actions) {
  // argv needs writable strings, hence the copy. Pointers are taken only once the path is in
  // front, since inserting moves the strings.
  std::vector<std::string> strings = args;
  strings.insert(strings.begin(), path);
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  return posix_spawn(pid, path.c_str(), actions, nullptr, argv.data(), environ);
}

TempDir::TempDir() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "linefitter-test-XXXXXX")
          .string();
  // mkdtemp writes the chosen name over the X's in place, so `pattern` holds the real path
  // afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error code remove_all reports failure without a filesystem exception, which must not
  // leave a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::write(std::string_view name,
                                     std::string_view bytes) const {
  std::filesystem::path file = path_ / name;
  // The stream is closed on return, so the caller finds the bytes already written out.
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file;
}

std::string TempDir::read(std::string_view name) const {
  return readFile(path_ / name);
}

// Searches for the last parenthesis because a command name may hold one itself: in "12 (a) b) S 1"
// it is at 8 and the state at 10. A file that cannot be opened leaves the line empty and gives 0.
char procState(const std::filesystem::path& statPath) {
  std::ifstream stat(statPath);
  std::string line;
  std::getline(stat, line);
  // The state follows the command name, which is in parentheses.
  size_t close = line.rfind(')');
  if (close == std::string::npos || close + 2 >= line.size()) return 0;
  return line[close + 2];
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::vector<int16_t> readWav(const std::filesystem::path& path) {
  std::string bytes = readFile(path);
  std::vector<int16_t> samples;
  EXPECT_GE(bytes.size(), 44u);
  // EXPECT_GE lets the function go on, so this return keeps the header reads below within the
  // bytes.
  if (bytes.size() < 44) return samples;
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  // The RIFF size leaves out the tag and itself, 8 bytes; the data size further down leaves out
  // the whole 44-byte header.
  EXPECT_EQ(littleEndian(bytes, 4, 4), bytes.size() - 8);
  EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(littleEndian(bytes, 20, 2), 1u);  // PCM
  EXPECT_EQ(littleEndian(bytes, 22, 2), 1u);  // mono
  EXPECT_EQ(littleEndian(bytes, 24, 4),
            static_cast<uint32_t>(WavRecorder::kSampleRate));
  EXPECT_EQ(littleEndian(bytes, 34, 2), 16u);  // bits
  EXPECT_EQ(bytes.substr(36, 4), "data");
  EXPECT_EQ(littleEndian(bytes, 40, 4), bytes.size() - 44);
  // An odd last byte is left out. The cast brings back the sign: FF FF reads as 65535 and becomes
  // -1.
  for (size_t at = 44; at + 1 < bytes.size(); at += 2) {
    samples.push_back(static_cast<int16_t>(littleEndian(bytes, at, 2)));
  }
  return samples;
}

std::vector<size_t> signChanges(const std::vector<int16_t>& samples) {
  std::vector<size_t> changes;
  for (size_t i = 1; i < samples.size(); ++i) {
    // Zero counts as positive: 5, 0, -3, 2 gives the indexes 2 and 3.
    if ((samples[i] < 0) != (samples[i - 1] < 0)) changes.push_back(i);
  }
  return changes;
}

std::string marginLines(int count, size_t width) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    std::string line = "line " + std::to_string(i);
    line.resize(width, '.');
    text += line + "\r\n";
  }
  return text;
}

std::vector<std::string> wordsOf(std::string_view text) {
  std::vector<std::string> words;
  size_t at = 0;
  while ((at = text.find_first_not_of(" \n", at)) != std::string_view::npos) {
    // The last word may have no separator after it; min turns npos into the text's end. Tabs and
    // carriage returns stay in the words.
    const size_t end = std::min(text.find_first_of(" \n", at), text.size());
    words.emplace_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

}  // namespace lf::test
