"""The batch command's start-up: a job of an empty file against cat copying
it, side by side in one run, and the job's peak memory there.

A job of a small file is all start-up: mapping and relocating libraries,
static initialisers. cat pays the least any program pays for the same
work, so the ratio of the two times says what the program adds.
hyperfine times both when it is installed (scripts/install-deps); else a
loop of spawns here, whose own cost is in both times alike.
"""

import json
import os
import re
import shutil
import subprocess
import time

TARGET_RATIO = 2.0
TARGET_RSS_MB = 3.0
RUNS = 1000
WARMUP = 50


def hyperfine_medians(commands, output, out_dir):
    """The median seconds of each shell-less command, timed by hyperfine
    with standard output to the file `output`."""
    export = os.path.join(out_dir, "startup.json")
    subprocess.run(["hyperfine", "-N", "--style", "none", "--warmup",
                    str(WARMUP), "--runs", str(RUNS), "--output", output,
                    "--export-json", export] + commands, check=True,
                   stdout=subprocess.DEVNULL)
    with open(export) as results:
        return [r["median"] for r in json.load(results)["results"]]


def loop_medians(commands, output):
    """The same by spawning each command in turn, RUNS times."""
    seconds = [[] for _ in commands]
    with open(output, "wb") as sink:
        for _ in range(RUNS):
            for i, command in enumerate(commands):
                argv = command.split()
                start = time.perf_counter()
                subprocess.run(argv, stdout=sink, check=True)
                seconds[i].append(time.perf_counter() - start)
    return [sorted(s)[len(s) // 2] for s in seconds]


def peak_rss_mb(argv):
    result = subprocess.run(["/usr/bin/time", "-f", "%M"] + argv,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            check=True)
    return int(re.findall(rb"\d+", result.stderr)[-1]) / 1024


def report(build_dir, out_dir):
    """Times and prints the start-up against cat and the peak memory of an
    empty job; True when both targets are met."""
    program = os.path.abspath(os.path.join(build_dir, "linefitter"))
    if not os.access(program, os.X_OK):
        print("start-up: linefitter not built in %s" % build_dir)
        return False
    empty = os.path.join(out_dir, "empty.txt")
    open(empty, "wb").close()
    # Both write to standard output, the same file.
    ours = "%s -m 60 %s" % (program, empty)
    cat = "cat %s" % empty
    output = os.path.join(out_dir, "empty-cat.out")
    if shutil.which("hyperfine"):
        timer = "hyperfine"
        medians = hyperfine_medians([ours, cat], output, out_dir)
    else:
        timer = "a loop of spawns"
        medians = loop_medians([ours, cat], output)
    ours_seconds, cat_seconds = medians
    ratio = ours_seconds / cat_seconds
    rss = peak_rss_mb(ours.split())
    ratio_met = ratio <= TARGET_RATIO
    rss_met = rss <= TARGET_RSS_MB
    print("start-up (median of %d runs, %s): linefitter -m 60 empty.txt "
          "%.2f ms, cat empty.txt > out %.2f ms" % (
              RUNS, timer, ours_seconds * 1e3, cat_seconds * 1e3))
    print("start-up: %.2fx cat, target <= %.1fx: %s; peak RSS of the empty "
          "job %.1f MB, target <= %.0f MB: %s" % (
              ratio, TARGET_RATIO, "met" if ratio_met else "MISSED", rss,
              TARGET_RSS_MB, "met" if rss_met else "MISSED"))
    return ratio_met and rss_met
