// The batch command's host layout over one paragraph of about 100 MB fed
// through a pipe: either fill runs in bounded memory, writes every word and
// keeps every line within the width.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

namespace lf::e2e {
namespace {

constexpr size_t kParagraphBytes = 100u << 20;
constexpr long kMostResidentKb = 16 * 1024;
constexpr size_t kWidth = 60;

// About 64 KB of lines of words of many lengths, none blank: repeated, one
// paragraph.
std::string paragraphBlock() {
  static constexpr std::array<std::string_view, 13> kWords = {
      "a",    "of",    "the", "paragraph", "words",  "extraordinary", "fill",
      "line", "width", "x",   "optimal",   "greedy", "memory"};
  std::string block;
  std::string line;
  unsigned state = 1;
  while (block.size() < 64 * 1024) {
    state = state * 1103515245u + 12345u;
    const std::string_view word = kWords[(state >> 16) % kWords.size()];
    if (!line.empty() && line.size() + 1 + word.size() > 70) {
      block.append(line).push_back('\n');
      line.clear();
    }
    if (!line.empty()) line.push_back(' ');
    line.append(word);
  }
  block.append(line).push_back('\n');
  return block;
}

size_t nonBlankBytes(std::string_view text) {
  size_t count = 0;
  for (char c : text) count += c != ' ' && c != '\n' ? 1 : 0;
  return count;
}

// What the output pipe brought: its words' bytes and its widest line.
struct OutputCount {
  size_t nonBlank = 0;
  size_t widest = 0;
};

void countOutput(int fd, OutputCount* count) {
  std::vector<char> buffer(1 << 16);
  size_t line = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      const char c = buffer[static_cast<size_t>(i)];
      if (c == '\n') {
        count->widest = std::max(count->widest, line);
        line = 0;
        continue;
      }
      ++line;
      count->nonBlank += c != ' ' ? 1 : 0;
    }
  }
  count->widest = std::max(count->widest, line);
}

class HostLayoutMemoryTest : public testing::TestWithParam<const char*> {};

TEST_P(HostLayoutMemoryTest, AHundredMegabyteParagraphRunsInBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // A sanitizer's shadow memory and quarantine are most of a program's
  // peak under it, and 100 MB would take minutes.
  GTEST_SKIP() << "the program's own memory is measured without sanitizers";
#endif
  // A program that stops early must fail the test, not end it.
  const sighandler_t oldPipe = ::signal(SIGPIPE, SIG_IGN);
  int in[2];
  int out[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  for (int fd : {in[0], in[1], out[0], out[1]}) {
    posix_spawn_file_actions_addclose(&actions, fd);
  }
  pid_t pid = 0;
  const int spawned =
      test::spawnProgram(&pid, LINEFITTER_BINARY,
                         {"--layout=host", std::string("--fill=") + GetParam(),
                          "-w", std::to_string(kWidth)},
                         &actions);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  ASSERT_EQ(spawned, 0);

  OutputCount count;
  std::thread reader(countOutput, out[0], &count);
  const std::string block = paragraphBlock();
  size_t written = 0;
  bool writeFailed = false;
  while (written < kParagraphBytes && !writeFailed) {
    size_t at = 0;
    while (at < block.size()) {
      const ssize_t n = ::write(in[1], block.data() + at, block.size() - at);
      if (n <= 0) {
        writeFailed = true;
        break;
      }
      at += static_cast<size_t>(n);
    }
    written += at;
  }
  ::close(in[1]);
  reader.join();
  ::close(out[0]);
  int status = 0;
  struct rusage usage {};
  ASSERT_EQ(::wait4(pid, &status, 0, &usage), pid);
  ::signal(SIGPIPE, oldPipe);

  EXPECT_FALSE(writeFailed);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_LT(usage.ru_maxrss, kMostResidentKb) << "peak resident KB";
  RecordProperty("peak_resident_kb", static_cast<int>(usage.ru_maxrss));
  EXPECT_EQ(count.nonBlank, nonBlankBytes(block) * (written / block.size()));
  EXPECT_LE(count.widest, kWidth);
}

INSTANTIATE_TEST_SUITE_P(Fills, HostLayoutMemoryTest,
                         testing::Values("optimal", "greedy"));

}  // namespace
}  // namespace lf::e2e
