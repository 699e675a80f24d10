#include "host/system_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <set>
#include <thread>

#include "support/test_support.h"

namespace lf {
namespace {

// The files each descriptor of the calling thread's table is open on.
std::set<std::filesystem::path> openFilesOfThisThread() {
  std::set<std::filesystem::path> files;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/thread-self/fd")) {
    std::error_code error;
    const std::filesystem::path target =
        std::filesystem::read_symlink(entry.path(), error);
    if (!error) files.insert(target);
  }
  return files;
}

TEST(SystemFilesTest, AJobsFilesAreNotOnTheTablesOfThreadsStartedBefore) {
  test::TempDir dir;
  const std::filesystem::path in = dir.write("in.txt", "text\r\n");
  const std::filesystem::path out = dir.path() / "out.txt";
  std::promise<void> opened;
  std::promise<std::set<std::filesystem::path>> seen;
  std::thread other([&] {
    opened.get_future().wait();
    seen.set_value(openFilesOfThisThread());
  });

  SystemFiles files;
  auto input = files.openInput(in);
  auto output = files.openOutput(out, {});
  const std::set<std::filesystem::path> own = openFilesOfThisThread();
  opened.set_value();
  const std::set<std::filesystem::path> others = seen.get_future().get();
  other.join();

  EXPECT_TRUE(own.count(in) && own.count(out));
  EXPECT_FALSE(others.count(in));
  EXPECT_FALSE(others.count(out));
  output->close();
  input->close();
}

}  // namespace
}  // namespace lf
