#!/usr/bin/env python3
"""The time from the interactive program's start to its notice screen on a
pseudo-terminal, with the default sound (--sound=auto, whose audio device
opens beside the first screen) and without sound (--sound=off), the two
taking turns, run by run.

usage: bench/notice_time.py BUILD_DIR

The sound must not hold up the first screen: the notice comes within
TARGET_MS of the start with the default sound, and the default sound costs
the first screen at most TARGET_RATIO times the time without it.
"""

import os
import sys
import time

import ptyrun

RUNS = 21
TARGET_MS = 30.0
TARGET_RATIO = 1.5
NOTICE = b"Press Any Key To Continue"
TIMEOUT_SECONDS = 5.0


def notice_seconds(program, args):
    """Seconds from the spawn of `program` to the notice on its terminal."""
    start = time.monotonic()
    pid, fd = ptyrun.spawn(program, args)
    try:
        seen, _ = ptyrun.read_output(fd, start + TIMEOUT_SECONDS, NOTICE)
        if not seen:
            raise RuntimeError("no notice screen from %s %s" %
                               (program, " ".join(args)))
        return time.monotonic() - start
    finally:
        ptyrun.stop(pid, fd)


def report(build_dir):
    """Prints the median times and their ratio; True when the targets are
    met."""
    program = os.path.abspath(os.path.join(build_dir, "linefitter"))
    if not os.access(program, os.X_OK):
        print("notice time: linefitter not built in %s" % build_dir)
        return False
    modes = {"--sound=auto": [], "--sound=off": []}
    for _ in range(RUNS):
        for mode, times in modes.items():
            times.append(notice_seconds(program, ["--terminal", mode]))
    median = {mode: sorted(t)[len(t) // 2] * 1000 for mode, t in modes.items()}
    auto, off = median["--sound=auto"], median["--sound=off"]
    ratio = auto / off
    met = auto <= TARGET_MS and ratio <= TARGET_RATIO
    print("notice time (median of %d runs): %.1f ms with --sound=auto, "
          "%.1f ms with --sound=off, ratio %.2f (targets: %.0f ms, %.1f): %s"
          % (RUNS, auto, off, ratio, TARGET_MS, TARGET_RATIO,
             "met" if met else "MISSED"))
    return met


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: bench/notice_time.py BUILD_DIR")
    sys.exit(0 if report(sys.argv[1]) else 1)
