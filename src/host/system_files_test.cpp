#include "host/system_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <set>
#include <thread>

#include "support/test_support.h"

namespace lf {
namespace {

using Files = std::set<std::filesystem::path>;

// The files each descriptor of the calling thread's table is open on.
Files openFilesOfThisThread() {
  Files files;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/thread-self/fd")) {
    std::error_code error;
    const std::filesystem::path target =
        std::filesystem::read_symlink(entry.path(), error);
    if (!error) files.insert(target);
  }
  return files;
}

// A job's input and output, and which of the two a thread started before
// they were opened sees on its table.
struct Seen {
  std::filesystem::path in;
  std::filesystem::path out;
  Files own;
  Files other;
};

Seen openWithAnEarlierThread(const test::TempDir& dir,
                             JobDescriptors descriptors) {
  Seen seen{dir.write("in.txt", "text\r\n"), dir.path() / "out.txt", {}, {}};
  std::promise<void> opened;
  std::promise<Files> listed;
  std::thread other([&] {
    opened.get_future().wait();
    listed.set_value(openFilesOfThisThread());
  });
  SystemFiles files({}, RegularFileWrites::InLine, descriptors);
  auto input = files.openInput(seen.in);
  auto output = files.openOutput(seen.out, {});
  seen.own = openFilesOfThisThread();
  opened.set_value();
  seen.other = listed.get_future().get();
  other.join();
  output->close();
  input->close();
  return seen;
}

TEST(SystemFilesTest, AJobsFilesGoOnTheOpenersOwnTableOnlyWhenAsked) {
  test::TempDir dir;
  const Seen own = openWithAnEarlierThread(dir, JobDescriptors::OpenersOwn);
  EXPECT_TRUE(own.own.count(own.in) && own.own.count(own.out));
  EXPECT_FALSE(own.other.count(own.in));
  EXPECT_FALSE(own.other.count(own.out));

  // By default every thread sees them.
  const Seen shared = openWithAnEarlierThread(dir, JobDescriptors::Shared);
  EXPECT_TRUE(shared.other.count(shared.in) && shared.other.count(shared.out));
}

// The terminal the screen is drawn on is told from every other file: by
// its own name, and only once the screen is shown on it.
TEST(SystemFilesTest, TellsTheTerminalOfTheProgramsScreen) {
  test::PseudoTerminal pty;
  test::TempDir dir;
  const std::filesystem::path file = dir.write("out.txt", "");
  SystemFiles files;
  EXPECT_FALSE(files.isProgramScreen(pty.name()));
  files.showScreenOn(pty.terminal());
  EXPECT_TRUE(files.isProgramScreen(pty.name()));
  EXPECT_TRUE(
      files.isProgramScreen("/proc/self/fd/" + std::to_string(pty.terminal())));
  EXPECT_FALSE(files.isProgramScreen("/dev/null"));
  EXPECT_FALSE(files.isProgramScreen(file));
  EXPECT_FALSE(files.isProgramScreen(dir.path() / "missing"));
}

}  // namespace
}  // namespace lf
