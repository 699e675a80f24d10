#pragma once

#include <spawn.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/batch_command.h"

namespace lf::test {

/// Runs the batch command on `args` as the command line would give them;
/// a usage error fails the test and gives 64.
int runBatch(const std::vector<std::string>& args,
             const BatchDescriptors& descriptors);

/// Starts the program at `path` with `args` after its name, the test's
/// environment and `actions` on its descriptors; the process's id goes to
/// `pid`. posix_spawn's result: 0, or the error that stopped the start.
int spawnProgram(pid_t* pid, const std::string& path,
                 const std::vector<std::string>& args,
                 const posix_spawn_file_actions_t* actions);

/// A fresh empty folder for one test, removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  /// Writes `bytes` to `name` inside the folder; returns its full path.
  std::filesystem::path write(std::string_view name,
                              std::string_view bytes) const;
  /// The whole content of `name` inside the folder.
  std::string read(std::string_view name) const;

 private:
  std::filesystem::path path_;
};

/// A pseudo-terminal pair, opened without becoming anyone's controlling
/// terminal, closed when the object goes.
class PseudoTerminal {
 public:
  PseudoTerminal();
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  /// The terminal side's descriptor and name ("/dev/pts/N").
  int terminal() const { return terminal_; }
  const std::string& name() const { return name_; }

 private:
  int master_ = -1;
  int terminal_ = -1;
  std::string name_;
};

/// The state letter the kernel shows in `statPath` (a /proc/.../stat
/// file): 'S' asleep, 'T' stopped and so on; 0 when it cannot be read.
char procState(const std::filesystem::path& statPath);

/// The names in `folder`, sorted: what a job leaves behind there.
std::vector<std::string> folderEntries(const std::filesystem::path& folder);

/// The bytes of a file.
std::string readFile(const std::filesystem::path& path);

/// The samples of a 16-bit mono WAV at the recorder's sample rate; fails the
/// test on any other format or on sizes that do not match the file.
std::vector<int16_t> readWav(const std::filesystem::path& path);

/// Where the wave changes sign: the indexes of the first sample of each new
/// sign.
std::vector<size_t> signChanges(const std::vector<int16_t>& samples);

/// `count` lines "line 0", "line 1", ... filled with dots to `width`
/// characters, each ended by CR LF: with a margin of `width`, every line is
/// written as it stands.
std::string marginLines(int count, size_t width);

/// The words of `text` in order: the runs between blanks and line feeds.
std::vector<std::string> wordsOf(std::string_view text);

}  // namespace lf::test
