"""The interactive job: the corpus run through the real program in a
pseudo-terminal, from the Enter of the last field to "Finished!", against
its floor. The job's end is taken from the end-of-job question, drawn in
the same frame as "Finished!" or the next one.

Every output line is handed to the operating system with its own write
call before the next key test, so the floor is a tiny program that makes
the same write calls (the same number, of the same sizes) to a file.

The floor itself moves by a third between runs on a busy machine, so job
and floor alternate, RUNS times each, and the target is judged on the
median of the ratios of each job to the floor run right after it.
"""

import os
import select
import statistics
import subprocess
import time

import page_cache
import ptyrun

TARGET_FLOOR_RATIO = 1.2
RUNS = 5
TARGET_TERMINAL_BYTES = 1_000_000
TIMEOUT_SECONDS = 600

FLOOR_SOURCE = r"""
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

/* Writes each CR LF line of argv[1] to argv[2] with one write call; prints
   the seconds the writes took. */
int main(int argc, char **argv) {
  if (argc != 3) return 64;
  FILE *in = fopen(argv[1], "rb");
  if (!in) return 1;
  fseek(in, 0, SEEK_END);
  long size = ftell(in);
  rewind(in);
  char *data = malloc(size);
  if (!data || fread(data, 1, size, in) != (size_t)size) return 1;
  int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0) return 1;
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  long at = 0;
  while (at < size) {
    char *lf = memchr(data + at, '\n', size - at);
    long next = lf ? lf - data + 1 : size;
    if (write(out, data + at, next - at) != next - at) return 1;
    at = next;
  }
  close(out);
  clock_gettime(CLOCK_MONOTONIC, &end);
  printf("%.6f\n", (end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9);
  return 0;
}
"""


def build_floor(out_dir):
    source = os.path.join(out_dir, "write_floor.c")
    program = os.path.join(out_dir, "write_floor")
    with open(source, "w") as f:
        f.write(FLOOR_SOURCE)
    subprocess.run(["cc", "-O2", "-o", program, source], check=True)
    return program


def remove_file(path):
    """Both the job and the floor start on a new output file, so emptying
    an old one is never part of either time."""
    if os.path.exists(path):
        os.remove(path)


def floor_seconds(program, out_dir, lines_file):
    output = os.path.join(out_dir, "write_floor.out")
    remove_file(output)
    result = subprocess.run([program, lines_file, output], check=True,
                            stdout=subprocess.PIPE)
    return float(result.stdout)


class Session:
    """The program on a pseudo-terminal of 25 by 80, its output read as it
    comes."""

    def __init__(self, program, cwd):
        self.output = bytearray()
        self.pid, self.fd = ptyrun.spawn(program, ["--sound=off"], cwd=cwd)

    def read_until(self, text, since=0):
        """Reads until `text` appears in the output after offset `since`."""
        deadline = time.monotonic() + TIMEOUT_SECONDS
        while self.output.find(text, since) < 0:
            if time.monotonic() > deadline:
                raise TimeoutError("no %r from the program" % text)
            ready, _, _ = select.select([self.fd], [], [], 1.0)
            if ready:
                try:
                    self.output += os.read(self.fd, 1 << 16)
                except OSError:
                    raise RuntimeError("the program ended early")

    def send(self, data):
        os.write(self.fd, data)

    def finish(self):
        self.send(b"n")
        try:
            while os.read(self.fd, 1 << 16):
                pass
        except OSError:
            pass
        _, status = os.waitpid(self.pid, 0)
        return os.waitstatus_to_exitcode(status)


def run_job(program, corpus, out_dir):
    """Seconds and terminal bytes from the last field's Enter to
    "Finished!"."""
    session = Session(program, os.path.dirname(corpus))
    session.read_until(b"Press Any Key")
    session.send(b" ")
    session.read_until(b"Pagefitter? (Y/N)")
    form_end = len(session.output)
    output = os.path.join(out_dir, "interactive.out")
    remove_file(output)
    answers = (os.path.basename(corpus), os.path.relpath(
        output, os.path.dirname(corpus)), "60")
    # Keys are handled in order, so the "N" echoed in the last field means
    # the fields before are done and the clock times the job alone. No
    # other "N" may come before it.
    if any("N" in answer for answer in answers):
        raise ValueError("the file names must not hold an upper-case N")
    for answer in answers:
        session.send(answer.encode() + b"\r")
    session.send(b"N")
    session.read_until(b"N", form_end)
    page_cache.warm(corpus)
    start_offset = len(session.output)
    start = time.perf_counter()
    session.send(b"\r")
    session.read_until(b"Do Another? (Y/N)", start_offset)
    seconds = time.perf_counter() - start
    terminal_bytes = len(session.output) - start_offset
    status = session.finish()
    return seconds, terminal_bytes, output, status


def report(build_dir, corpus, out_dir, fmt_seconds):
    """Runs and prints the interactive job against its floor, alternating;
    True when both targets are met."""
    program = os.path.abspath(os.path.join(build_dir, "linefitter"))
    if not os.access(program, os.X_OK):
        print("interactive job: linefitter not built in %s" % build_dir)
        return False
    floor_program = build_floor(out_dir)
    megabytes = os.path.getsize(corpus) / 1e6
    ratios = []
    most_bytes = 0
    worst_status = 0
    for run in range(1, RUNS + 1):
        seconds, terminal_bytes, output, status = run_job(program, corpus,
                                                          out_dir)
        floor = floor_seconds(floor_program, out_dir, output)
        ratios.append(seconds / floor)
        most_bytes = max(most_bytes, terminal_bytes)
        worst_status = worst_status or status
        print("interactive job run %d   %8.3f s %10.1f   floor %8.3f s "
              "%10.1f   %.2fx" % (run, seconds, megabytes / seconds, floor,
                                   megabytes / floor, ratios[-1]))
    if fmt_seconds:
        print("%-25s %8.3f s %10.1f" % ("fmt -w 60", fmt_seconds,
                                        megabytes / fmt_seconds))
    ratio = statistics.median(ratios)
    ratio_met = ratio <= TARGET_FLOOR_RATIO
    bytes_met = most_bytes < TARGET_TERMINAL_BYTES
    print("interactive job: median %.2fx the floor (%.2fx to %.2fx over %d "
          "alternating runs), target <= %.1fx: %s; at most %d bytes to the "
          "terminal, target < 1 MB: %s; exit status %d" % (
              ratio, min(ratios), max(ratios), RUNS, TARGET_FLOOR_RATIO,
              "met" if ratio_met else "MISSED", most_bytes,
              "met" if bytes_met else "MISSED", worst_status))
    return ratio_met and bytes_met and worst_status == 0


if __name__ == "__main__":
    # usage: bench/interactive_job.py BUILD_DIR, on the corpus that
    # bench/compare made in bench/out/.
    import sys
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "out")
    sys.exit(0 if report(sys.argv[1], os.path.join(out, "corpus-v1.txt"),
                         out, None) else 1)
