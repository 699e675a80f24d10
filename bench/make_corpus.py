#!/usr/bin/env python3
"""Writes a deterministic prose-like corpus for the throughput comparison.

Paragraphs of lines of varied length separated by empty lines, dot-command
lines, occasional runs of blanks and indented lines, CR LF line ends. No word
is longer than 40 characters, so every contender can fit it at width 60.

usage: make_corpus.py OUTPUT [MEGABYTES]
"""

import os
import random
import sys

SEED = 20261222
SYLLABLES = ("ka re to mi su na lo be ti wa der on ing ex pro st ar ly "
             "qu ou ch th sh ea ai ment tion al ver com un pre fi go ha").split()
PUNCTUATION = ("", "", "", "", "", "", ",", ",", ".", ";", ":", "!", "?")
DOT_COMMANDS = (".pa", ".cp 5", ".lm 10", ".rm 65", ".he Chapter", ".. note",
                ".")


def make_words(rng, count):
    words = []
    for _ in range(count):
        length = rng.choice((1, 1, 2, 2, 2, 3, 3, 4, 5, 8))
        word = "".join(rng.choice(SYLLABLES) for _ in range(length))
        words.append(word[:40])
    return words


def make_line(rng, words):
    target = rng.choice((8, 20, 35, 50, 60, 64, 72, 80, 100, 130, 200, 300))
    parts = []
    size = 0
    while size < target:
        word = rng.choice(words) + rng.choice(PUNCTUATION)
        if rng.random() < 0.08:
            word = word.capitalize()
        parts.append(word)
        size += len(word) + 1
        if rng.random() < 0.03:
            parts.append(" " * rng.randint(1, 6))
    line = " ".join(parts)
    if rng.random() < 0.1:
        line = " " * rng.randint(1, 8) + line
    if rng.random() < 0.05:
        line += " " * rng.randint(1, 5)
    return line


def make_paragraph(rng, words):
    lines = []
    if rng.random() < 0.15:
        lines.append(rng.choice(DOT_COMMANDS))
    for _ in range(rng.randint(1, 12)):
        lines.append(make_line(rng, words))
        if rng.random() < 0.02:
            lines.append(rng.choice(DOT_COMMANDS))
    return "\r\n".join(lines) + "\r\n\r\n"


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__.strip().splitlines()[-1])
    output = sys.argv[1]
    megabytes = int(sys.argv[2]) if len(sys.argv) == 3 else 110
    wanted = megabytes * 1000 * 1000
    rng = random.Random(SEED)
    words = make_words(rng, 5000)
    pool = [make_paragraph(rng, words).encode("ascii") for _ in range(3000)]
    # Writing a partial file under another name keeps a broken run from
    # leaving a corpus that would be reused.
    partial = output + ".partial"
    written = 0
    with open(partial, "wb") as out:
        while written < wanted:
            chunk = b"".join(rng.choice(pool) for _ in range(1000))
            out.write(chunk)
            written += len(chunk)
    os.replace(partial, output)


if __name__ == "__main__":
    main()
