// A thousand jobs in a row through the interactive program, finished,
// failed and aborted by turns, with its open descriptors and its memory the
// same at the end as after the first ten.
//
//   job_soak [JOBS]
//
// Runs the built program with --sound=off in a pseudo-terminal (read
// through libvterm, as the end-to-end tests do) in a fresh folder and answers
// the form JOBS times (1000 by default), by turns: a job that finishes, one
// whose input does not exist, one aborted by a key while it waits on an input
// pipe that has no writer, and one that meets a word longer than the margin.
// Reads the open descriptors and the resident memory from /proc after the first
// ten jobs and after the last; exits 1 when the descriptors differ, the
// memory has grown by more than kSlackKb, or a job ended otherwise than
// planned.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program_session.h"

namespace lf::e2e {
namespace {

constexpr long kSlackKb = 256;
// The file names are padded so that they overwrite the previous job's,
// which are the fields' initial texts.
constexpr size_t kNameWidth = 12;

struct JobKind {
  const char* name;
  const char* input;
  const char* status;  // on row 19 at the end
  int statusColumn;
};

const JobKind kKinds[] = {
    {"finished", "in.txt", "Finished!", 16},
    {"failed", "missing.txt", "* Drive/File Name Error *", 8},
    {"aborted", "in.fifo", "", 1},
    {"too long", "long.txt", "* Word Greater Than Margin *", 7},
};

struct Usage {
  size_t descriptors = 0;
  long residentKb = 0;
};

Usage usageOf(pid_t pid) {
  Usage usage;
  std::string proc = "/proc/" + std::to_string(pid);
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator(proc + "/fd")) {
    ++usage.descriptors;
  }
  std::ifstream status(proc + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) usage.residentKb = std::atol(&line[6]);
  }
  return usage;
}

bool holds(pid_t pid, const std::filesystem::path& path) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(
           "/proc/" + std::to_string(pid) + "/fd", error)) {
    if (std::filesystem::read_symlink(entry.path(), error) == path) {
      return true;
    }
  }
  return false;
}

std::string padded(std::string name) {
  name.resize(kNameWidth, ' ');
  return name;
}

int soak(int jobs) {
  ProgramSession session;
  PtyTerminal& term = session.term;
  std::string paragraph;
  for (int i = 0; i < 200; ++i) paragraph += "Some words of a paragraph\r\n";
  session.writeFile("in.txt", paragraph);
  session.writeFile("long.txt", "short words, then " + std::string(70, 'x'));
  const std::filesystem::path fifo = session.folder() / "in.fifo";
  if (mkfifo(fifo.c_str(), 0600) != 0) return 1;

  // The alerts sound in real time; without them a job takes milliseconds.
  session.recordTones = false;
  session.start({"--sound=off"});
  if (!session.passNotice()) {
    std::fprintf(stderr, "no form:\n%s", term.screenText().c_str());
    return 1;
  }
  Usage early;
  int counts[std::size(kKinds)] = {};
  for (int number = 1; number <= jobs; ++number) {
    const JobKind& kind = kKinds[number % std::size(kKinds)];
    if (number > 1) {
      term.type("Y");
      if (!session.waitForNextJob()) break;
    }
    session.answer({padded(kind.input), padded("out.txt"), "60", "N"});
    if (kind.input == std::string("in.fifo")) {
      if (!term.waitFor([&] { return holds(term.pid(), fifo); })) break;
      term.type("x");
    }
    if (!session.waitForQuestion() ||
        session.statusRow(19) !=
            ProgramSession::rowWith(kind.statusColumn, kind.status)) {
      std::fprintf(stderr, "job %d (%s) ended otherwise:\n%s", number,
                   kind.name, term.screenText().c_str());
      return 1;
    }
    ++counts[number % std::size(kKinds)];
    if (number == 10) early = usageOf(term.pid());
  }
  Usage late = usageOf(term.pid());
  term.type("n");
  bool ended = term.waitForExit() && term.exitCode() == 0;

  int done = 0;
  for (size_t i = 0; i < std::size(kKinds); ++i) {
    std::printf("%s%d %s", i == 0 ? "jobs: " : ", ", counts[i], kKinds[i].name);
    done += counts[i];
  }
  std::printf("\nafter 10 jobs: %zu descriptors, %ld kB resident\n",
              early.descriptors, early.residentKb);
  std::printf("after %d jobs: %zu descriptors, %ld kB resident\n", done,
              late.descriptors, late.residentKb);
  bool same = done == jobs && ended && late.descriptors == early.descriptors &&
              late.residentKb - early.residentKb <= kSlackKb;
  std::printf("soak: %s (memory slack %ld kB)\n", same ? "same" : "FAILED",
              kSlackKb);
  return same ? 0 : 1;
}

}  // namespace
}  // namespace lf::e2e

int main(int argc, char** argv) {
  return lf::e2e::soak(argc > 1 ? std::atoi(argv[1]) : 1000);
}
